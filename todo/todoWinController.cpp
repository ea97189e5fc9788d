/*
 * Runs the to-do panel: builds its window once, shows and hides it by fading, and turns keys,
 * clicks and menu choices into calls on the model, document, drawer and calendar pane. The panel
 * tries a key as a command first and as a calendar key later, while the outline's signals go
 * straight to the controller's methods. The option flags live in the preferences, the document and
 * the model, and are set in step. A selection change refills the drawer and rechecks the toolbar.
 * Dialogs are counted from before they show until they are answered, because losing the focus can
 * hide the window.
 */
#include "todoWinController.h"

#include "DeletableOutlineView.h"
#include "ToDoCalendarActions.h"
#include "ToDoColumns.h"
#include "ToDoDocument.h"
#include "ToDoDrawer.h"
#include "ToDoKeys.h"
#include "ToDoLog.h"
#include "ToDoPictures.h"
#include "ToDoRequests.h"
#include "ToDoSplit.h"
#include "VeskMenu.h"
#include "WindowFrameString.h"

#include "OptionKey.h"
#include "menubar/MenuExtraView.h"
#include "myCalView.h"

#include "clipboard/Clipboard.h"
#include "desktop/DesktopServices.h"
#include "dialogs/AlertPanel.h"
#include "notify/DistributedNotificationCenter.h"
#include "print/PrintService.h"
#include "settings/SettingsDomain.h"
#include "sound/SoundService.h"
#include "time/Clock.h"
#include "windows/WindowFader.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QSplitter>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The split view of the window: the divider moves as a drag would move it.
class ToDoSplitter final : public QSplitter {
public:
    using QSplitter::QSplitter;
    // moveSplitter() is protected in QSplitter, hence this subclass. Handle 1 lies between the two
    // panes; QSplitter keeps handle 0 hidden.
    void moveDivider(int position) { moveSplitter(position, 1); }
};

// The divider's position, from the top of the window's frame.
int dividerOffset(const QSplitter& splitter)
{
    // Gives the splitter's top edge in window coordinates. Adding it turns a position inside the
    // splitter into one inside the window: with the splitter 40 pixels down, 100 becomes 140.
    return splitter.mapTo(splitter.window(), QPoint(0, 0)).y();
}

} // namespace

// --- The panel --------------------------------------------------------------

TovanaTodoCustomWindow::TovanaTodoCustomWindow(todoWinController& controller)
    : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint), m_controller(controller)
{
    setObjectName(u"Tovana To Do"_s);
    setWindowTitle(u"Tovana To Do"_s);
    // Lets the panel itself hold the focus, so keys still arrive when no child widget has it.
    setFocusPolicy(Qt::StrongFocus);
}

bool TovanaTodoCustomWindow::routeCommandKey(const tovana::TranslatedKey& key)
{
    if (!(key.modifiers & tovana::KeyCombination::command) || !key.keyCode)
        return false;
    const std::optional<ToDoKeys::Command> command = ToDoKeys::commandForKeyCode(*key.keyCode);
    if (!command)
        return false;
    // The window's focus widget, whether or not the window is active.
    QWidget* focus = focusWidget() ? focusWidget() : this;
    // The command is looked up by name at run time, so a widget takes part simply by having an
    // invokable method of that name without parameters, such as a slot. When it has none, false
    // lets the key go on to the standard handling.
    const QByteArray method = ToDoKeys::methodName(*command).toLatin1();
    if (focus->metaObject()->indexOfMethod(method + "()") < 0)
        return false;
    tovana::debugLine(lcToDo(), ToDoKeys::logText(*command));
    return QMetaObject::invokeMethod(focus, method.constData());
}

