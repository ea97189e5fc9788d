/*
 * Puts the to-do list in the menu bar and turns presses on its icon into actions on the window.
 * The constructor sets up the icon, view and context menu, then makes the window controller, which
 * the press and help handlers and the unloading all rely on. A press either opens the menu or acts
 * on the window's present state, and showing a hidden window is normally requested by
 * notification.
 */
#include "VeskMenu.h"

#include "ToDoLog.h"
#include "ToDoPictures.h"
#include "ToDoPrefs.h"
#include "VeskMenuServices.h"
#include "VeskMenuView.h"
#include "todoWinController.h"

#include "menubar/MenuItemTag.h"
#include "notify/DistributedNotificationCenter.h"
#include "settings/SettingsDomain.h"

#include <QMenu>
#include <QWidget>

using namespace Qt::StringLiterals;

tovana::MenuExtra* VeskMenu::create(const QString& bundlePath)
{
    return createWithSystemServices<VeskMenu, VeskMenuSystemServices>(bundlePath, lcToDo(), u"VeskMenu"_s);
}

VeskMenu::VeskMenu(const QString& bundlePath, ToDoServices& services, QObject* parent)
    : MenuExtraBase(bundlePath, parent), m_services(services)
{
    // On failure m_bundle stays default-constructed, and the version, picture and help title below
    // are still requested from it.
    if (const tovana::Result<tovana::Bundle> bundle = tovana::Bundle::atPath(bundlePath))
        m_bundle = *bundle;
    else
        tovana::logLine(lcToDo(), u"VeskMenu: %1; the to-do list runs without its resources"_s.arg(bundle.error()));

    setDebugFromOptionKey(services.keyboard);
    tovana::logLine(lcToDo(), u"starting Tovana To Do Menu Extra...%1"_s.arg(
                                  m_bundle.infoValue(u"CFBundleShortVersionString"_s).toString()));

    m_prefsIcon = ToDoPrefs::loadPrefs(services.suiteSettings).PrefsICON;
    // Another index leaves the item without an image.
    setImage(loadToDoPicture(m_bundle, ToDoIcons::resourceName(m_prefsIcon)));
    setTitle({});
    setToolTip(u"Tovana To Do's"_s);
    setAccessibleName(u"Tovana To Do's"_s);

    tovana::debugLine(lcToDo(), u"Calling VeskMenuView  initWithFrame:"_s);
    auto* view = new VeskMenuView(this);
    setView(view);

    m_contextMenu = new QMenu(u"*"_s);
    m_contextMenu->addSeparator();
    QAction* help = m_contextMenu->addAction(m_bundle.localizedString(u"Help"_s, u"Help"_s, u"LocalizableVesk"_s));
    tovana::setMenuTag(help, -12);
    connect(help, &QAction::triggered, this, &VeskMenu::ShowHelp);
    setMenu(m_contextMenu);

    m_controller = new todoWinController(services, m_bundle, this);
    m_controller->setVeskExtra(this);
}

VeskMenu::~VeskMenu() = default;

void VeskMenu::mouseDown(const tovana::MenuExtraMouseEvent& event)
{
    if (event.buttonNumber == 1 || (event.modifiers & (Qt::ControlModifier | Qt::MetaModifier))) {
        rightMouseDown();
        return;
    }
    QWidget* panel = m_controller->window();
    // Tested before visibility, because Qt also reports a minimised window as visible.
    if (panel->isMinimized()) {
        panel->showNormal();
        panel->raise();
        panel->activateWindow();
    } else if (panel->isVisible() && panel->isActiveWindow()) {
        m_controller->performClose();
    } else if (const tovana::Status posted = m_services.notifications.post(showNotification); !posted) {
        // Without a bus the window still comes.
        tovana::logLine(lcToDo(), u"TovanaShowTodoNotification not posted: %1"_s.arg(posted.error()));
        m_controller->fadeInWindow();
    }
}

void VeskMenu::rightMouseDown()
{
    popUpMenu();
}

void VeskMenu::ShowHelp()
{
    m_controller->TovanaHelp();
}

void VeskMenu::willUnload()
{
    tovana::debugLine(lcToDo(), u"CAL willUnload..."_s);
    // The controller is told first, while the extra still has its image and the base class has not
    // yet begun its own unloading.
    m_controller->windowWillUnload();
    setImage({});
    MenuExtraBase::willUnload();
}
