// The calendar window's controller: start-up, settings and layout, the
// shown date, the switches, the notices, keys and clicks. The toolbar and
// the context menu are in MyCalToolbar.cpp, printing and the birthday list
// in MyCalPrinting.cpp.

#include "MyCal.h"

#include "CalendarDoubleClick.h"
#include "CalendarLog.h"
#include "CalendarPopupButton.h"
#include "myCalView.h"

#include "OptionKey.h"
#include "ToolbarItemDictionary.h"
#include "TovanaNotifications.h"
#include "TovanaPrefs.h"
#include "WindowFrameString.h"
#include "bundle/Bundle.h"
#include "notify/DistributedNotificationCenter.h"
#include "notify/NotificationCenter.h"
#include "paths/Paths.h"
#include "settings/SettingsDomain.h"
#include "sound/SoundService.h"
#include "text/FormatText.h"
#include "time/Clock.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;
using CalendarNavigation::KeyCommand;

namespace {

// The size of a new window: as wide as its toolbar wants and room for each
// month of the layout, in about the proportions of a month, within the
// screen.
QSize windowSizeFor(const QSize& hint, const CalendarNavigation::MonthCounts& counts)
{
    // The window is at least 260 points wide per month and each month's height is three quarters
    // of its width, kept within 200 to 420. With a hint 600 wide and 3 months across, the width is
    // 780, a month is 260 wide and 195 high, and the clamp makes that 200. counts.across divides
    // here, so it must not be 0.
    const int width = std::max(hint.width(), 260 * counts.across);
    const int monthHeight = std::clamp(width / counts.across * 3 / 4, 200, 420);
    QSize size(width, hint.height() + monthHeight * counts.down);
    // boundedTo caps width and height separately, so a tall layout loses height but keeps its
    // width. With no screen attached the size stays uncapped.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 0.9);
    return size;
}

} // namespace

MyCal::MyCal(const MyCalServices& services, QObject* parent) : QObject(parent), m_services(services) {}

MyCal::~MyCal()
{
    // Set before anything is torn down: if the window reports that it stopped showing while it
    // goes, windowDidStopShowing() returns without posting the close notice.
    m_quiet = true;
    // The registered callbacks capture this, so both centres must let go of them before the
    // members they use are destroyed.
    m_services.notifications.removeObserver(this);
    m_services.localNotifications.removeObserver(this);
    // The window first: its toolbar hands the popups back before they go.
    m_window.reset();
}

int MyCal::windowTypeInSettings(const tovana::SettingsDomain& suite)
{
    // Reads the settings at the moment of the call, so the result can differ from m_windowType,
    // which keeps the type the window was made with. Comparing the two tells whether a rebuild is
    // due.
    return CalendarWindowOptions::read(suite).packed.windowType;
}

QString MyCal::L(const QString& key) const
{
    return m_services.bundle.localizedString(key, {}, stringsTable);
}

QWidget* MyCal::window()
{
    if (m_window)
        return m_window.get();
    // The settings are refreshed before the type is read, because the type is fixed when the
    // window is constructed and a stale value would last for the window's lifetime.
    m_services.suite.refresh();
    m_windowType = windowTypeInSettings(m_services.suite);
    m_window = std::make_unique<TovanaCustomWindow>(m_windowType, m_services.keyboard);
    // From here the window can call back although the view does not exist yet, which is why
    // windowDidResize() tests oCalImage.
    m_window->setDelegate(this);
    // The view is a child of the window, which deletes it; oCalImage is only a borrowed pointer
    // and is valid as long as m_window is.
    oCalImage = new myCalView(CalendarViewServices{m_services.clock, m_services.addressBook, m_services.suite,
                                                   m_services.bundle},
                              m_window.get());
    oCalImage->setFocusPolicy(Qt::StrongFocus);
    m_window->setCentralWidget(oCalImage);
    m_window->setFocusProxy(oCalImage);
    m_window->installEventFilter(this);
    // Needs both m_window and oCalImage in place, since it reads the settings straight into the
    // view and the window.
    awakeFromNib();

    // The counts are known only now: ReadCalOptions(), run from awakeFromNib(), has put the saved
    // layout into the view.
    const CalendarNavigation::MonthCounts counts{oCalImage->cntH(), oCalImage->cntV()};
    m_window->resize(windowSizeFor(m_window->sizeHint(), counts));
    // Comes after the resize so that a kept frame replaces the computed size. For the other types
    // a frame name is not set here.
    if (m_windowType == 3)
        setFrameAutosaveName(frameAutosaveName);
    tovana::logLine(lcCalendar(), u"The calendar window of type %1 shows %2 x %3 months"_s.arg(m_windowType)
                                      .arg(counts.across)
                                      .arg(counts.down));
    return m_window.get();
}