bool TovanaTodoCustomWindow::event(QEvent* event)
{
    // Before the shortcuts and the focus widget's own keys, as the panel's
    // command keys are.
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Auto-repeat is left out so that holding the keys down runs a command once and not over
        // and over.
        if ((key->modifiers() & Qt::ControlModifier) && !key->isAutoRepeat()) {
            // Accepting the override makes Qt send the key as an ordinary KeyPress instead of
            // firing a matching shortcut; the command itself runs on that second event. Whether
            // the focus widget has the command is tested only then.
            if (event->type() == QEvent::ShortcutOverride) {
                const tovana::TranslatedKey translated = tovana::translateKey(*key);
                if (translated.keyCode && ToDoKeys::commandForKeyCode(*translated.keyCode)) {
                    event->accept();
                    return true;
                }
            } else if (routeCommandKey(tovana::translateKey(*key))) {
                return true;
            }
        }
    }
    return QWidget::event(event);
}

void TovanaTodoCustomWindow::keyPressEvent(QKeyEvent* event)
{
    const tovana::TranslatedKey key = tovana::translateKey(*event);
    // Returning here leaves the event accepted. The base class, called for the keys not taken,
    // ignores it.
    if (m_controller.calendarKeyDown(key))
        return;
    tovana::debugLine(lcToDo(), u"key pressed:%1 - Modifiers: %2"_s.arg(int(key.character())).arg(key.modifiers));
    if (key.functionKey)
        tovana::debugLine(lcToDo(), u"To Do function key not supported."_s);
    QWidget::keyPressEvent(event);
}

void TovanaTodoCustomWindow::closeEvent(QCloseEvent* event)
{
    // The window is never destroyed: a close fades it out.
    event->ignore();
    m_controller.performClose();
}

void TovanaTodoCustomWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange) {
        // The toolbar's items work only while the window is key.
        if (WindowToolbar* toolbar = m_controller.toolbar())
            toolbar->validateVisibleItems();
        if (!isActiveWindow())
            m_controller.windowDidResignKey();
    }
    QWidget::changeEvent(event);
}

void TovanaTodoCustomWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_controller.splitViewDidResizeSubviews();
}

// --- The controller ---------------------------------------------------------

todoWinController::todoWinController(ToDoServices& services, const tovana::Bundle& bundle, QObject* parent)
    : QObject(parent),
      m_services(services),
      m_bundle(bundle),
      m_document(new ToDoDocument(services, this)),
      m_model(new ToDoOutlineModel(*m_document, services.clock, this)),
      m_requests(new ToDoRequests(services, bundle.bundlePath(), this)),
      m_window(new TovanaTodoCustomWindow(*this))
{
    // Comes before buildWindow(), which reads the flags for the root decoration, the columns and
    // the headers. It touches no widget, so it can run this early.
    loadPrefs();
    for (int i = 0; i < ToDoIcons::count; ++i)
        m_icons[i] = loadToDoPicture(m_bundle, ToDoIcons::resourceName(i));
    m_model->setGroupIcon(m_icons[ToDoIcons::calendarIcon]);
    m_fader = new tovana::WindowFader(*m_window, services.clock, this);
    buildWindow();

    // The observer is registered under this object, which is also how the destructor removes it. A
    // failure is logged and the window stays usable, as fadeInWindow() can be called directly too.
    if (const tovana::Status observed = services.notifications.addObserver(
            this, VeskMenu::showNotification, [this](const tovana::Notification&) { fadeInWindow(); });
        !observed)
        tovana::logLine(lcToDo(), u"TovanaShowTodoNotification not observed: %1"_s.arg(observed.error()));
    connect(m_model, &ToDoOutlineModel::refused, this, &todoWinController::beep);
    // An edit can alter the item whose details are on display, so the drawer is refilled, but only
    // when the changed node is the selected one.
    connect(m_model, &ToDoOutlineModel::nodeChanged, this, [this](TreeNode* node) {
        if (m_outline->selectedItem().get() == node)
            outlineViewSelectionDidChange();
    });
    // After a load the last top-level node is opened. The count is tested first because an empty
    // tree has no last child. The drawer is then refilled, since the earlier selection may be
    // gone.
    connect(m_document, &ToDoDocument::treeReloaded, this, [this] {
        if (m_document->treeData()->numberOfChildren() > 0)
            m_outline->expand(m_model->indexFor(m_document->treeData()->lastChild().get()));
        outlineViewSelectionDidChange();
    });
    connect(m_document, &ToDoDocument::windowTitleChanged, m_window, &QWidget::setWindowTitle);
}

