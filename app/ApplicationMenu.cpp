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
    const auto add = [this](const QString& title, auto command) {
        QAction* item = m_menu->addAction(m_controller.localized(title));
        connect(item, &QAction::triggered, &m_controller, command);
        return item;
    };
    ApplicationController* c = &m_controller;
    add(u"About Tovana 2"_s, [c] { c->orderFrontCustomAboutPanel(); });
    add(u"Check for Updates…"_s, [c] { c->CheckForUpdates(); });
    m_menu->addSeparator();
    add(u"Preferences…"_s, [c] { c->PrefsMenu(); });
    add(u"Alarms…"_s, [c] { c->PrefsTimers(); });
    add(u"Warn Me Durations…"_s, [c] { c->orderFrontWarnmeEditor(); });
    add(u"Warning Titles…"_s, [c] { c->orderFrontTitleEditor(); });
    add(u"Floating Clocks…"_s, [c] { c->PrefsFloating(); });
    add(u"Calendar Preferences…"_s, [c] { c->PrefsCalendar(); });
    add(u"Stock Portfolio…"_s, [c] { c->PrefsStocks(); });
    add(u"Stop Watch Settings…"_s, [c] { c->PrefsStopWatch(); });
    m_menu->addSeparator();
    add(u"Calendar Window…"_s, [c] { c->orderCalendar(); });
    add(u"Stop Watch Window…"_s, [c] { c->orderStopWatch(); });
    add(u"Date & Time…"_s, [c] { c->OpenDataTime(); });
    m_menu->addSeparator();
    add(u"Tovana Help"_s, [c] { c->ShowHelp(); });
    add(u"Tovana Forum"_s, [c] { c->OnLineForum(1); });
    add(u"Send Feedback…"_s, [c] { c->SendFeedBackViaMail(); });
    m_menu->addSeparator();
    add(u"Reset Tovana…"_s, [c] { c->resetTovanaPrefs(); });
    add(u"Quit Tovana 2"_s, [c] { emit c->terminateRequested(); });
    connect(m_menu, &QMenu::aboutToShow, this, &ApplicationMenu::validate);

    m_tray = new QSystemTrayIcon(QIcon(bundle.pathForResource(u"Tovana"_s, u"png"_s)), this);
    m_tray->setToolTip(u"Tovana 2"_s);
    m_tray->setContextMenu(m_menu);
}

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
    for (QAction* item : m_menu->actions())
        if (!item->isSeparator())
            item->setEnabled(m_controller.validateMenuItem(item->text()));
}
