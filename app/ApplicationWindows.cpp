// The windows and panes the application controller opens: the calendar and
// the stopwatch, the preference panes and the commands of the application
// menu.

#include "ApplicationController.h"

#include "AppLog.h"

#include "AbaxController.h"
#include "AddressUtils.h"
#include "MyCal.h"
#include "MyCalServices.h"
#include "MyStopWatchObj.h"
#include "PrefsCalDelegate.h"
#include "PrefsCalServices.h"
#include "PrefsCalWindow.h"
#include "StopWatchWinController.h"
#include "TovanaStockController.h"
#include "kelApplHelp.h"
#include "kelFeedback.h"
#include "prefs/AboutPanelController.h"
#include "prefs/PrefsFloatingDelegate.h"
#include "prefs/PrefsFloatingWindow.h"
#include "prefs/PrefsMenuDelegate.h"
#include "prefs/PrefsMenuWindow.h"
#include "prefs/PrefsTimersDelegate.h"
#include "prefs/PrefsUpdateDelegate.h"
#include "prefs/URLEditorWinController.h"

#include "bundle/Bundle.h"
#include "desktop/DesktopServices.h"
#include "notify/Notification.h"
#include "settings/SettingsDomain.h"
#include "settings/SettingsStore.h"

#include <QTimer>
#include <QUrl>
#include <QWidget>

using namespace Qt::StringLiterals;
using tovana::Notification;

namespace {

// Where the maker's forums are, unless the settings say otherwise.
const QString SupportForumKey = u"SupportForumAddress"_s;
const QString defaultSupportForum = u"https://www.norvane.com"_s;

// A minimised window counts as not shown, so the commands that toggle a window bring it back
// instead of hiding it. Null is accepted, which lets callers ask about a window that has not been
// made yet.
bool isShown(const QWidget* window) { return window && window->isVisible() && !window->isMinimized(); }

// The one instance of a window or pane, made with these arguments on first use.
template <typename T, typename... Arguments>
T& madeOnFirstUse(std::unique_ptr<T>& instance, Arguments&&... arguments)
{
    // The arguments count only on the call that makes the instance; later calls ignore them and
    // return the same object.
    if (!instance)
        instance = std::make_unique<T>(std::forward<Arguments>(arguments)...);
    return *instance;
}

} // namespace

// --- The shared windows and panes -----------------------------------------

PrefsMenuDelegate& ApplicationController::prefsMenu()
{
    // The signals are connected inside this guard, once for the one instance. Connected on each
    // call, a single request would run its slot as many times as prefsMenu() had been called.
    if (!m_prefsMenu) {
        m_prefsMenu = std::make_unique<PrefsMenuDelegate>(m_services, m_extras);
        connect(m_prefsMenu.get(), &PrefsMenuDelegate::aboutRequested, this,
                &ApplicationController::orderFrontCustomAboutPanel);
        connect(m_prefsMenu.get(), &PrefsMenuDelegate::terminateRequested, this,
                &ApplicationController::terminateRequested);
    }
    return *m_prefsMenu;
}

PrefsTimersDelegate& ApplicationController::prefsTimers() { return madeOnFirstUse(m_prefsTimers, m_services); }

PrefsFloatingDelegate& ApplicationController::prefsFloating()
{
    // Which locations float is chosen on the menu-bar preferences' locations tab.
    return madeOnFirstUse(m_prefsFloating, m_services, [this] {
        // Runs only when the floating pane calls it, so the menu-bar pane need not exist before
        // then; prefsMenu() makes it if necessary. The panel is shown first, then its locations
        // tab is selected.
        prefsMenu().showPanel();
        prefsMenu().SelectLocationTab();
    });
}