todoWinController::~todoWinController()
{
    // The window has no parent, so it must be deleted here. At this point the model shown by the
    // outline, the document and the fader still exist; QObject deletes those children after this
    // body has run.
    m_services.notifications.removeObserver(this);
    delete m_window;
}

void todoWinController::loadPrefs()
{
    m_prefs = ToDoPrefs::loadPrefs(m_services.suiteSettings);
    m_document->setPrefsFlag(m_prefs.PrefsFlag);
    m_document->setSortType(m_prefs.sortType);
    m_model->setPrefsFlag(m_prefs.PrefsFlag);
}

void todoWinController::WritePrefs()
{
    // Column clicks and the sort menu set the sort type in the document, so it is fetched back
    // from there before writing.
    m_prefs.sortType = m_document->sortType();
    m_prefs.WritePrefs(m_services.suiteSettings);
}

void todoWinController::updatePrefs(int flags)
{
    // The argument replaces the whole set of flags, so a caller must pass the bits to be kept
    // along with the one being changed.
    m_prefs.PrefsFlag = flags;
    m_document->setPrefsFlag(flags);
    m_model->setPrefsFlag(flags);
    m_outline->setRootIsDecorated(flags & ToDoFlags::groupByCalendar);
    WritePrefs();
}

void todoWinController::buildWindow()
{
    m_document->setWindow(m_window);
    auto* layout = new QVBoxLayout(m_window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_toolbar = new WindowToolbar(toolbarIdentifier, *this, m_window);
    m_toolbar->setIconSize(QSize(24, 24));
    layout->addWidget(m_toolbar);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(body, 1);
    auto* splitter = new ToDoSplitter(Qt::Vertical, m_window);
    m_splitter = splitter;
    m_splitter->setChildrenCollapsible(true);
    m_outline = new DeletableOutlineView(m_splitter);
    m_outline->setObjectName(u"outlineView"_s);
    m_outline->setToDoModel(m_model);
    m_outline->setCommandKeys([this](const tovana::TranslatedKey& key) { return m_window->routeCommandKey(key); });
    m_calView = new myCalView(
        CalendarViewServices{m_services.clock, m_services.addressBook, m_services.suiteSettings, m_bundle},
        m_splitter);
    m_calView->setObjectName(u"calView"_s);
    m_calView->SetCurDate(m_services.clock.localNow().date());
    // Takes the calendar view by reference, so the view has to be made first.
    m_calendar = new ToDoCalendarActions(*m_calView, m_services, m_bundle, this);
    m_splitter->addWidget(m_outline);
    m_splitter->addWidget(m_calView);
    m_splitter->setStretchFactor(0, 3);
    m_splitter->setStretchFactor(1, 2);
    body->addWidget(m_splitter, 1);
    m_drawer = new ToDoDrawer(m_window);
    m_drawer->setFixedWidth(250);
    m_drawer->hide();
    body->addWidget(m_drawer);

    // The signal gives a position inside the splitter, while the constraint works with the
    // window's height, so the offset is added before and taken off after. With an offset of 40,
    // position 100 is checked as 140; if 160 comes back, the divider goes to 120. That move emits
    // the signal again, and the nested call moves nothing further once the constraint agrees.
    connect(m_splitter, &QSplitter::splitterMoved, this, [this, splitter](int position) {
        const int height = m_window->height();
        const int offset = dividerOffset(*m_splitter);
        const int wanted = int(ToDoSplit::constrain(position + offset, height)) - offset;
        if (wanted != position)
            splitter->moveDivider(wanted);
        splitViewDidResizeSubviews();
    });

    connect(m_outline, &DeletableOutlineView::enterEdit, this, &todoWinController::enterEdit);
    connect(m_outline, &DeletableOutlineView::addLeaf, this, &todoWinController::addLeaf);
    connect(m_outline, &DeletableOutlineView::deleteSelections, this, &todoWinController::deleteSelections);
    connect(m_outline, &DeletableOutlineView::beep, this, &todoWinController::beep);
    connect(m_outline, &DeletableOutlineView::copyRequested, this, &todoWinController::copy);
    connect(m_outline, &DeletableOutlineView::cutRequested, this, &todoWinController::cut);
    connect(m_outline, &DeletableOutlineView::pasteRequested, this, &todoWinController::paste);
    connect(m_outline, &DeletableOutlineView::duplicateRequested, this, &todoWinController::duplicate);
    // The identifier is looked up at the time of the click, because HideShowColumns() changes
    // which column a section stands for.
    connect(m_outline->header(), &QHeaderView::sectionClicked, this,
            [this](int section) { didClickTableColumn(m_model->columns().value(section)); });
    connect(m_outline->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &todoWinController::outlineViewSelectionDidChange);
    // The outline may have another selection model after a reset. The unique connection keeps one
    // that is already connected from calling the method twice per change; Qt supports that for
    // member functions but not for lambdas.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        connect(m_outline->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                &todoWinController::outlineViewSelectionDidChange, Qt::UniqueConnection);
    });
    connect(m_drawer, &ToDoDrawer::edited, this, &todoWinController::EditDrawer);
    connect(m_drawer, &ToDoDrawer::testURL, this, &todoWinController::testURL);

    m_outline->setRootIsDecorated(m_prefs.PrefsFlag & ToDoFlags::groupByCalendar);
    setupMenus();
    setupColumns();
    showColumnHeaders(m_prefs.PrefsFlag & ToDoFlags::columnHeaders);
    SetupToolBarItems();
    m_outline->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_outline, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_prefsMenu->popup(m_outline->viewport()->mapToGlobal(at)); });
    // Default size, replaced by restoreFrame() when a kept frame still meets a screen.
    m_window->resize(660, 560);
    // These are proportions more than exact heights: QSplitter spreads the room it really has by
    // their relative weight, 3 to 2 like the stretch factors.
    m_splitter->setSizes({300, 200});
    restoreFrame();
}

