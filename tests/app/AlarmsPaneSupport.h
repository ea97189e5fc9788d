#pragma once

#include "AppFixture.h"
#include "prefs/PrefsTimersDelegate.h"
#include "prefs/PrefsTimersWindow.h"

#include <QComboBox>

#include <csignal>
#include <memory>

#include <sys/resource.h>

// The alarms and chimes panes of an application with every service faked.
class AlarmsPane : public AppHarness {
public:
    PrefsTimersDelegate& pane()
    {
        if (!m_pane)
            m_pane = std::make_unique<PrefsTimersDelegate>(services());
        return *m_pane;
    }
    PrefsTimersWindow& window() { return pane().window(); }

    // The user picks item index of popUp.
    static void choose(QComboBox* popUp, int index)
    {
        popUp->setCurrentIndex(index);
        emit popUp->activated(index);
    }
    static void chooseData(QComboBox* popUp, const QVariant& data) { choose(popUp, popUp->findData(data)); }

    // What was posted under name so far.
    QList<tovana::Notification> postsOf(const QString& name) const
    {
        QList<tovana::Notification> out;
        for (const tovana::Notification& notification : posted.notifications()) {
            if (notification.name == name)
                out << notification;
        }
        return out;
    }

private:
    std::unique_ptr<PrefsTimersDelegate> m_pane;
};

// A folder nobody may write into for as long as this lives: read-only, and
// for a user whom permissions do not stop, no room for a single byte either.
class ScopedUnwritableFolder {
public:
    explicit ScopedUnwritableFolder(const QString& path) : m_path(path)
    {
        QDir().mkpath(path);
        m_permissions = QFile::permissions(path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner);
        QFile probe(path + QStringLiteral("/probe"));
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            getrlimit(RLIMIT_FSIZE, &m_limit);
            m_handler = std::signal(SIGXFSZ, SIG_IGN);
            rlimit none = m_limit;
            none.rlim_cur = 0;
            setrlimit(RLIMIT_FSIZE, &none);
            m_limited = true;
        }
    }
    ~ScopedUnwritableFolder()
    {
        if (m_limited) {
            setrlimit(RLIMIT_FSIZE, &m_limit);
            std::signal(SIGXFSZ, m_handler);
        }
        QFile::setPermissions(m_path, m_permissions);
    }
    ScopedUnwritableFolder(const ScopedUnwritableFolder&) = delete;
    ScopedUnwritableFolder& operator=(const ScopedUnwritableFolder&) = delete;

private:
    QString m_path;
    QFile::Permissions m_permissions;
    bool m_limited = false;
    rlimit m_limit{};
    void (*m_handler)(int) = SIG_DFL;
};