// The order matters: the view gets its options and date first, the popups are built from that
// date, ReadCalOptions() then selects the layout in the finished popup, and the toolbar and menu
// follow. The notices come last, so an update cannot arrive at a half-built window.
void MyCal::awakeFromNib()
{
    ReadCalPrefs();
    m_window->setWindowTitle(L(u"Tovana Calendar"_s));
    oCalImage->SetDrawWindowTitleFormat(3);
    // Must be set before makePopups(), which selects the month of oCurDate; a null date has month
    // 0 and would give index -1.
    oCurDate = m_services.clock.localNow().date();
    oCalImage->SetCurDate(oCurDate);
    makePopups();
    ReadCalOptions();
    tovana::debugLine(lcCalendar(), u"MyCal:awakeFromNib  read options"_s);
    if (m_windowType != 3) {
        myAddToolBarItems();
        oLayoutMonth->selectItemWithTag(m_options.packed.layoutTag);
    }
    myAddContextualMenu();
    observeNotices();
    tovana::debugLine(lcCalendar(), u"finished awakeFromNib"_s);
}

void MyCal::makePopups()
{
    oLayoutMonth = std::make_unique<CalendarPopupButton>();
    oLayoutMonth->setFixedSize(100, 26);
    // The label shows the number of months, while the tag is what SetCalLayout() receives and the
    // settings store.
    for (const LayoutEntry& entry : layoutEntries())
        oLayoutMonth->addItem(tovana::fillFormat(L(u"%d month"_s), {entry.months}), entry.tag);
    connect(oLayoutMonth.get(), &CalendarPopupButton::itemPicked, this, [this](int tag) { SetCalLayout(tag); });

    oMenuMonth = std::make_unique<CalendarPopupButton>();
    oMenuMonth->setFixedSize(128, 26);
    const QLocale locale;
    // The names serve twice, as popup entries here and as the month name handed to the
    // double-click action. Clearing first keeps the list at twelve, with January at index 0.
    MonthStrings.clear();
    for (int month = 1; month <= 12; ++month)
        MonthStrings << locale.monthName(month, QLocale::LongFormat);
    // Tags count from 0 while QDate counts months from 1, so March has tag 2 and SetMonth() adds 1
    // to get month 3 back.
    for (int i = 0; i < 12; ++i)
        oMenuMonth->addItem(MonthStrings.at(i), i);
    oMenuMonth->selectItemAtIndex(oCurDate.month() - 1);
    connect(oMenuMonth.get(), &CalendarPopupButton::itemPicked, this, [this](int) { SetMonth(); });
}

void MyCal::observeNotices()
{
    const auto update = [this](const tovana::Notification&) { UpdateCalChange(); };
    // A failure to register with the distributed centre is logged and start-up goes on; the local
    // registration below still delivers notices from within the application.
    if (const tovana::Status observed = m_services.notifications.addObserver(this, TovanaUpdateCalNotification, update);
        !observed)
        tovana::logLine(lcCalendar(), u"The calendar does not hear the day change: %1"_s.arg(observed.error()));
    m_services.localNotifications.addObserver(this, TovanaUpdateCalNotification, update);
    m_services.localNotifications.addObserver(this, TovanaUpdateCalChangeImageNotification,
                                              [this](const tovana::Notification& n) { ImageChanged(n); });
}

