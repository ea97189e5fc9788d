#pragma once

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QTemporaryDir>

#include <optional>
#include <vector>

namespace tovana::test {

// Sets environment variables for the life of the object and puts the old
// values back afterwards, whether the test passed or not.
class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    void set(const char* name, const QByteArray& value);
    void unset(const char* name);

private:
    struct Saved {
        QByteArray name;
        std::optional<QByteArray> value;
    };
    void remember(const char* name);
    std::vector<Saved> m_saved;
};

// A private home: HOME and every XDG base directory point into a fresh
// temporary folder, and the settings registry is emptied on the way in and out
// so no domain read from the real home survives into the test or out of it.
class ScopedXdgHome {
public:
    ScopedXdgHome();
    ~ScopedXdgHome();

    QString root() const { return m_dir.path(); }
    QString configHome() const { return m_dir.path() + QStringLiteral("/config"); }
    QString dataHome() const { return m_dir.path() + QStringLiteral("/data"); }
    // XDG_DATA_DIRS is "<root>/local-share:<root>/share", XDG_CONFIG_DIRS "<root>/etc-xdg".
    QString machineDataDir() const { return m_dir.path() + QStringLiteral("/local-share"); }
    QString systemDataDir() const { return m_dir.path() + QStringLiteral("/share"); }

private:
    QTemporaryDir m_dir;
    ScopedEnvironment m_env;
};

// Runs the test in the given time zone ("America/New_York", "Asia/Kolkata").
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* ianaName);
    ~ScopedTimeZone();
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::optional<QByteArray> m_previous;
};

// Runs the test in the given C and Qt locale ("de_DE.UTF-8"). Reports through
// available() whether the machine has that locale at all.
class ScopedLocale {
public:
    explicit ScopedLocale(const char* name);
    ~ScopedLocale();
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;
    bool available() const { return m_available; }

private:
    QByteArray m_previous;
    QLocale m_previousQt;
    bool m_available = false;
};

} // namespace tovana::test
