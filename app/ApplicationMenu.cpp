/*
 * Builds the application's tray icon and its context menu, and passes each chosen item on to the
 * ApplicationController. The constructor fills the menu from a table and prepares the icon, which
 * stays hidden until showInTray() is called. Each time the menu is about to open, validate() asks
 * the controller which items are enabled, so no state is kept here between openings.
 */
#include "ApplicationMenu.h"

#include "AppLog.h"
#include "ApplicationController.h"

#include "bundle/Bundle.h"

#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

using namespace Qt::StringLiterals;

ApplicationMenu::ApplicationMenu(ApplicationController& controller, const tovana::Bundle& bundle, QObject* parent)
    : QObject(parent), m_controller(controller), m_menu(new QMenu())
{
    using Command = void (*)(ApplicationController&);
    // The items in their order; an empty title is a separator.
    const struct {
        const char16_t* title;
        // Captureless lambdas convert to plain function pointers, so a copy can outlive this local
        // table.
        Command command;
    } items[] = {
        {u"About Tovana 2", [](ApplicationController& c) { c.orderFrontCustomAboutPanel(); }},
        {u"Check for Updates…", [](ApplicationController& c) { c.CheckForUpdates(); }},
        {u"", nullptr},
        {u"Preferences…", [](ApplicationController& c) { c.PrefsMenu(); }},
        {u"Alarms…", [](ApplicationController& c) { c.PrefsTimers(); }},
        {u"Warn Me Durations…", [](ApplicationController& c) { c.orderFrontWarnmeEditor(); }},
        {u"Warning Titles…", [](ApplicationController& c) { c.orderFrontTitleEditor(); }},
        {u"Floating Clocks…", [](ApplicationController& c) { c.PrefsFloating(); }},
        {u"Calendar Preferences…", [](ApplicationController& c) { c.PrefsCalendar(); }},
        {u"Stock Portfolio…", [](ApplicationController& c) { c.PrefsStocks(); }},
        {u"Stop Watch Settings…", [](ApplicationController& c) { c.PrefsStopWatch(); }},
        {u"", nullptr},
        {u"Calendar Window…", [](ApplicationController& c) { c.orderCalendar(); }},
        {u"Stop Watch Window…", [](ApplicationController& c) { c.orderStopWatch(); }},
        {u"Date & Time…", [](ApplicationController& c) { c.OpenDataTime(); }},
        {u"", nullptr},
        {u"Tovana Help", [](ApplicationController& c) { c.ShowHelp(); }},
        {u"Tovana Forum", [](ApplicationController& c) { c.OnLineForum(1); }},
        {u"Send Feedback…", [](ApplicationController& c) { c.SendFeedBackViaMail(); }},
        {u"", nullptr},
        {u"Reset Tovana…", [](ApplicationController& c) { c.resetTovanaPrefs(); }},
        {u"Quit Tovana 2", [](ApplicationController& c) { emit c.terminateRequested(); }},
    };
    for (const auto& item : items) {
        // The null command, not the empty title, is what makes a separator here; an entry with a
        // title but no command would lose its title.
        if (!item.command) {
            m_menu->addSeparator();
            continue;
        }
        QAction* action = m_menu->addAction(m_controller.localized(QString::fromUtf16(item.title)));
        // The controller is the connection's context, so the connection ends with it. The lambda
        // also uses this, which holds because the actions belong to m_menu and the destructor
        // deletes that first.
        connect(action, &QAction::triggered, &m_controller,
                [this, command = item.command] { command(m_controller); });
    }
    connect(m_menu, &QMenu::aboutToShow, this, &ApplicationMenu::validate);

    m_tray = new QSystemTrayIcon(QIcon(bundle.pathForResource(u"Tovana"_s, u"png"_s)), this);
    m_tray->setToolTip(u"Tovana 2"_s);
    // The tray icon does not take ownership of the menu.
    m_tray->setContextMenu(m_menu);
}

// The menu has no parent widget, so it is deleted by hand; the tray icon goes later, as a child of
// this object.
ApplicationMenu::~ApplicationMenu() { delete m_menu; }

void ApplicationMenu::showInTray()
{
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        tovana::logLine(lcApp(), u"The desktop has no tray: Tovana 2 shows no icon of its own"_s);
        return;
    }
    m_tray->show();
}

void ApplicationMenu::validate()
{
    // The controller receives the localized title, as the item shows it.
    for (QAction* item : m_menu->actions())
        if (!item->isSeparator())
            item->setEnabled(m_controller.validateMenuItem(item->text()));
}