// --- Settings and layout --------------------------------------------------

void MyCal::ReadCalPrefs()
{
    tovana::SettingsDomain& suite = m_services.suite;
    if (tovana::debugEnabled())
        tovana::debugLine(lcCalendar(), u"cal loaded: %1"_s.arg(suite.string(CalendarSettings::key).value_or(QString())));
    m_options = CalendarWindowOptions::read(suite, m_options.packed);
    // A reference into m_options, so a corrected value is also what the next saveCalPrefs()
    // writes. The finite test is needed because NaN passes both comparisons unnoticed. 1.0 is
    // accepted, 0.0 and 1.2 become 0.95.
    float& transparency = m_options.packed.opacity;
    if (!std::isfinite(transparency) || transparency <= 0.0f || transparency > 1.0f) {
        tovana::logLine(lcCalendar(), u"The calendar's transparency %1 is not one a window can show; it shows 0.95"_s
                                          .arg(double(transparency)));
        transparency = 0.95f;
    }

    myCalView& view = *oCalImage;
    view.SetGridLines(m_options.packed.horizontalGrid, m_options.packed.verticalGrid);
    view.SetBirthday(m_options.showAddressBDays);
    view.SetSpecialDay(m_options.specialDays);
    view.SetImageScaleType(m_options.viewImageScaleType);
    view.SetImageStyle(m_options.pictureStyle);
    view.SetDropShadow(m_options.dropShadow);
    view.SethPosDay(m_options.dayPosition);
    view.SetMargin(m_options.marginImage);
    view.SetMarginC(m_options.marginCalendar);
    view.SetDrawFrame(m_options.drawFrame);
    view.SetShowWeekNum(m_options.packed.weekNumbers);
    view.SetFirstDayOfWeek(m_options.packed.firstWeekday);
    view.SetDrawWindowTitleFormat(3);

    // The picture's path is read under its own key. Without a path the cached picture is dropped,
    // so one removed in the settings does not stay on show.
    const QString path = CopyAppPrefString(CalendarWindowOptions::backgroundPathKey, suite).value_or(QString());
    if (!path.isEmpty())
        view.LoadImage(tovana::Paths::resolveSymlinks(path));
    else
        view.freeImageCache();
    tovana::debugLine(lcCalendar(), u"MyCal:ReadCalPrefs aPath=%1"_s.arg(path));
}

// Brings view and window fully in line with the stored settings: options first, then the layout
// built from them, then fonts, date and colours, and last the window's level and opacity. It needs
// the window and the view to exist. oCurDate is handed on unchanged, so rereading does not move
// the shown month.
void MyCal::ReadCalOptions()
{
    m_services.suite.synchronise();
    ReadCalPrefs();
    tovana::debugLine(lcCalendar(), u"MyCal:ReadCalOptions 1"_s);
    // Only the low byte of the vertical field counts, and loadCalLayout() merely asks whether it
    // is nonzero: 1 means vertical, 256 is masked to 0 and does not.
    loadCalLayout(quint8(m_options.packed.vertical & 0xff), m_options.packed.layoutTag);
    tovana::debugLine(lcCalendar(), u"MyCal:ReadCalOptions 2"_s);
    oCalImage->LoadYearMonthFont();
    oCalImage->LoadDayFont();
    oCalImage->LoadLabelFont();
    oCalImage->LoadDayOfWeekFont();
    oCalImage->SetCurDate(oCurDate);
    oCalImage->ReadCalColors();
    m_window->setLevel(m_options.packed.windowLevel);
    m_window->setWindowOpacity(m_options.packed.opacity);
}

// Hands the whole of m_options to the settings, so a switch must change its field before calling
// this.
void MyCal::saveCalPrefs()
{
    m_options.write(m_services.suite);
    tovana::debugLine(lcCalendar(), u"SaveCalOptions %1 %2 : %3"_s.arg(m_options.packed.layoutTag)
                                        .arg(m_options.packed.windowType)
                                        .arg(m_options.packed.text()));
}

