/*
 * Sets up a complete TovanaMenu for a benchmark and puts the process's environment back
 * afterwards. The constructor points the XDG variables at a temporary folder, writes the settings
 * and any locations there, sets the clock and only then creates the extra; the destructor undoes
 * this in reverse. The variables and the SettingsDomain registry belong to the whole process, so a
 * program should have just one BenchClock alive at a time. Benchmarks then drive the extra through
 * extra(), clock() and openMenu().
 */
#pragma once

#include "TovanaMenu.h"

#include "TovanaPrefs.h"

#include "clipboard/RecordingClipboard.h"
#include "clipboardmanager/FakeClipboardApplication.h"
#include "desktop/RecordingDesktopServices.h"
#include "dialogs/RecordingAlertPanel.h"
#include "dialogs/RecordingQuestionPanel.h"
#include "http/FakeHttpClient.h"
#include "identity/FakeHostIdentity.h"
#include "input/FakeKeyboardState.h"
#include "machine/FakeMachineInfo.h"
#include "machine/RecordingProcessSignals.h"
#include "menubar/StatusBar.h"
#include "http/FakeHttpClient.h"
#include "identity/FakeHostIdentity.h"
#include "network/FakeNetworkChangeSource.h"
#include "network/FakeReachability.h"
#include "notify/DistributedNotificationCenter.h"
#include "paths/Paths.h"
#include "plist/PropertyList.h"
#include "power/FakeSleepWakeSource.h"
#include "settings/SettingsDomain.h"
#include "sound/RecordingSoundService.h"
#include "sound/RecordingSpeechService.h"
#include "time/VirtualClock.h"
#include "workspace/FakeWorkspaceServices.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QTemporaryDir>
#include <QVariantList>

#include <memory>

// One clock extra in a private home (settings and data folders of its own) on
// a virtual clock standing at 10:41:13.5 UTC, with the given menu-bar bits
// and time format, and `locations` world-clock locations shown in its menu
// (none: the built-in list). Its other services are the tests' fakes: nothing
// runs, nothing is held, no network or sleep notice comes.
class BenchClock {
public:
    BenchClock(int menuFlags, const QString& timeFormat, int locations = 0)
    {
        using namespace Qt::StringLiterals;
        // Saved before they are overwritten. A variable that was not set reads as empty and is put
        // back as empty, which the XDG rules treat as not set.
        m_savedConfig = qgetenv("XDG_CONFIG_HOME");
        m_savedData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_CONFIG_HOME", (m_home.path() + u"/config"_s).toUtf8());
        qputenv("XDG_DATA_HOME", (m_home.path() + u"/data"_s).toUtf8());
        // Forgets the domains once the variables have changed, so that named() below does not hand
        // back one opened for the earlier folders.
        tovana::SettingsDomain::forgetAllForTesting();
        tovana::SettingsDomain& suite = tovana::SettingsDomain::named(appTovanaPrefs);
        suite.setValue(u"MenuBarOptBits"_s, menuFlags);
        suite.setValue(u"CustomTime"_s, timeFormat);
        suite.setValue(u"WelcomeDisplayed"_s, true);
        suite.synchronise();
        if (locations > 0)
            writeLocations(locations);
        m_clock.setNow(QDateTime::fromString(u"2024-02-05T10:41:13.500Z"_s, Qt::ISODateWithMs));
        // Filled by position, so the order here must follow the declaration of TovanaMenuServices.
        const TovanaMenuServices services{m_clock,  *m_centre, m_desktop, m_workspace, m_questions, m_sounds,
                                          m_speech, m_keyboard, m_network, m_sleep,     m_statusBar,
                                          m_http,   m_identity, m_clipboard, m_alerts,
                                          m_clipboardApplication, m_machine, m_processes, m_reachability};
        // Created last, when the settings, the locations and the time it starts from are all in
        // place.
        m_extra = std::make_unique<TovanaMenu>(QString::fromUtf8(TOVANA_MENU_BUNDLE), services);
    }
    ~BenchClock()
    {
        // The extra is unloaded and destroyed while the services it was given still exist. drain()
        // then carries out the deletions it left behind, and only after that are the domains
        // forgotten and the old folders put back.
        m_extra->willUnload();
        m_extra.reset();
        drain();
        tovana::SettingsDomain::forgetAllForTesting();
        qputenv("XDG_CONFIG_HOME", m_savedConfig);
        qputenv("XDG_DATA_HOME", m_savedData);
    }
    BenchClock(const BenchClock&) = delete;
    BenchClock& operator=(const BenchClock&) = delete;