// --- Showing and hiding -----------------------------------------------------

void todoWinController::placeUnderTheBar()
{
    // Leaves a window alone that already has its place, whether from here, from a restored frame
    // or from keepFrame(). The item must be visible for its screen position to mean anything.
    if (m_placed || !m_extra || !m_extra->view() || !m_extra->view()->isVisible())
        return;
    // The first showing opens under the item in the bar, inside the screen.
    QWidget* item = m_extra->view();
    const QRect screen = item->screen() ? item->screen()->availableGeometry() : QRect();
    // Centres the window 2 pixels below the item. An item 40 wide at x 1000 has its middle at
    // 1020, so a window 660 wide starts at 690.
    QPoint at = item->mapToGlobal(QPoint(item->width() / 2, item->height() + 2)) - QPoint(m_window->width() / 2, 0);
    if (screen.isValid()) {
        // On a screen from 0 to 1919, a window 660 wide may start at 1259 at most, so a wanted
        // 1570 becomes 1259. The inner maximum covers a window wider than the screen: std::clamp
        // is undefined when its upper bound is below the lower one, and the left edge wins here.
        at.setX(std::clamp(at.x(), screen.left(), std::max(screen.left(), screen.right() - m_window->width())));
        at.setY(std::clamp(at.y(), screen.top(), std::max(screen.top(), screen.bottom() - m_window->height())));
    }
    m_window->move(at);
    m_placed = true;
}

void todoWinController::fadeInWindow()
{
    if (!m_window->isVisible())
        placeUnderTheBar();
    const std::chrono::milliseconds period(fadeStepMs);
    // A window already up starts from its full opacity, so it does not drop to transparent and
    // climb back. A step is 0.85 / 30, about 0.028, and 30 steps of 15 ms take about 450 ms.
    if (m_window->isVisible())
        m_fader->fadeIn(shownOpacity, shownOpacity, shownOpacity / fadeSteps, period);
    else
        m_fader->fadeIn(0, shownOpacity, shownOpacity / fadeSteps, period);
    m_window->activateWindow();
    // An empty tree counts as not yet loaded, so a list that is really empty is read again at each
    // showing.
    if (m_document->treeData()->numberOfChildren() == 0)
        doFirstLoadIfNeeded();
}