void MyCal::loadCalLayout(quint8 vertical, int layoutTag)
{
    tovana::debugLine(lcCalendar(), u"loadCalLayout %1"_s.arg(oLayoutMonth ? u"popup"_s : u"(null)"_s));
    // The popup is missing until makePopups() has run; the layout itself does not depend on it.
    if (oLayoutMonth)
        oLayoutMonth->selectItemWithTag(layoutTag);
    const CalendarNavigation::MonthCounts counts = CalendarNavigation::monthCounts(layoutTag, vertical != 0);
    tovana::debugLine(lcCalendar(), u"Cal layout: %1 : %2 x %3"_s.arg(layoutTag).arg(counts.across).arg(counts.down));
    oCalImage->SetCntH(counts.across);
    oCalImage->SetCntV(counts.down);
    // A single month must be the current one. With an offset of -1 and a date in March, the only
    // month drawn would be February. The reset is made in m_options and reaches the settings with
    // the next saveCalPrefs().
    if (counts.across * counts.down == 1)
        m_options.offsetMonth = 0;
    oCalImage->SetOffsetMonth(m_options.offsetMonth);
    // A month is never squeezed below 64 points either way.
    m_window->setMinimumContentSize(QSize(64 * counts.across, 64 * counts.down));
}

// Run after a change of layout or window size. The label font is left to ReadCalOptions().
void MyCal::reloadFonts()
{
    oCalImage->LoadYearMonthFont();
    oCalImage->LoadDayFont();
    oCalImage->LoadDayOfWeekFont();
}

void MyCal::redisplay()
{
    if (oCalImage)
        oCalImage->update();
    // The items are validated again because their state can depend on the option or date that has
    // just changed.
    if (m_toolbar)
        m_toolbar->validateVisibleItems();
}

// --- The shown date -------------------------------------------------------

void MyCal::showDate(const QDate& date)
{
    // An invalid date leaves the shown one in place, but the popup and the view are still brought
    // in step and redrawn. The navigation methods come through here, so popup, view and oCurDate
    // stay in agreement.
    if (date.isValid())
        oCurDate = date;
    if (m_windowType != 3 && oMenuMonth)
        oMenuMonth->selectItemAtIndex(oCurDate.month() - 1);
    oCalImage->SetCurDate(oCurDate);
    oCalImage->update();
}

void MyCal::Today()
{
    showDate(m_services.clock.localNow().date());
}

void MyCal::YearSelected(int years)
{
    // A shift of 0 years would change nothing, so 0 is used as the request for today.
    showDate(years == 0 ? m_services.clock.localNow().date() : CalendarNavigation::yearsOn(oCurDate, years));
}

void MyCal::Navigate(int months)
{
    MonthNav(months);
}

void MyCal::NextMonth()
{
    // Option is asked of the keyboard service at the moment of the call, not taken from an event,
    // so the step of six also works when a menu or toolbar item calls this.
    MonthNav(OptionDown(m_services.keyboard) ? 6 : 1);
}

void MyCal::PrevMonth()
{
    MonthNav(OptionDown(m_services.keyboard) ? -6 : -1);
}

void MyCal::MonthNav(int months)
{
    showDate(CalendarNavigation::monthsOn(oCurDate, months));
}

void MyCal::SetMonth()
{
    // The borderless window shows no popup to pick from.
    if (m_windowType == 3 || !oMenuMonth || oMenuMonth->selectedTag() < 0)
        return;
    showDate(CalendarNavigation::monthOfYear(oCurDate, oMenuMonth->selectedTag() + 1));
}

// --- The switches ---------------------------------------------------------

void MyCal::setSenderImage(ToolbarItem* sender, const QString& name) const
{
    // The sender is null when a key triggers the switch, as in keyDown(); then no picture is
    // changed.
    if (sender)
        sender->setIcon(toolbarImage(name));
}