PrefsCalDelegate& ApplicationController::prefsCalendar()
{
    if (!m_prefsCalendar) {
        const PrefsCalServices services{m_services.clock,    suite(),           m_services.notifications,
                                        m_services.localNotifications, m_services.hotKeys, m_services.sound,
                                        m_services.keyboard, m_services.desktop, m_services.http,
                                        m_services.colourPanel, m_services.fontPanel, m_services.bundle};
        m_prefsCalendar = std::make_unique<PrefsCalDelegate>(services);
    }
    return *m_prefsCalendar;
}

URLEditorWinController& ApplicationController::urlEditor() { return madeOnFirstUse(m_urlEditor, m_services); }

AboutPanelController& ApplicationController::aboutPanel()
{
    return madeOnFirstUse(m_aboutPanel, m_services.bundle, m_services.clock);
}

PrefsUpdateDelegate& ApplicationController::prefsUpdate() { return madeOnFirstUse(m_prefsUpdate, m_services); }

MyStopWatchObj& ApplicationController::stopWatch()
{
    // As in prefsMenu(), the early return keeps the connection below to one for each stopwatch
    // object.
    if (m_stopWatch)
        return *m_stopWatch;
    const StopWatchServices services{m_services.clock, m_services.notifications, suite(),
                                     m_services.sound, m_services.bundle, m_services.colourPanel,
                                     m_services.fontPanel};
    m_stopWatch = std::make_unique<MyStopWatchObj>(services);
    // The stopwatch has no editor of its own for custom times: its request opens the one on the
    // timers pane.
    connect(&m_stopWatch->windowController(), &StopWatchWinController::customTimesRequested, this,
            &ApplicationController::orderFrontWarnmeEditor);
    return *m_stopWatch;
}

TovanaStockController& ApplicationController::stockController()
{
    if (!m_stockController) {
        const StockEditorServices services{m_services.clock,        m_services.notifications, suite(),
                                           m_services.http,         m_services.reachability,  m_services.desktop,
                                           m_services.sound,        m_services.bundle,        m_services.keyRepeat,
                                           m_services.colourPanel,  m_services.fontPanel};
        m_stockController = std::make_unique<TovanaStockController>(services);
    }
    return *m_stockController;
}

QWidget* ApplicationController::calendarWindow() const { return calWin; }

QWidget* ApplicationController::calendarPrefsWindow() const
{
    // Asking for the window does not make the pane: the answer is null until prefsCalendar() has
    // run. The other window getters here work the same way, so state can be checked without
    // building anything, and their callers must expect null.
    return m_prefsCalendar ? &m_prefsCalendar->window() : nullptr;
}

QWidget* ApplicationController::menuBarPrefsWindow() const
{
    return m_prefsMenu ? &m_prefsMenu->window() : nullptr;
}

QWidget* ApplicationController::floatingPrefsWindow() const
{
    return m_prefsFloating ? &m_prefsFloating->window() : nullptr;
}

QWidget* ApplicationController::aboutBox() const { return m_aboutPanel ? m_aboutPanel->panel() : nullptr; }

QWidget* ApplicationController::stopWatchWindow() const { return m_stopWatch ? m_stopWatch->window() : nullptr; }

QWidget* ApplicationController::stockPortfolioWindow() const
{
    return m_stockController ? m_stockController->window() : nullptr;
}

QWidget* ApplicationController::urlEditorWindow() const { return m_urlEditor ? m_urlEditor->window() : nullptr; }

void ApplicationController::present(QWidget* window)
{
    // Qt hides a visible window when its flags change, so the flag is set only while the window is
    // hidden. Qt also calls a minimised window visible, so that one keeps the flags it has. The
    // question is asked again at each showing from hidden.
    if (!window->isVisible())
        window->setWindowFlag(Qt::Tool, runsWithoutDockIcon());
    // show() alone would leave a minimised window minimised.
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    // Showing a window that is already open does not bring it forward, hence the explicit raise
    // and activation.
    window->raise();
    window->activateWindow();
}

// --- The calendar ---------------------------------------------------------

