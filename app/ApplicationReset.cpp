// Quit all and reset: the two ways the application controller ends or
// starts the suite afresh.

#include "ApplicationController.h"

#include "AppLog.h"
#include "StepChain.h"
#include "SuiteExtras.h"
#include "SuiteSettings.h"

#include "OptionKey.h"
#include "PrefsCalDelegate.h"
#include "TovanaLocationTable.h"
#include "TovanaPrefs.h"
#include "prefs/PrefsFloatingDelegate.h"
#include "prefs/PrefsMenuDelegate.h"

#include "bundle/Bundle.h"
#include "desktop/DesktopServices.h"
#include "dialogs/AlertPanel.h"
#include "menubar/MenuBarNames.h"
#include "notify/DistributedNotificationCenter.h"
#include "paths/Paths.h"
#include "settings/SettingsDomain.h"
#include "settings/SettingsStore.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

const QString resetMessage =
    u"Warning: deleting files will reset all prefernces, locations and stocks to the defaults. Files that will be "
    "deleted are:\n\n  Tovana preferences\n  Tovana Locations and\n  Tovana Stock Portfolio.\n\nIf Tovana "
    "preferences are open please close them before you continue.\n\nTo uninstall Tovana select Show files and "
    "delete the Tovana application and the above files."_s;

} // namespace

void ApplicationController::TovanaQuitAll()
{
    tovana::logLine(lcApp(), u"Tovana Quit from Menu"_s);
    if (OptionDown(m_services.keyboard))
        m_services.desktop.reveal(m_services.bundle.bundlePath());
    // The to-do list stays: it belongs to the user's menu bar more than to
    // this application.
    StepChain(this)
        .then([this](auto next) { m_extras.removeExtraIfLoaded(SuiteExtras::switcherIdentifier, this, next); })
        .then([this](auto next) { m_extras.removeExtraIfLoaded(SuiteExtras::clockIdentifier, this, next); })
        .run([this] { emit terminateRequested(); });
}

// The files reset shows, in this order: the menu bar's settings, the suite
// domain, the stock portfolio, the locations and the locations' older place.
// All but the first are deleted (the suite domain is emptied instead).
QStringList ApplicationController::resetPaths() const
{
    const QString support = tovana::Paths::userApplicationSupport();
    return {
        tovana::Paths::userPreferences() + u'/' + tovana::menuBarNames::settingsDomain() + u".plist"_s,
        suite().filePath(),
        support + u"/Tovana Stocks"_s,
        support + u'/' + TovanaLocation,
        tovana::Paths::map(u"~/Library/"_s + TovanaLocation),
    };
}

void ApplicationController::resetTovanaPrefs()
{
    const tovana::AlertPanel::Alert alert{u"Tovana Reset"_s, resetMessage, u"Show files"_s, u"Delete files"_s,
                                          u"Cancel"_s};
    m_services.alerts.show(alert, this, [this](tovana::AlertPanel::Answer answer) {
        switch (answer) {
        case tovana::AlertPanel::Answer::First:
            showTovanaFiles();
            return;
        case tovana::AlertPanel::Answer::Second:
            deleteTovanaFiles();
            return;
        case tovana::AlertPanel::Answer::Third:
        case tovana::AlertPanel::Answer::NotShown:
            tovana::logLine(lcApp(), u"NSAlertOtherReturn - no files changed or delete"_s);
            return;
        }
    });
}

void ApplicationController::showTovanaFiles()
{
    QStringList shown;
    const auto reveal = [&](const QString& path) {
        if (path.isEmpty() || shown.contains(path) || !QFileInfo::exists(path))
            return;
        shown << path;
        if (const tovana::Status revealed = m_services.desktop.reveal(path); !revealed)
            tovana::logLine(lcApp(), u"%1 is not shown: %2"_s.arg(path, revealed.error()));
    };
    // This application, however it is looked for, and the earlier version
    // when it is known here.
    reveal(m_services.bundle.bundlePath());
    if (const tovana::Result<tovana::Bundle> old = tovana::Bundle::withIdentifier(appTovanaPrefsOld))
        reveal(old->bundlePath());
    for (const QString& path : resetPaths())
        reveal(path);
}

void ApplicationController::deleteTovanaFiles()
{
    tovana::SettingsDomain& settings = suite();
    // Knows every key another process has written, so the reset below
    // removes them too.
    settings.synchronise();
    tovana::logLine(lcApp(), u"Deleting Tovana pref files"_s);
    const QStringList paths = resetPaths();
    // The settings domain is emptied under its lock rather than deleted
    // behind the backs of the processes that share it.
    for (const QString& path : paths.mid(2))
        QFile::remove(path);

    StepChain(this)
        .then([this](auto next) { m_extras.removeExtra(SuiteExtras::clockIdentifier, this, next); })
        .then([this](auto next) { m_extras.removeExtra(SuiteExtras::switcherIdentifier, this, next); })
        .then([this](auto next) { m_extras.removeExtra(SuiteExtras::todoIdentifier, this, next); })
        .then([this, &settings](auto next) {
            settings.reset();
            settings.setValue(u"WelcomeDisplayed"_s, true);
            writeMyDefaults();
            SuiteSettings::synchroniseThen(settings, m_services.clock, this, next);
        })
        .then([this](auto next) {
            prefsFloating().LoadFloatingClockOptions();
            prefsCalendar().LoadCalOptions();
            PrefsMenuDelegate& menuPrefs = prefsMenu();
            menuPrefs.showPanel();
            menuPrefs.ReloadDefaultsLocations();
            menuPrefs.LoadDateFormatMenu();
            menuPrefs.LoadMenuBarOptions();
            if (const tovana::Status posted = m_services.notifications.post(suiteDomain(), u"defaultsChanged"_s);
                !posted)
                tovana::logLine(lcApp(), u"The reset is not announced: %1"_s.arg(posted.error()));
            next();
        })
        .run();
}