void todoWinController::restoreFrame()
{
    // With no kept text, or text that gives no frame, the default size stays and the first showing
    // places the window under the bar item.
    const std::optional<QString> kept = m_services.hostSettings.string(WindowFrameString::key(frameAutosaveName));
    const std::optional<QRect> frame = kept ? WindowFrameString::scan(*kept) : std::nullopt;
    if (!frame)
        return;
    // Only a frame that still lies on a screen.
    for (const QScreen* screen : QGuiApplication::screens()) {
        // Touching a screen is enough, so a frame partly off the edge is still restored. A frame
        // on a screen that has since been unplugged meets none and is passed over.
        if (screen->availableGeometry().intersects(*frame)) {
            m_window->setGeometry(*frame);
            m_placed = true;
            return;
        }
    }
}

void todoWinController::keepFrame()
{
    // A hidden window has nothing new to keep: fadeOutWindow() stores the frame while the window
    // is still up.
    if (!m_window->isVisible())
        return;
    const QScreen* screen = m_window->screen();
    // geometry() matches setGeometry() in restoreFrame(): both leave out the window manager's
    // border, so the window does not creep with each save and restore.
    m_services.hostSettings.setValue(
        WindowFrameString::key(frameAutosaveName),
        WindowFrameString::format(m_window->geometry(), screen ? screen->availableGeometry() : QRect()));
    m_placed = true;
}

void todoWinController::fadeOutWindow()
{
    // The order matters. The drawer closes first so that the kept width is that of the window
    // without it, and the frame is kept before the fade because keepFrame() skips a hidden window.
    setDrawerOpen(false);
    keepFrame();
    m_fader->fadeOut(shownOpacity / fadeSteps, std::chrono::milliseconds(fadeStepMs), shownOpacity);
}

void todoWinController::doFirstLoadIfNeeded()
{
    // The document fills its tree before the model is told to read it again.
    m_document->reloadCalendar();
    m_model->reload();
}

bool todoWinController::windowShouldClose()
{
    // A changed list is saved and this close is refused; the window goes on a later request, once
    // the document is no longer dirty.
    if (m_document->dirty()) {
        tovana::logLine(lcToDo(), u"windowShouldClose"_s);
        m_document->SaveCal();
        return false;
    }
    setDrawerOpen(false);
    return true;
}

void todoWinController::performClose()
{
    if (!windowShouldClose())
        return;
    // Reached only when the close goes ahead, so a refused close leaves the recent files
    // unwritten.
    m_document->recentFiles().saveRecent();
    fadeOutWindow();
}

void todoWinController::windowDidResignKey()
{
    // The preferences hold the user's choice, while the document's copy of the bit can be cleared
    // for a time, so the two are tested separately.
    if (!(m_prefs.PrefsFlag & ToDoFlags::hideWhenInactive) || !m_window->isVisible())
        return;
    // The document clears the bit while its panels and alerts are up.
    if (m_sheets > 0 || !(m_document->prefsFlag() & ToDoFlags::hideWhenInactive)) {
        tovana::logLine(lcToDo(), u"sheet on window not faded"_s);
        return;
    }
    // Goes around windowShouldClose(), so losing the focus does not save. A changed document stays
    // in memory behind the hidden window.
    fadeOutWindow();
}

void todoWinController::windowWillBeginSheet()
{
    // A count and not a flag, so that one sheet ending does not release the window while another
    // is up. Each call needs one matching windowDidEndSheet(), or the window would no longer hide
    // on losing the focus.
    ++m_sheets;
}

void todoWinController::windowDidEndSheet()
{
    // Stops at zero; a stray end would otherwise cancel out the next begin.
    if (m_sheets > 0)
        --m_sheets;
}

void todoWinController::windowWillUnload()
{
    // Same closing order as fadeOutWindow(), but without the animation: a fade under way is
    // stopped and the window hidden at once.
    setDrawerOpen(false);
    keepFrame();
    m_fader->stop();
    m_window->hide();
}

void todoWinController::beep()
{
    m_services.sound.systemBeep();
}

// --- The outline's commands ------------------------------------------------

QList<TreeNodePtr> todoWinController::selectedNodes() const
{
    return m_outline->allSelectedItems();
}