QWidget* ApplicationController::setupCalwindow()
{
    // Refreshed before the type is read, since the type decides between keeping the window and
    // rebuilding it.
    suite().refresh();
    const int type = MyCal::windowTypeInSettings(suite());
    // The window is kept while its type matches the settings. Otherwise everything below replaces
    // both calController and calWin, so a pointer to either taken before this call must not be
    // used after it.
    if (calWin && calController && calController->windowType() == type)
        return calWin;

    // Stays empty when there was no window, and the new one then keeps the geometry it was made
    // with. After a rebuild it carries over the old position and size.
    std::optional<QRect> frame;
    if (calWin) {
        frame = calWin->geometry();
        // The calendar stays open as far as everyone else knows: this close
        // is no "TovanaCalCloseNotification", whose echo would hide the new
        // window and tell the clock the calendar closed.
        calController->closeForRebuild();
    }
    // Destroys the old calendar before the new one is built. Assigning the new object directly
    // would construct it while the old one still existed.
    calController.reset();
    // The last entry calls prefsCalendar(), so building the calendar also makes the calendar
    // preferences if they are not there yet. From then on calendarPrefsWindow() is no longer null.
    const MyCalServices services{m_services.clock,       m_services.notifications, m_services.localNotifications,
                                 suite(),                m_services.addressBook,   m_services.bundle,
                                 m_services.keyboard,    m_services.desktop,       m_services.alerts,
                                 m_services.sound,       m_services.printing, prefsCalendar()};
    calController = std::make_unique<MyCal>(services);
    calWin = calController->window();
    if (frame)
        calWin->setGeometry(*frame);
    // Set while the new window is still hidden, because a change of flags would hide a visible
    // one.
    calWin->setWindowFlag(Qt::NoDropShadowWindowHint);
    return calWin;
}

void ApplicationController::orderCalendar()
{
    // What the calendar was before a rebuild decides: a new window is never
    // visible yet.
    const bool minimised = calWin && calWin->isVisible() && calWin->isMinimized();
    // At most one of the two values is true, since isShown() leaves out minimised windows. Both
    // are false when the calendar is hidden or has never been made, and that case falls through to
    // present().
    const bool shown = isShown(calWin);
    QWidget* window = setupCalwindow();
    if (minimised) {
        // Restoring waits for the next pass of the event loop. With the window as context, the
        // call is dropped should the window be destroyed before then.
        QTimer::singleShot(0, window, [window] { window->showNormal(); });
        return;
    }
    // When the type changed as well, setupCalwindow() has closed the old window and the new one
    // was never shown, so the command still ends with a hidden calendar.
    if (shown) {
        // The window says it closed, so the clock's calendar item follows.
        window->hide();
        return;
    }
    calController->setFrameAutosaveName(MyCal::frameAutosaveName);
    present(window);
}

void ApplicationController::hotKeyDown()
{
    tovana::logLine(lcApp(), u"Calendar hotkey"_s);
    // The hot key toggles: pressed while the calendar is shown, it hides it.
    orderCalendar();
}

void ApplicationController::CalOpenNotify(const Notification&)
{
    // Unlike orderCalendar() this does not hide anything. A second notification while the calendar
    // is open only brings it forward, or rebuilds it first if the type in the settings has
    // changed.
    QWidget* window = setupCalwindow();
    calController->setFrameAutosaveName(MyCal::frameAutosaveName);
    present(window);
}

// A calendar that is hidden, minimised or not made yet is left alone, so a repeated notice has no
// effect.
void ApplicationController::CalCloseNotify(const Notification&)
{
    // The calendar closed itself or the clock asks to hide it: no new
    // window, and no second notice.
    if (isShown(calWin))
        calController->hideAfterCloseNotice();
}

// --- The stopwatch --------------------------------------------------------

void ApplicationController::orderStopWatch()
{
    // stopWatch() makes the object when needed, so null here means that the object itself has no
    // window, not that it is still to be made.
    QWidget* window = stopWatch().window();
    if (!window) {
        tovana::logLine(lcApp(), u"There is no stopwatch window to show"_s);
        return;
    }
    if (isShown(window))
        window->hide();
    else
        present(window);
}

