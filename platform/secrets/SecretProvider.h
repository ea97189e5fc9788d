#pragma once

#include "core/Result.h"

#include <QString>

#include <functional>
#include <optional>

class QObject;

namespace tovana {

// Which password: the account's address and user name.
struct SecretKey {
    QString address;
    QString user;

    friend bool operator==(const SecretKey&, const SecretKey&) = default;
};

// Passwords kept by the desktop's secret service (GNOME Keyring, KWallet's
// Secret Service, KeePassXC), so that no password of the suite is ever
// written to a settings domain, a log or a command line. Every call answers
// through its handler, later, on the main thread, never from inside the
// call, and not once context is gone.
class SecretProvider {
public:
    using Done = std::function<void(const Status&)>;
    // A failure when the service cannot be asked; success without a password
    // when none is kept for the key.
    using Found = std::function<void(const Status&, const std::optional<QString>& password)>;

    virtual ~SecretProvider() = default;

    virtual void lookup(const SecretKey& key, QObject* context, Found done) = 0;
    // label is what the keyring shows beside the password.
    virtual void store(const SecretKey& key, const QString& label, const QString& password, QObject* context,
                       Done done) = 0;
    virtual void clear(const SecretKey& key, QObject* context, Done done) = 0;

    // The desktop's secret service through libsecret. For main(), which
    // hands it on; nothing else asks for it.
    static SecretProvider& system();

protected:
    SecretProvider() = default;
    SecretProvider(const SecretProvider&) = default;
    SecretProvider& operator=(const SecretProvider&) = default;
};

} // namespace tovana