    TovanaMenu& extra() { return *m_extra; }
    tovana::VirtualClock& clock() { return m_clock; }

    // What the menu-bar server does before it shows the menu, and the
    // deletions the opening left for later.
    void openMenu()
    {
        // Sends only the signal and pops nothing up, so the time of an opening does not include
        // painting the rows.
        emit m_extra->menu()->aboutToShow();
        drain();
    }

    // Carries out deleteLater() calls for all objects, which would otherwise wait for an event
    // loop. Other posted events stay in the queue.
    static void drain() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

private:
    // The built-in places over and over, each city numbered, all shown.
    void writeLocations(int count)
    {
        using namespace Qt::StringLiterals;
        const QString bundle = QString::fromUtf8(TOVANA_MENU_BUNDLE);
        const auto builtIn = tovana::PropertyList::readFile(bundle + u"/Contents/Resources/LocationsConfig.plist"_s);
        // Without a readable list no locations file is written, and the extra starts as if none
        // had been asked for.
        if (!builtIn)
            return;
        const QVariantList places = builtIn->toList();
        QVariantList records;
        // The test for an empty list also keeps the modulo below from dividing by zero. With 5
        // places, i = 7 takes place 2 and adds 7 to its city name.
        for (int i = 0; i < count && !places.isEmpty(); ++i) {
            QVariantList record = places.at(i % places.size()).toList();
            // A record that is too short is left out, not replaced, so fewer than count may be
            // written.
            if (record.size() < 12)
                continue;
            record[1] = u"%1 %2"_s.arg(record.at(1).toString()).arg(i);
            record[10] = true;
            // Wrapped in a QVariant so that the record is added as one nested list; appending the
            // bare list would add its fields one by one.
            records.append(QVariant(record));
        }
        const QString file = tovana::Paths::map(u"~/Library/Application Support/Tovana Locations"_s);
        QDir().mkpath(QFileInfo(file).path());
        tovana::PropertyList::writeFile(file, records);
    }

    // Declared first and so destroyed last: the folder is removed after everything that might use
    // it.
    QTemporaryDir m_home;
    QByteArray m_savedConfig;
    QByteArray m_savedData;
    // Must stay above the sound and speech services, whose initialisers take it.
    tovana::VirtualClock m_clock;
    std::unique_ptr<tovana::DistributedNotificationCenter> m_centre =
        tovana::DistributedNotificationCenter::createInProcess();
    tovana::RecordingDesktopServices m_desktop;
    tovana::FakeWorkspaceServices m_workspace;
    tovana::RecordingQuestionPanel m_questions;
    tovana::RecordingSoundService m_sounds{m_clock};
    tovana::RecordingSpeechService m_speech{m_clock};
    tovana::FakeKeyboardState m_keyboard;
    tovana::FakeNetworkChangeSource m_network;
    tovana::FakeSleepWakeSource m_sleep;
    tovana::StatusBar m_statusBar;
    tovana::FakeHttpClient m_http;
    tovana::FakeHostIdentity m_identity;
    tovana::RecordingClipboard m_clipboard;
    tovana::RecordingAlertPanel m_alerts;
    tovana::FakeClipboardApplication m_clipboardApplication;
    tovana::FakeMachineInfo m_machine;
    tovana::RecordingProcessSignals m_processes;
    tovana::FakeReachability m_reachability;
    // Declared after all the services, so it would be destroyed before them even without the reset
    // in the destructor.
    std::unique_ptr<TovanaMenu> m_extra;
};
