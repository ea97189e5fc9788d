// The to-do window on a list of the user's choice, for looking at it:
//   tovana_todo_window_demo [--flags 0xD00] [--drawer] [--select 2] [--menu] LIST.ics
// The list is copied into a throw-away home first, so nothing the window
// writes reaches the original. Panels, alerts and the desktop are fakes.
#include "DeletableOutlineView.h"
#include "ToDoExtraFakes.h"
#include "ToDoPrefs.h"
#include "VeskMenu.h"
#include "todoWinController.h"

#include "desktop/RecordingDesktopServices.h"
#include "dialogs/RecordingAlertPanel.h"
#include "dialogs/RecordingFilePanel.h"
#include "input/FakeKeyboardState.h"
#include "notify/DistributedNotificationCenter.h"
#include "settings/SettingsDomain.h"
#include "settings/SettingsStore.h"
#include "sound/RecordingSoundService.h"
#include "time/SystemClock.h"
#include "workspace/FakeWorkspaceServices.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>

using namespace Qt::StringLiterals;

// Order matters here: the temporary home and its settings are ready before the extra is built, and
// the command-line options act from a timer once the event loop runs.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption flagsOption(u"flags"_s, u"The option bits (0xD00)."_s, u"N"_s, u"0xD00"_s);
    const QCommandLineOption drawerOption(u"drawer"_s, u"Open the details drawer."_s);
    const QCommandLineOption selectOption(u"select"_s, u"Select this row (none)."_s, u"N"_s);
    const QCommandLineOption menuOption(u"menu"_s, u"Open the options menu."_s);
    parser.addOptions({flagsOption, drawerOption, selectOption, menuOption});
    parser.addPositionalArgument(u"list"_s, u"The to-do list (an .ics file)."_s);
    parser.process(app);
    // showHelp ends the process with code 2, so past this point there is exactly one positional
    // argument and constFirst below has something to return.
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);

    QTemporaryDir home;
    // Set before the store and the extra are made, so that a lookup of the config or data folder
    // from here on lands inside the temporary home.
    qputenv("XDG_CONFIG_HOME", (home.path() + u"/config"_s).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + u"/data"_s).toUtf8());
    const QString list = home.path() + u"/list.ics"_s;
    if (!QFile::copy(parser.positionalArguments().constFirst(), list))
        return 1;
    // QFile::copy carries the source's permissions along. A read-only list would otherwise give a
    // read-only copy, which the window could not edit.
    QFile::setPermissions(list, QFile::ReadOwner | QFile::WriteOwner);

    tovana::SystemClock& clock = tovana::SystemClock::system();
    tovana::SettingsStore store(home.path() + u"/config/tovana/Preferences"_s, clock);
    tovana::SettingsDomain& host = store.domain(u"tovana-menubar"_s);
    tovana::SettingsDomain& suite = store.domain(u"com.norvane.Tovana2"_s);
    host.setValue(u"vCalPath"_s, list);
    bool ok = false;
    // Base 0 lets the prefix decide, so 0xD00 and 3328 give the same bits. Text that is no number
    // gives 0, which is every bit off.
    suite.setValue(ToDoPrefs::flagKey, qint64(parser.value(flagsOption).toInt(&ok, 0)));

    tovana::RecordingAlertPanel alerts;
    tovana::RecordingFilePanel panels;
    tovana::FakeKeyboardState keyboard;
    std::unique_ptr<tovana::DistributedNotificationCenter> centre =
        tovana::DistributedNotificationCenter::createInProcess();
    tovana::FakeWorkspaceServices workspace;
    tovana::RecordingDesktopServices desktop;
    tovana::RecordingSoundService sound(clock);
    ToDoExtraFakes fakes;
    ToDoServices services{clock, host, alerts, panels, keyboard, *centre, workspace, desktop, sound, suite,
                          fakes.clipboard, fakes.print, fakes.addressBook, fakes.defaultApplications};
    // Declared after the fakes and the services, so it is destroyed before them.
    VeskMenu extra(QStringLiteral(TOVANA_TODO_BUNDLE), services);
    todoWinController& controller = *extra.controller();
    controller.window()->move(60, 60);
    controller.fadeInWindow();
    // The lambda holds references to locals of main, which stay alive because app.exec() below
    // does not return until the program quits.
    QTimer::singleShot(600, &app, [&] {
        if (parser.isSet(selectOption)) {
            const int row = parser.value(selectOption).toInt();
            // The index has no parent, so the row counts top-level entries from 0.
            const QModelIndex index = controller.model().index(row, 0);
            controller.outlineView()->setCurrentIndex(index);
        }
        // The call flips the drawer, so it is made only while the drawer is closed; otherwise
        // --drawer could close it.
        if (parser.isSet(drawerOption) && !controller.drawerOpen())
            controller.toggleDrawer();
        if (parser.isSet(menuOption)) {
            // The menu's states are brought up to date by hand before it is shown. popup returns
            // at once and leaves the event loop running.
            controller.validateMenu(*controller.PrefsMenu());
            controller.PrefsMenu()->popup(controller.window()->mapToGlobal(QPoint(380, 40)));
        }
    });
    return app.exec();
}