void MyCal::ToggleBirthdays(ToolbarItem* sender)
{
    // Flips between 0 and 1, so the field must hold one of these two values.
    m_options.showAddressBDays = 1 - m_options.showAddressBDays;
    saveCalPrefs();
    oCalImage->SetBirthday(m_options.showAddressBDays);
    setSenderImage(sender, m_options.showAddressBDays ? u"Birthday"_s : u"BirthdayX"_s);
    redisplay();
}

void MyCal::ToggleImageScale()
{
    m_options.imageScaleType = CalendarNavigation::nextImageScale(m_options.imageScaleType);
    // ReadCalPrefs() gives viewImageScaleType to the view, so it has to follow the type chosen
    // here, or the next reading of the settings could bring the old scaling back.
    m_options.viewImageScaleType = m_options.imageScaleType;
    saveCalPrefs();
    oCalImage->SetImageScaleType(m_options.imageScaleType);
    redisplay();
}

void MyCal::ToggleImageStyle()
{
    m_options.pictureStyle = CalendarNavigation::nextImageStyle(m_options.pictureStyle);
    saveCalPrefs();
    oCalImage->LoadDayFont();
    oCalImage->SetImageStyle(m_options.pictureStyle);
    if (m_options.pictureStyle == 1)
        oCalImage->SetDrawWindowTitleFormat(3);
    redisplay();
}

void MyCal::ToggleDropShadow(ToolbarItem* sender)
{
    m_options.dropShadow = CalendarNavigation::nextDropShadow(m_options.dropShadow);
    saveCalPrefs();
    oCalImage->SetDropShadow(m_options.dropShadow);
    setSenderImage(sender, m_options.dropShadow == 1 ? u"DropShadow"_s : u"DropShadowX"_s);
    redisplay();
}

void MyCal::ToggleOffsetMonth()
{
    // The number of months on show is taken from the view, since the offsets that make sense
    // depend on it.
    m_options.offsetMonth =
        CalendarNavigation::nextOffsetMonth(m_options.offsetMonth, oCalImage->cntH() * oCalImage->cntV());
    saveCalPrefs();
    oCalImage->SetOffsetMonth(m_options.offsetMonth);
    redisplay();
}

void MyCal::ToggleSpecialDay()
{
    m_options.specialDays = !m_options.specialDays;
    saveCalPrefs();
    oCalImage->SetSpecialDay(m_options.specialDays);
    redisplay();
}

void MyCal::ToggleDayPosition(ToolbarItem* sender)
{
    m_options.dayPosition = CalendarNavigation::nextDayPosition(m_options.dayPosition);
    saveCalPrefs();
    oCalImage->SethPosDay(m_options.dayPosition);
    static const QString pictures[] = {u"DayPosition"_s, u"DayPositionC"_s, u"DayPositionR"_s};
    // The array is indexed by position, 0 to 2, in the order of its entries; the bound keeps the
    // index inside the array whatever the option holds.
    setSenderImage(sender, pictures[qBound(0, m_options.dayPosition, 2)]);
    redisplay();
}

void MyCal::myDayPosition(int position)
{
    // Sets a position directly instead of stepping to the next. Values outside the range go to the
    // nearest end: -1 becomes 0 and 5 becomes 2.
    m_options.dayPosition = qBound(0, position, 2);
    saveCalPrefs();
    oCalImage->SethPosDay(m_options.dayPosition);
    redisplay();
}

void MyCal::ToggleFloat()
{
    m_options.packed.windowLevel = CalendarNavigation::rotatedLevel(m_options.packed.windowLevel);
    saveCalPrefs();
    // The level belongs to the window, not to the month grid, so no redraw is asked for here.
    m_window->setLevel(m_options.packed.windowLevel);
}

void MyCal::SetCalLayout(int layoutTag)
{
    // The settings are written only for a real change, but the layout is applied in either case,
    // so picking the current entry again lays the months out anew.
    if (layoutTag != m_options.packed.layoutTag) {
        m_options.packed.layoutTag = layoutTag;
        saveCalPrefs();
    }
    loadCalLayout(quint8(m_options.packed.vertical & 0xff), layoutTag);
    reloadFonts();
    redisplay();
}

