#pragma once

#include "CalendarNavigation.h"
#include "CalendarWindowOptions.h"
#include "MyCalServices.h"
#include "TovanaCustomWindow.h"
#include "WindowToolbar.h"

#include "print/PrintService.h"

#include <QDate>
#include <QHash>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class CalendarPopupButton;
class QMenu;
class QWidget;
class ToolbarItem;
class ToolbarItemDictionary;
class myCalView;

namespace tovana {
class SettingsDomain;
struct Notification;
} // namespace tovana

// The calendar window's controller. Making one shows nothing; window() makes
// the window on its first call, with the calendar settings of that moment
// (its type among them). The main application makes a new controller when
// the window type changes, and shows, hides and places the window itself.
//
// The window holds one month grid (myCalView) and, unless it is borderless
// (type 3), a toolbar; the grid has the context menu. The controller reads
// and writes the calendar's settings ("calSettings" and its option keys),
// lays the months out, applies the window's level and transparency, moves
// the shown months by keys, menus and toolbar, runs the double-click action,
// lists birthdays on a Shift-click and prints one, four or six months.
//
// "TovanaCalCloseNotification" (distributed, no object) is posted whenever
// the calendar stops being shown (closed, hidden, minimised), so the clock's
// calendar item stays in step, except when the main application closes the
// window to rebuild it (closeForRebuild()) or hides it in answer to that
// notice (hideAfterCloseNotice()). Once the window is made, the controller
// follows "TovanaUpdateCalNotification" (distributed and local: today moves
// on, the options are read again) and the local
// "TovanaUpdateCalChangeImageNotification".
//
// Destroying the controller removes its observers and its window. Main
// thread only; the services must outlive it.
class MyCal : public QObject, private TovanaCustomWindow::Delegate, private ToolbarDelegate {
    Q_OBJECT

public:
    static inline const QString frameAutosaveName = QStringLiteral("Tovana Cal Window");
    static inline const QString toolbarIdentifier = QStringLiteral("Tovana Cal Toolbar");
    static inline const QString stringsTable = QStringLiteral("LocalizableCal");

    explicit MyCal(const MyCalServices& services, QObject* parent = nullptr);
    ~MyCal() override;

    // The calendar window, made on the first call.
    QWidget* window();
    bool isWindowLoaded() const { return m_window != nullptr; }

    // The window type ("T" of calSettings: 0 and 1 titled, 2 titled and
    // clear, 3 borderless and clear) of the window as it was made, and of a
    // window made now from the settings.
    int windowType() const { return m_windowType; }
    static int windowTypeInSettings(const tovana::SettingsDomain& suite);

    // Closes the window without the close notice, as the main application
    // does before it replaces the window by one of a new type: the calendar
    // as such stays open.
    void closeForRebuild();
    // Hides the window without posting the close notice again: the notice
    // is what asked for it.
    void hideAfterCloseNotice();
    // The window takes the frame kept under this name, when there is one,
    // and keeps its frame there from now on (WindowFrameString).
    void setFrameAutosaveName(const QString& name);

    // Settings and layout.
    void ReadCalPrefs();
    void ReadCalOptions();
    void saveCalPrefs();
    void loadCalLayout(quint8 vertical, int layoutTag);

    // Navigation: each replaces the shown date and redraws.
    void Today();
    void YearSelected(int years); // 0: today
    void Navigate(int months);
    void NextMonth();             // six with Option held
    void PrevMonth();
    void MonthNav(int months);
    void SetMonth();              // to the month popup's month of the shown year

    // Switches: each changes its option, saves and redraws. A toolbar item
    // as sender gets the picture of the new state.
    void ToggleBirthdays(ToolbarItem* sender = nullptr);
    void ToggleImageScale();
    void ToggleImageStyle();
    void ToggleDropShadow(ToolbarItem* sender = nullptr);
    void ToggleOffsetMonth();
    void ToggleSpecialDay();
    void ToggleDayPosition(ToolbarItem* sender = nullptr);
    void myDayPosition(int position);
    void ToggleFloat();
    void SetCalLayout(int layoutTag);

