#pragma once

#include "desktop/DesktopServices.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace tovana {

// Desktop services for tests: every request is kept (an address as its
// encoded text), in order, and succeeds
// (or fails with the reason set by failWith()); nothing is opened.
class RecordingDesktopServices final : public DesktopServices {
public:
    enum class Kind { Open, Reveal, OpenAddress, StartProgram };
    struct Request {
        Kind kind;
        QString path; // the program for StartProgram
        QStringList arguments = {};
        friend bool operator==(const Request&, const Request&) = default;
    };

    Status open(const QString& path) override { return record(Kind::Open, path); }
    Status reveal(const QString& path) override { return record(Kind::Reveal, path); }
    // Addresses the real services would refuse are refused here too.
    Status openAddress(const QUrl& address) override
    {
        if (const Status allowed = checkAddress(address); !allowed)
            return allowed;
        return record(Kind::OpenAddress, address.toString(QUrl::FullyEncoded));
    }

    Status startProgram(const QString& program, const QStringList& arguments) override
    {
        return record(Kind::StartProgram, program, arguments);
    }

    const QList<Request>& requests() const { return m_requests; }
    // The addresses handed on by openAddress(), in order.
    QStringList openedAddresses() const
    {
        QStringList addresses;
        for (const Request& request : m_requests)
            if (request.kind == Kind::OpenAddress)
                addresses << request.path;
        return addresses;
    }
    // Empty: requests succeed again.
    void failWith(const QString& reason) { m_failure = reason; }

private:
    Status record(Kind kind, const QString& path, const QStringList& arguments = {})
    {
        m_requests.append({kind, path, arguments});
        return m_failure.isEmpty() ? Status() : Status::failure(m_failure);
    }

    QList<Request> m_requests;
    QString m_failure;
};

} // namespace tovana
