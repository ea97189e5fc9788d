/*
 * Changes process-wide state for a test (environment variables, time zone, locale) by saving the
 * old value before the change and writing it back in a destructor. ScopedXdgHome builds on
 * ScopedEnvironment, which keeps a list of saved values. Objects that touch the same state must
 * nest, since one destroyed out of order puts its old value over a newer one.
 */
#include "Environment.h"

#include "settings/SettingsDomain.h"

#include <QDir>
#include <QLocale>

#include <clocale>
#include <cstdlib>
#include <ctime>

using namespace Qt::StringLiterals;

namespace tovana::test {

ScopedEnvironment::~ScopedEnvironment()
{
    // Newest first, so the oldest value wins: X=1 set to 2 and then to 3 saves 1 and 2, and goes
    // back to 2, then 1.
    for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
        if (it->value)
            qputenv(it->name.constData(), *it->value);
        else
            qunsetenv(it->name.constData());
    }
}

void ScopedEnvironment::remember(const char* name)
{
    Saved saved{name, std::nullopt};
    if (qEnvironmentVariableIsSet(name))
        saved.value = qgetenv(name);
    m_saved.push_back(std::move(saved));
}

void ScopedEnvironment::set(const char* name, const QByteArray& value)
{
    remember(name);
    qputenv(name, value);
}

void ScopedEnvironment::unset(const char* name)
{
    remember(name);
    qunsetenv(name);
}

ScopedXdgHome::ScopedXdgHome()
{
    SettingsDomain::forgetAllForTesting();
    const QString r = m_dir.path();
    for (const char* sub : {"home", "config", "data", "cache", "local-share", "share", "etc-xdg", "runtime"})
        QDir(r).mkpath(QString::fromLatin1(sub));
    m_env.set("HOME", (r + u"/home"_s).toUtf8());
    m_env.set("XDG_CONFIG_HOME", (r + u"/config"_s).toUtf8());
    m_env.set("XDG_DATA_HOME", (r + u"/data"_s).toUtf8());
    m_env.set("XDG_CACHE_HOME", (r + u"/cache"_s).toUtf8());
    m_env.set("XDG_DATA_DIRS", (r + u"/local-share:"_s + r + u"/share"_s).toUtf8());
    m_env.set("XDG_CONFIG_DIRS", (r + u"/etc-xdg"_s).toUtf8());
    // The suite's own sounds are looked for in the data folders above.
    m_env.unset("TOVANA_SOUNDS_DIR");
}

ScopedXdgHome::~ScopedXdgHome()
{
    // Runs before the members go: the registry is emptied, then m_env restores the variables, then
    // m_dir removes the folder.
    SettingsDomain::forgetAllForTesting();
}

ScopedTimeZone::ScopedTimeZone(const char* ianaName)
{
    if (qEnvironmentVariableIsSet("TZ"))
        m_previous = qgetenv("TZ");
    qputenv("TZ", QByteArray(ianaName));
    tzset();
}

ScopedTimeZone::~ScopedTimeZone()
{
    if (m_previous)
        qputenv("TZ", *m_previous);
    else
        qunsetenv("TZ");
    tzset();
}

ScopedLocale::ScopedLocale(const char* name)
{
    // Copied at once, because a later setlocale() may overwrite the string returned here.
    m_previous = std::setlocale(LC_ALL, nullptr);
    m_previousQt = QLocale();
    m_available = std::setlocale(LC_ALL, name) != nullptr;
    // QLocale gets the name without its encoding: "de_DE.UTF-8" becomes "de_DE".
    if (m_available)
        QLocale::setDefault(QLocale(QString::fromLatin1(name).section(u'.', 0, 0)));
}

ScopedLocale::~ScopedLocale()
{
    std::setlocale(LC_ALL, m_previous.constData());
    QLocale::setDefault(m_previousQt);
}

} // namespace tovana::test