void todoWinController::addLeaf()
{
    const TreeNodePtr node = m_model->addLeaf(selectedNodes());
    if (!node)
        return;
    // Selecting comes before editing, so the drawer and the toolbar already follow the new node
    // when its name cell opens.
    m_outline->selectItems({node}, false);
    m_outline->edit(m_model->indexFor(node.get(), m_model->columnOf(ToDoColumn::name)));
}

void todoWinController::enterEdit()
{
    const QList<TreeNodePtr> selection = selectedNodes();
    if (selection.isEmpty()) {
        beep();
        return;
    }
    // A multiple selection shrinks to its first item, as one cell is edited at a time.
    m_outline->selectItems({selection.constFirst()}, false);
    m_outline->edit(m_model->indexFor(selection.constFirst().get(), m_model->columnOf(ToDoColumn::name)));
}

void todoWinController::deleteSelections()
{
    const QList<TreeNodePtr> selection = selectedNodes();
    if (selection.isEmpty())
        return;
    // Counted before the sheet appears, because the sheet may take the focus and
    // windowDidResignKey() would then hide the window beneath it.
    windowWillBeginSheet();
    m_services.alerts.showSheet({u"Delete selected item(s)"_s, u"%1 items"_s.arg(selection.size()), u"OK"_s,
                                 u"Cancel"_s, {}},
                                m_window, this, [this](tovana::AlertPanel::Answer answer) {
                                    // Runs once the sheet is answered, whatever the answer.
                                    // deleteSelection() reads the selection again, so no nodes are
                                    // held while the sheet is up.
                                    windowDidEndSheet();
                                    if (answer == tovana::AlertPanel::Answer::First)
                                        deleteSelection();
                                });
}

void todoWinController::deleteSelection()
{
    const QList<TreeNodePtr> selection = selectedNodes();
    if (selection.isEmpty())
        return;
    m_model->deleteNodes(selection);
    // Leaves nothing selected, so repeating the command does nothing instead of taking more items.
    m_outline->clearSelection();
}

void todoWinController::copy()
{
    const QList<TreeNodePtr> selection = selectedNodes();
    if (selection.isEmpty())
        return;
    // Reached only with a selection; without one the clipboard keeps what it had.
    m_services.clipboard.setText(m_model->copyNodes(selection));
}

void todoWinController::cut()
{
    // Both calls read the same selection. Unlike deleteSelections() this does not ask, as the text
    // has just gone to the clipboard.
    copy();
    deleteSelection();
}

void todoWinController::paste()
{
    const QString text = m_services.clipboard.text();
    if (text.isEmpty()) {
        beep();
        return;
    }
    // A null node means the paste added nothing to select, and the selection stays as it was.
    if (const TreeNodePtr node = m_model->pasteText(text, selectedNodes()))
        m_outline->selectItems({node}, false);
}

void todoWinController::duplicate()
{
    // Works through the clipboard, so the copied text replaces what was there.
    copy();
    paste();
}

// --- The details drawer -----------------------------------------------------

bool todoWinController::drawerOpen() const
{
    // isHidden() tells whether the drawer itself was put away. isVisible() would also be false
    // whenever the whole window is hidden.
    return !m_drawer->isHidden();
}

void todoWinController::toggleDrawer()
{
    outlineViewSelectionDidChange();
    setDrawerOpen(!drawerOpen());
}

void todoWinController::setDrawerOpen(bool open)
{
    // Without this test a repeated call would change the window's width again. One opening takes
    // 660 to 910 with the drawer's 250, and the closing takes it back.
    if (open == drawerOpen())
        return;
    // The drawer slides out beside the list: the window grows by its width
    // rather than squeezing the outline and the calendar.
    const int width = m_drawer->width() + m_window->layout()->spacing();
    m_drawer->setVisible(open);
    if (m_window->isVisible())
        m_window->resize(m_window->width() + (open ? width : -width), m_window->height());
}

