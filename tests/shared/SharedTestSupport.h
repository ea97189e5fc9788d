#pragma once

// Small guards the settings toolkit's tests share.

#include "log/Log.h"
#include "plist/PropertyList.h"
#include "settings/SettingsDomain.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtGlobal>

#include <gtest/gtest.h>

namespace tovana::test {

// Collects the suite's log lines for its lifetime.
class LogCapture {
public:
    LogCapture() : m_previous(qInstallMessageHandler(&LogCapture::handle)) { s_current = this; }
    ~LogCapture()
    {
        s_current = nullptr;
        qInstallMessageHandler(m_previous);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const QStringList& lines() const { return m_lines; }
    bool contains(const QString& line) const { return m_lines.contains(line); }

private:
    static void handle(QtMsgType, const QMessageLogContext& context, const QString& message)
    {
        if (s_current && context.category && qstrcmp(context.category, "tovana") == 0)
            s_current->m_lines << message;
    }
    static inline LogCapture* s_current = nullptr;
    QtMessageHandler m_previous;
    QStringList m_lines;
};

// Sets the debug level for its lifetime.
class ScopedDebugLevel {
public:
    explicit ScopedDebugLevel(int level) : m_previous(myDebug) { myDebug = level; }
    ~ScopedDebugLevel() { myDebug = m_previous; }
    ScopedDebugLevel(const ScopedDebugLevel&) = delete;
    ScopedDebugLevel& operator=(const ScopedDebugLevel&) = delete;

private:
    int m_previous;
};

// Makes the process's own store the given domain, as in the main application.
class ScopedStandardDomain {
public:
    explicit ScopedStandardDomain(const QString& name) : m_previous(SettingsDomain::standardDomainName())
    {
        SettingsDomain::setStandardDomainName(name);
    }
    ~ScopedStandardDomain() { SettingsDomain::setStandardDomainName(m_previous); }
    ScopedStandardDomain(const ScopedStandardDomain&) = delete;
    ScopedStandardDomain& operator=(const ScopedStandardDomain&) = delete;

private:
    QString m_previous;
};

// Writes a domain's file behind the back of this process's domain object, as
// another process would.
inline void writeDomainFileAsAnotherProcess(const QString& domain, const QVariantMap& values)
{
    const Status written = PropertyList::writeFile(SettingsDomain::named(domain).filePath(), values);
    ASSERT_TRUE(written.ok()) << written.error().toStdString();
}

} // namespace tovana::test
