#pragma once

#include "ToDoOutlineModel.h"
#include "ToDoPrefs.h"
#include "ToDoServices.h"

#include "WindowToolbar.h"

#include "bundle/Bundle.h"
#include "input/KeyTranslation.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class DeletableOutlineView;
class QAction;
class QMenu;
class QSplitter;
class QToolButton;
class ToolbarItemDictionary;
class ToDoCalendarActions;
class ToDoDocument;
class ToDoDrawer;
class ToDoRequests;
class VeskMenu;
class myCalView;
class todoWinController;
namespace tovana {
class WindowFader;
}

// The to-do window: a panel that takes the keyboard, whose command keys
// (Command is Ctrl here) go to the widget with the focus when it has the
// command (Ctrl-C copy, Ctrl-V paste, Ctrl-X cut, Ctrl-D duplicate, Ctrl-A
// select all, Ctrl-O open, Ctrl-, preferences); other keys that no widget
// took are the calendar pane's. Closing it only hides it.
class TovanaTodoCustomWindow : public QWidget {
    Q_OBJECT

public:
    explicit TovanaTodoCustomWindow(todoWinController& controller);

    // Routes a command key to the focus widget; false when it has no such
    // command (or the key is none), for the standard handling.
    bool routeCommandKey(const tovana::TranslatedKey& key);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    todoWinController& m_controller;
};

// The controller of the to-do window: the outline's commands, the details
// drawer, the columns and sorting, the option menus, the calendar pane, the
// toolbar, printing and the fades. It is made with the extra and lives as
// long as it; the window is hidden, never destroyed, and the list is loaded
// the first time the window comes up.
//
// The window's options are the four settings of ToDoPrefs; every change of
// them through the menus is written at once. Main thread only.
class todoWinController : public QObject, private ToolbarDelegate {
    Q_OBJECT

public:
    static inline const QString toolbarIdentifier = QStringLiteral("To do ToolBar");
    // The window's frame is kept in the server's own settings under this name.
    static inline const QString frameAutosaveName = QStringLiteral("Tovana To Do");
    // Menu-item tags of the options popup's submenus.
    static constexpr int iconMenuTag = -5;
    static constexpr int calendarMenuTag = -6;
    // The opacity of the window while shown, and its fades: 30 steps of 15 ms.
    static constexpr double shownOpacity = 0.85;
    static constexpr int fadeSteps = 30;
    static constexpr int fadeStepMs = 15;

    todoWinController(ToDoServices& services, const tovana::Bundle& bundle, QObject* parent = nullptr);
    ~todoWinController() override;

    TovanaTodoCustomWindow* window() const { return m_window; }
    DeletableOutlineView* outlineView() const { return m_outline; }
    ToDoOutlineModel& model() const { return *m_model; }
    ToDoDocument& document() const { return *m_document; }
    ToDoDrawer* drawer() const { return m_drawer; }
    myCalView* calView() const { return m_calView; }
    ToDoCalendarActions& calendarActions() const { return *m_calendar; }
    QSplitter* splitter() const { return m_splitter; }
    WindowToolbar* toolbar() const { return m_toolbar; }
    QMenu* PrefsMenu() const { return m_prefsMenu; }
    QMenu* iconMenu() const { return m_iconMenu; }
    // The toolbar's placed item of that identifier ("Delete", "Add",
    // "Details", ...), or null.
    ToolbarItem* toolbarItem(const QString& identifier) const;

    const ToDoPrefs& prefs() const { return m_prefs; }
    int PrefsFlag() const { return m_prefs.PrefsFlag; }
    void updatePrefs(int flags);
    void loadPrefs();
    void WritePrefs();
    void setVeskExtra(VeskMenu* extra) { m_extra = extra; }

    // Showing and hiding.
    void fadeInWindow();
    void fadeOutWindow();
    // A close asked for by the bar item or the window's close button: a
    // changed list is saved first and the window stays; otherwise it fades out.
    void performClose();
    bool windowShouldClose();
    void doFirstLoadIfNeeded();
    void windowDidResignKey();
    void windowWillUnload();
    // A sheet (an alert, a dialog) is up on the window: no hiding meanwhile.
    void windowWillBeginSheet();
    void windowDidEndSheet();

    // The outline's commands.
    void addLeaf();
    void enterEdit();
    // Asks first ("Delete selected item(s)").
    void deleteSelections();
    // Without asking.
    void deleteSelection();
    void copy();
    void cut();
    void paste();
    void duplicate();
    QList<TreeNodePtr> selectedNodes() const;

    // The details drawer.
    void toggleDrawer();
    void setDrawerOpen(bool open);
    bool drawerOpen() const;
    void outlineViewSelectionDidChange();
    void EditDrawer(ToDoOutlineModel::DrawerField field, const QVariant& value);
    void testURL(const QString& text);

    // Columns and sorting.
    void setupColumns();
    void HideShowColumns(int tag);
    void didClickTableColumn(const QString& identifier);
    void sortData(int tag);
    void doSortNow();
    // The option menus.
    void switchICON(int tag);
    void showPreferences(int tag);
    void validateMenu(QMenu& menu);
    bool deleteEnabled() const;

    // The calendar pane.
    void Today();
    void nextMonth();
    void prevMonth();
    // A key no widget took; false when it is not a calendar key.
    bool calendarKeyDown(const tovana::TranslatedKey& key);
    // The divider between the outline and the pane, as a drag would move it.
    void moveDivider(int position);
    int dividerPosition() const;
    void splitViewDidResizeSubviews();

    // Printing: page setup, then the window's content (the outline alone
    // with Option held).
    void printDocument();
    void paintPage(QPainter& painter, const QRectF& printable, bool outlineOnly);

    void TovanaHelp();
    void TovanaCalculator();

private:
    void buildWindow();
    void placeUnderTheBar();
    void restoreFrame();
    void keepFrame();
    void setupMenus();
    QMenu* MakeICONMenu();
    void SetupToolBarItems();
    void validateToolbar();
    // The toolbar's delegate.
    QStringList toolbarDefaultItemIdentifiers() const override;
    QStringList toolbarAllowedItemIdentifiers() const override;
    ToolbarItem* toolbarItemForIdentifier(const QString& identifier, QObject* parent) override;
    void toolbarWillAddItem(ToolbarItem& item) override;
    bool validateToolbarItem(const ToolbarItem& item) const override;
    void showColumnHeaders(bool shown);
    void beep();

    ToDoServices& m_services;
    tovana::Bundle m_bundle;
    ToDoPrefs m_prefs;
    QPointer<VeskMenu> m_extra;
    QImage m_icons[ToDoIcons::count];

    ToDoDocument* m_document;               // child
    ToDoOutlineModel* m_model;              // child
    ToDoRequests* m_requests;               // child
    TovanaTodoCustomWindow* m_window;       // owned (top level)
    tovana::WindowFader* m_fader = nullptr; // child
    DeletableOutlineView* m_outline = nullptr;
    ToDoDrawer* m_drawer = nullptr;
    myCalView* m_calView = nullptr;
    ToDoCalendarActions* m_calendar = nullptr;
    QSplitter* m_splitter = nullptr;
    WindowToolbar* m_toolbar = nullptr;
    ToolbarItemDictionary* m_toolbarItems = nullptr; // child: the prototypes
    QToolButton* m_prefsPopUp = nullptr;
    QMenu* m_prefsMenu = nullptr;
    QMenu* m_iconMenu = nullptr;
    QHash<QString, std::function<void()>> m_toolbarActions;
    int m_sheets = 0;
    bool m_placed = false;
};