void todoWinController::outlineViewSelectionDidChange()
{
    const TreeNodePtr node = m_outline->selectedItem();
    const bool follows = m_prefs.PrefsFlag & ToDoFlags::drawerFollowsSelection;
    // Filled before it may open, so it never slides out with the previous item's details. With the
    // following flag set, an empty selection closes it.
    m_drawer->show(ToDoFields::drawerContents(node.get()));
    if (follows)
        setDrawerOpen(bool(node));
    validateToolbar();
}

void todoWinController::EditDrawer(ToDoOutlineModel::DrawerField field, const QVariant& value)
{
    const TreeNodePtr node = m_outline->selectedItem();
    // An edit that arrives with nothing selected is dropped. Otherwise, when the model reports the
    // node as changed, the connection made in the constructor refills the drawer.
    if (!node)
        return;
    m_model->editDrawer(*node, field, value);
}

void todoWinController::testURL(const QString& text)
{
    const ToDoFields::AddressToOpen target = ToDoFields::addressToOpen(text);
    // Starts out as a failure, so an address of neither kind below reaches the log without a
    // branch of its own.
    tovana::Status opened = tovana::Status::failure(u"not a web, mail or file address"_s);
    if (target.kind == ToDoFields::AddressToOpen::Kind::Web)
        opened = m_services.desktop.openAddress(target.address);
    else if (target.kind == ToDoFields::AddressToOpen::Kind::File)
        opened = m_services.desktop.open(target.path);
    if (!opened)
        tovana::logLine(lcToDo(), u"error in URL: %1 (%2)"_s.arg(text, opened.error()));
}

// --- Columns and sorting ----------------------------------------------------

void todoWinController::setupColumns()
{
    const QStringList shown = m_model->columns();
    m_model->setColumns(ToDoColumn::arrange(shown, m_prefs.PrefsFlag));
    QHeaderView* header = m_outline->header();
    // The spare width belongs to the name column, which is set to stretch below; otherwise the
    // last column would stretch as well.
    header->setStretchLastSection(false);
    header->setMinimumSectionSize(16);
    for (int section = 0; section < m_model->columnCount(); ++section) {
        const ToDoColumn* column = ToDoColumn::find(m_model->columns().at(section));
        if (!column)
            continue;
        header->setSectionResizeMode(section, column->identifier == ToDoColumn::name ? QHeaderView::Stretch
                                                                                      : QHeaderView::Interactive);
        // Has no lasting effect on the name column, whose width QHeaderView works out itself in
        // stretch mode.
        header->resizeSection(section, column->width);
    }
    // Keeps the indentation and the expand arrows in the name column wherever it stands. Its index
    // depends on the columns shown, so this follows setColumns().
    m_outline->setTreePosition(m_model->columnOf(ToDoColumn::name));
    // Opens every group, including those the user had closed.
    m_outline->expandAll();
}

void todoWinController::showColumnHeaders(bool shown)
{
    m_outline->setHeaderHidden(!shown);
}

void todoWinController::HideShowColumns(int tag)
{
    const std::optional<int> bit = ToDoColumn::bitForMenuTag(tag);
    if (!bit)
        return;
    // Exclusive or flips just that bit: with bit 4, flags 5 become 1, and a second choice makes
    // them 5 again.
    m_prefs.PrefsFlag ^= *bit;
    m_document->setPrefsFlag(m_prefs.PrefsFlag);
    m_model->setPrefsFlag(m_prefs.PrefsFlag);
    setupColumns();
    WritePrefs();
}

void todoWinController::didClickTableColumn(const QString& identifier)
{
    const int sortType = ToDoColumn::sortCodeForColumn(identifier);
    tovana::debugLine(lcToDo(), u"click on column %1 sort:%2"_s.arg(identifier).arg(sortType));
    m_document->setSortType(sortType);
    doSortNow();
}

void todoWinController::sortData(int tag)
{
    tovana::debugLine(lcToDo(), u"sender = sort menu - %1"_s.arg(tag));
    m_document->setSortType(tag);
    doSortNow();
}

void todoWinController::doSortNow()
{
    // Kept as nodes and not as rows, since sorting moves the rows; the same items are selected
    // again afterwards.
    const QList<TreeNodePtr> selection = selectedNodes();
    const int sortType = m_document->sortType();
    // Sort type 0 means no sorting, and the rows stay in their present order.
    if (sortType == 0)
        return;
    m_model->sortNow(sortType);
    m_outline->selectItems(selection, false);
}