    // What the window and the view pass on.
    bool keyDown(QKeyEvent& event);
    void mouseDown(QMouseEvent& event, int clickCount);

    // The notices.
    void UpdateCalChange();
    void ImageChanged(const tovana::Notification& notification);

    // The toolbar, the context menu, the birthday list and printing.
    void myAddToolBarItems();
    void myAddContextualMenu();
    void makeLayoutMenu(QMenu* menu);
    void myCustomizeToolBar();
    void showCalPrefs();
    void BirthDaySearch();
    void MyPrint();
    void printDocument() { MyPrint(); }
    void MyPrint2x2();
    void MyPrint2x3();

    // What the window shows now.
    QDate currentDate() const { return oCurDate; }
    const CalendarWindowOptions& options() const { return m_options; }
    myCalView* calendarView() const { return oCalImage; }
    WindowToolbar* toolbar() const { return m_toolbar; }
    QMenu* contextMenu() const { return m_contextMenu; }
    CalendarPopupButton* monthPopup() const { return oMenuMonth.get(); }
    CalendarPopupButton* layoutPopup() const { return oLayoutMonth.get(); }
    bool isPrinting() const { return m_printing; }

private:
    struct LayoutEntry {
        int months;
        int tag;
    };
    static const QList<LayoutEntry>& layoutEntries();

    // TovanaCustomWindow::Delegate
    bool windowKeyDown(QKeyEvent& event) override { return keyDown(event); }
    void windowMouseDown(QMouseEvent& event, int clickCount) override { mouseDown(event, clickCount); }
    void windowDidResize() override;
    void windowDidStopShowing() override;

    // ToolbarDelegate
    QStringList toolbarDefaultItemIdentifiers() const override;
    QStringList toolbarAllowedItemIdentifiers() const override;
    ToolbarItem* toolbarItemForIdentifier(const QString& identifier, QObject* parent) override;
    void toolbarWillAddItem(ToolbarItem& item) override;
    bool validateToolbarItem(const ToolbarItem& item) const override;

    bool eventFilter(QObject* watched, QEvent* event) override;

    void awakeFromNib();
    void makePopups();
    void observeNotices();
    // The shown date becomes date: the month popup, the view, a redraw.
    void showDate(const QDate& date);
    void redisplay();
    void reloadFonts();
    QString L(const QString& key) const;
    QIcon toolbarImage(const QString& name) const;
    void setSenderImage(ToolbarItem* sender, const QString& name) const;
    void runDoubleClickAction();
    void printMonths(int across, int down);
    void pageLayoutDidEnd(bool accepted);
    void printOperationDidRun(tovana::PrintService::Outcome outcome);
    void restorePrintCounts();
    void keepFrame();

    MyCalServices m_services;
    int m_windowType = 0;

    QStringList MonthStrings;
    // Last single click, in view coordinates.
    QPointF p{-1.0, -1.0};
    // The view's title format and month counts from before a print.
    int oldFlags = 3;
    std::optional<CalendarNavigation::MonthCounts> m_countsBeforePrint;
    bool m_printing = false;
    CalendarWindowOptions m_options;
    QDate oCurDate;

    std::unique_ptr<TovanaCustomWindow> m_window;
    myCalView* oCalImage = nullptr;
    // The popups and the day position menu belong to the controller; the
    // toolbar only shows them.
    std::unique_ptr<CalendarPopupButton> oMenuMonth;
    std::unique_ptr<CalendarPopupButton> oLayoutMonth;
    std::unique_ptr<QMenu> m_dayPositionMenu;
    ToolbarItemDictionary* toolbarItems = nullptr;
    QHash<QString, std::function<void(ToolbarItem*)>> m_itemActions;
    WindowToolbar* m_toolbar = nullptr;
    QMenu* m_contextMenu = nullptr;
    QString m_frameAutosaveName;
    // No close notice while this holds: a rebuild, the answer to the notice
    // itself, the controller going.
    bool m_quiet = false;
};