void ApplicationController::PrefsStopWatch()
{
    MyStopWatchObj& owner = stopWatch();
    // Presents the window and does not toggle it, so a stopwatch already on screen stays there. It
    // comes up before the drawer is opened.
    if (QWidget* window = owner.window())
        present(window);
    owner.windowController().OpenDrawer();
}

// --- Preference panes and the application menu ----------------------------

void ApplicationController::PrefsMenu() { prefsMenu().showPanel(); }

void ApplicationController::PrefsTimers() { prefsTimers().showPanel(); }

void ApplicationController::orderFrontWarnmeEditor()
{
    // The pane is shown before its editor is opened; both calls reach the same instance.
    prefsTimers().showPanel();
    prefsTimers().EditTimes();
}

void ApplicationController::orderFrontTitleEditor()
{
    prefsTimers().showPanel();
    prefsTimers().EditTitles();
}

void ApplicationController::PrefsFloating() { prefsFloating().showPanel(); }

void ApplicationController::PrefsCalendar() { prefsCalendar().showPanel(); }

void ApplicationController::PrefsStocks() { orderFrontStockPortfolio(); }

void ApplicationController::orderFrontStockPortfolio()
{
    TovanaStockController& editor = stockController();
    // Asked for at each call, also when the editor is already open, and before its window comes to
    // the front.
    editor.ReloadPortofioNow();
    editor.orderFrontRegardless();
}

void ApplicationController::openEditURLPrefs(const Notification& notification)
{
    tovana::logLine(lcApp(), u"name: %1"_s.arg(notification.name));
    // The name of the notification, not its contents, tells the editor what to show.
    urlEditor().showPanel(notification.name);
}

void ApplicationController::orderFrontCustomAboutPanel()
{
    aboutPanel().setShowsScroller(false);
    aboutPanel().showPanel();
}

void ApplicationController::CheckForUpdates()
{
    prefsUpdate().showPanel();
    prefsUpdate().CheckForUpdates();
}

void ApplicationController::ShowHelp()
{
    kelApplHelp(m_services.bundle, m_services.desktop, m_services.sound).ShowHelpPage(u"TovanaHelp.html"_s);
}

void ApplicationController::OnLineForum(int forum)
{
    QString base = suite().string(SupportForumKey).value_or(QString()).trimmed();
    // Covers a missing setting as well as one that holds only spaces, which the trimming above has
    // emptied.
    if (base.isEmpty())
        base = defaultSupportForum;
    // Removes all closing slashes, so an address stored with two of them and forum 5 still ends in
    // exactly "/forum/viewforum.php?f=5".
    while (base.endsWith(u'/'))
        base.chop(1);
    const QUrl address(base + u"/forum/viewforum.php?f=%1"_s.arg(forum));
    if (const tovana::Status opened = m_services.desktop.openAddress(address); !opened)
        tovana::logLine(lcApp(), u"The forum %1 does not open: %2"_s.arg(address.toString(), opened.error()));
}

void ApplicationController::OpenDataTime() { TovanaOpenPreferencesPanel(u"DateAndTime.prefPane"_s, m_services.desktop); }

void ApplicationController::SendFeedBackViaMail()
{
    kelFeedback::kelSendFeedBackViaMail(m_services.bundle.version(), processName(), m_services.clock,
                                        m_services.desktop);
}

bool ApplicationController::validateMenuItem(const QString& title)
{
    // Titles are matched as translated text, so the menu must build them from these same strings,
    // ellipsis character included; any other title is enabled. The item is disabled while its
    // window is shown, and a minimised window leaves it enabled. Checking does not make the
    // stopwatch.
    if (title == localized(u"Stop Watch Window…"_s))
        return !isShown(stopWatchWindow());
    if (title == localized(u"Calendar Window…"_s))
        return !isShown(calWin);
    return true;
}