// --- The calendar pane ------------------------------------------------------

void todoWinController::Today()
{
    m_calendar->Today();
    m_window->update();
}

void todoWinController::nextMonth()
{
    m_calendar->nextMonth();
}

void todoWinController::prevMonth()
{
    m_calendar->prevMonth();
}

bool todoWinController::calendarKeyDown(const tovana::TranslatedKey& key)
{
    // The key is judged against the date on display and today's date. No result means it is not a
    // calendar key, and the panel then hands it to the base class.
    const std::optional<QDate> date =
        ToDoKeys::calendarDate(key.characterIgnoringModifiers(), m_calView->getCurDate(), m_services.clock.localNow().date());
    if (!date)
        return false;
    m_calView->SetCurDate(*date);
    m_calView->update();
    return true;
}

void todoWinController::moveDivider(int position)
{
    static_cast<ToDoSplitter*>(m_splitter)->moveDivider(position - dividerOffset(*m_splitter));
}

int todoWinController::dividerPosition() const
{
    // The outline's height is the divider's place inside the splitter. With 300 and an offset of
    // 40 this gives 340, which moveDivider() turns back into 300.
    return m_splitter->sizes().value(0) + dividerOffset(*m_splitter);
}

void todoWinController::splitViewDidResizeSubviews()
{
    // The panel's resize events lead here as well as the divider, and the pane is null until
    // buildWindow() has made it.
    if (!m_calView)
        return;
    m_calView->LoadYearMonthFont();
    m_calView->LoadDayFont();
    m_calView->LoadDayOfWeekFont();
    m_calView->LoadLabelFont();
}

// --- Printing ---------------------------------------------------------------

void todoWinController::paintPage(QPainter& painter, const QRectF& printable, bool outlineOnly)
{
    QWidget* content = outlineOnly ? static_cast<QWidget*>(m_outline) : static_cast<QWidget*>(m_window);
    const QSizeF size = content->size();
    // An empty widget has nothing to print and would make the scale divide by zero.
    if (size.isEmpty())
        return;
    // Fit the page both ways, keeping the proportions.
    const double scale = std::min({printable.width() / size.width(), printable.height() / size.height(), 1.0});
    painter.save();
    painter.translate(printable.topLeft());
    painter.scale(scale, scale);
    // Drawing the children without the background flag leaves the window's own background off the
    // paper.
    content->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.restore();
}

void todoWinController::printDocument()
{
    QPageLayout layout = m_services.print.pageLayout();
    // Must come before the margins, which are read in the layout's current unit: 16 points are
    // about 5.6 mm, not 16 mm.
    layout.setUnits(QPageLayout::Point);
    layout.setMargins(QMarginsF(16, 8, 16, 8));
    m_services.print.setPageLayout(layout);
    windowWillBeginSheet();
    m_services.print.runPageSetup(m_window, this, [this](tovana::PrintService::Outcome setup) {
        windowDidEndSheet();
        if (setup != tovana::PrintService::Outcome::Accepted)
            return;
        // The Option key is read once the page setup is accepted, not when the command was given,
        // and captured because the painting happens later.
        const bool outlineOnly = OptionDown(m_services.keyboard);
        windowWillBeginSheet();
        m_services.print.print(
            m_window, u"Tovana To Do"_s,
            [this, outlineOnly](QPainter& painter, const QRectF& printable) {
                paintPage(painter, printable, outlineOnly);
            },
            this, [this](tovana::PrintService::Outcome printed) {
                windowDidEndSheet();
                // Only these two outcomes beep; the others end quietly.
                if (printed == tovana::PrintService::Outcome::Failed ||
                    printed == tovana::PrintService::Outcome::NotShown) {
                    tovana::logLine(lcToDo(), u"print failed"_s);
                    beep();
                }
            });
    });
}

void todoWinController::TovanaHelp()
{
    m_requests->TovanaHelp();
}

void todoWinController::TovanaCalculator()
{
    m_requests->TovanaCalculator();
}