// --- Notices --------------------------------------------------------------

void MyCal::UpdateCalChange()
{
    // Today is read from the clock at every draw; the rest comes from the
    // settings the panes have just written.
    oCalImage->freeImageCache();
    // Through ReadCalPrefs() this also loads the background picture again after its cache was
    // emptied, so a file changed under the same path is picked up.
    ReadCalOptions();
    redisplay();
}

void MyCal::ImageChanged(const tovana::Notification& notification)
{
    oCalImage->freeImageCache();
    // The notice carries the picture's path as its object. With no text or an empty one the view
    // is left without a picture. The path is not stored in m_options.
    if (const std::optional<QString> path = notification.object.text(); path && !path->isEmpty())
        oCalImage->LoadImage(tovana::Paths::resolveSymlinks(*path));
    redisplay();
}

void MyCal::windowDidStopShowing()
{
    tovana::logLine(lcCalendar(), u"Calendar window hidden"_s);
    // Set while the controller itself closes, hides or destroys the window; the notice then would
    // wrongly tell others that the user closed the calendar.
    if (m_quiet)
        return;
    if (const tovana::Status posted = m_services.notifications.post(TovanaCalCloseNotification); !posted)
        tovana::logLine(lcCalendar(), u"The calendar cannot say it closed: %1"_s.arg(posted.error()));
}

void MyCal::closeForRebuild()
{
    if (!m_window)
        return;
    // The flag covers only what the window reports before close() returns. It is put back to
    // false, not to its earlier value, so these quiet sections must not be nested. The window
    // object stays in m_window.
    m_quiet = true;
    m_window->close();
    m_quiet = false;
}

void MyCal::hideAfterCloseNotice()
{
    if (!m_window)
        return;
    m_quiet = true;
    m_window->hide();
    m_quiet = false;
}

// --- The window's frame ---------------------------------------------------

void MyCal::setFrameAutosaveName(const QString& name)
{
    // A name already in use is ignored, so calling this twice does not throw a moved window back
    // to its kept frame.
    if (!m_window || name.isEmpty() || name == m_frameAutosaveName)
        return;
    m_frameAutosaveName = name;
    const std::optional<QString> kept = m_services.suite.string(WindowFrameString::key(name));
    // When nothing is kept, or the text cannot be read as a frame, the window stays where it is;
    // the name still takes effect for later saving.
    if (const std::optional<QRect> frame = kept ? WindowFrameString::scan(*kept) : std::nullopt) {
        // Only a frame that still lies on a screen.
        for (const QScreen* screen : QGuiApplication::screens()) {
            // Any overlap with a screen's available area is enough, so a window partly off the
            // edge comes back as it was.
            if (screen->availableGeometry().intersects(*frame)) {
                m_window->setGeometry(*frame);
                break;
            }
        }
    }
}

void MyCal::keepFrame()
{
    // A hidden window's geometry is not written, so sizes set while the window is being prepared
    // do not replace the frame the user left.
    if (m_frameAutosaveName.isEmpty() || !m_window || !m_window->isVisible())
        return;
    const QScreen* screen = m_window->screen();
    m_services.suite.setValue(WindowFrameString::key(m_frameAutosaveName),
                              WindowFrameString::format(m_window->geometry(),
                                                        screen ? screen->availableGeometry() : QRect()));
}

// Only watches the window's events: the base class's answer lets each one continue to the window.
// Moves are saved here, while resizes are saved through windowDidResize().
bool MyCal::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window.get()) {
        switch (event->type()) {
        case QEvent::Move:
            keepFrame();
            break;
        case QEvent::Show:
            tovana::logLine(lcCalendar(), u"Calendar window shown"_s);
            break;
        case QEvent::ActivationChange:
            // Toolbar items work only in the key window.
            if (m_toolbar)
                m_toolbar->validateVisibleItems();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void MyCal::windowDidResize()
{
    tovana::debugLine(lcCalendar(), u"resized"_s);
    if (!oCalImage)
        return;
    reloadFonts();
    keepFrame();
}

// --- Keys and clicks ------------------------------------------------------

bool MyCal::keyDown(QKeyEvent& event)
{
    // The result tells the window whether the key was used: false passes it on, and Unsupported
    // does so after a beep. Handled commands leave the switch and end in showDate().
    const KeyCommand command = CalendarNavigation::keyCommand(event.key(), event.modifiers());
    switch (command) {
    case KeyCommand::PassOn:
        return false;
    case KeyCommand::Unsupported:
        tovana::logLine(lcCalendar(), u"function key not supported."_s);
        m_services.sound.systemBeep();
        return false;
    case KeyCommand::DayPosition:
        ToggleDayPosition();
        break;
    case KeyCommand::Birthdays:
        ToggleBirthdays();
        break;
    case KeyCommand::Level:
        ToggleFloat();
        break;
    case KeyCommand::Miniaturise:
        m_window->showMinimized();
        break;
    case KeyCommand::Hide:
        m_window->hide();
        break;
    default:
        // The commands without a case of their own move the date; today's date is passed along for
        // those that need it.
        oCurDate = CalendarNavigation::dateAfter(command, oCurDate, m_services.clock.localNow().date());
        break;
    }
    showDate(oCurDate);
    return true;
}

void MyCal::mouseDown(QMouseEvent& event, int clickCount)
{
    const Qt::KeyboardModifiers held = event.modifiers();
    if (tovana::debugEnabled()) {
        if (held.testFlag(Qt::ShiftModifier))
            tovana::debugLine(lcCalendar(), u"ShiftKeyMask"_s);
        if (held.testFlag(Qt::AltModifier))
            tovana::debugLine(lcCalendar(), u"AlternateKeyMask"_s);
        if (held.testFlag(Qt::MetaModifier))
            tovana::debugLine(lcCalendar(), u"NSCommandKeyMask"_s);
        tovana::debugLine(lcCalendar(), u"Button = %1"_s.arg(int(event.button())));
    }
    // The event's position is relative to the window, while the view resolves clicks in its own
    // coordinates. With a toolbar above the view, the two differ by the toolbar's height.
    const QPointF inView = oCalImage->mapFrom(m_window.get(), event.position());
    if (!oCalImage->rect().contains(inView.toPoint())) {
        tovana::debugLine(lcCalendar(), u"super keyDown"_s);
        return;
    }
    if (clickCount < 2) {
        // A single click records the place, and SetLastClick() gives it to the view. The
        // double-click branch records nothing and relies on the first press of the pair having
        // come through here.
        p = inView;
        tovana::debugLine(lcCalendar(), u"where=%1, %2"_s.arg(p.x(), 0, 'f', 3).arg(p.y(), 0, 'f', 3));
        oCalImage->SetLastClick(p);
        if (held.testFlag(Qt::ShiftModifier))
            BirthDaySearch();
        return;
    }
    if (held.testFlag(Qt::ShiftModifier))
        m_window->showMinimized();
    else if (held.testFlag(Qt::AltModifier))
        m_window->hide();
    // Runs after the modifiers are handled, so a Shift or Option double-click minimises or hides
    // the window and still performs the action.
    runDoubleClickAction();
}

void MyCal::runDoubleClickAction()
{
    CalendarDoubleClick::ClickedDay clicked;
    clicked.day = oCalImage->GetDayClicked();
    clicked.month = oCalImage->GetMonthClicked();
    clicked.year = oCalImage->GetYearClicked();
    // The month may be 0 when the view has no resolved click, so the range is checked before the
    // list is indexed; monthName then keeps its default. Month 3 takes entry 2.
    if (clicked.month >= 1 && clicked.month <= MonthStrings.size())
        clicked.monthName = MonthStrings.at(clicked.month - 1);
    CalendarDoubleClick::run(m_options.packed.doubleClickAction, clicked, m_services.bundle, m_services.desktop);
}
