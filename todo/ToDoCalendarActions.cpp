/*
 * Turns menu tags and navigation commands into calls on the month view. VeskPrefOptions() changes
 * the view directly, and validateMenu() reads the same values back from it to set the ticks. The
 * background picture is the one choice also kept here: loadPrefs() fetches it, changeCalBG() shows
 * it and WritePrefs() stores it. The month commands work out a date, make it the view's current
 * date and ask for a repaint. The view and the services are held by reference, so both must
 * outlive this object.
 */
#include "ToDoCalendarActions.h"

#include "ToDoLog.h"
#include "ToDoPictures.h"
#include "ToDoPrefs.h"

#include "OptionKey.h"
#include "myCalView.h"

#include "applications/MimeDefaultApplication.h"
#include "desktop/DesktopServices.h"
#include "sound/SoundService.h"
#include "time/Clock.h"

#include <QMenu>
#include <QUrl>

using namespace Qt::StringLiterals;

ToDoCalendarActions::ToDoCalendarActions(myCalView& view, ToDoServices& services, const tovana::Bundle& bundle,
                                         QObject* parent)
    : QObject(parent), m_view(view), m_services(services), m_bundle(bundle)
{
    // The picture must be known first, because setupDefaultCalendar() ends by showing
    // m_prefsCalBG.
    loadPrefs();
    setupDefaultCalendar();
}

void ToDoCalendarActions::loadPrefs()
{
    m_prefsCalBG = ToDoPrefs::loadCalendarPicture(m_services.suiteSettings);
}

void ToDoCalendarActions::WritePrefs()
{
    ToDoPrefs::writeCalendarPicture(m_services.suiteSettings, m_prefsCalBG);
}

void ToDoCalendarActions::setupDefaultCalendar()
{
    m_view.SetDrawFrame(2);
    m_view.SetMargin(1);
    m_view.SetMarginC(3);
    m_view.SetFirstDayOfWeek(6);
    m_view.SetCntH(2);
    m_view.freeImageCache();
    m_view.LoadImage(QString());
    m_view.setAcceptDrops(false);
    m_view.SetImageStyle(6);
    changeCalBG();
}

void ToDoCalendarActions::changeCalBG()
{
    m_view.LoadSingleImage(toDoPicturePath(m_bundle, ToDoCalendarPicture::resourceName(m_prefsCalBG)));
}

void ToDoCalendarActions::VeskPrefOptions(int tag)
{
    switch (tag) {
    case 5: openCalendarProgram(); break;
    case 6:
        if (const tovana::Status opened = m_services.desktop.openAddress(QUrl(calendarLibraryAddress)); !opened)
            tovana::logLine(lcToDo(), u"calendar library not opened: %1"_s.arg(opened.error()));
        break;
    case 11: m_view.SetShowWeekNum(m_view.showWeekNum() ? 0 : 1); break;
    // Any frame other than 0 goes to 0, and 0 goes to 2, the value validateMenu() ticks.
    case 12: m_view.SetDrawFrame(m_view.drawFrameValue() == 0 ? 2 : 0); break;
    case 13: m_view.SetFirstDayOfWeek(0); break;
    case 14: m_view.SetFirstDayOfWeek(1); break;
    case 15: m_view.SetFirstDayOfWeek(6); break;
    case 16: m_view.SetCntH(1); break;
    case 17: m_view.SetCntH(2); break;
    // HorGrid() alone decides which way to switch, and both arguments change together.
    // validateMenu() ticks the item from the same value.
    case 18:
        if (m_view.HorGrid())
            m_view.SetGridLines(0, 0);
        else
            m_view.SetGridLines(1, 1);
        break;
    // The tag itself is the stored value, so these constants serve as menu tags and as the
    // preference alike.
    case ToDoCalendarPicture::none:
    case ToDoCalendarPicture::mint:
    case ToDoCalendarPicture::ladybug:
        m_prefsCalBG = tag;
        changeCalBG();
        WritePrefs();
        break;
    default: break;
    }
    // Reached for every tag, so the cases above need not repaint for themselves.
    m_view.update();
}

void ToDoCalendarActions::openCalendarProgram()
{
    // The desktop's program for calendar files, asked when chosen: nothing
    // runs while the menu is built.
    m_services.defaultApplications.find(
        u"text/calendar"_s, this, [this](tovana::Result<tovana::DesktopEntry> entry) {
            // Three things can stop the launch: no program found, no usable command line, or a
            // start that fails. Each is logged and beeps.
            if (!entry) {
                tovana::logLine(lcToDo(), u"no calendar program: %1"_s.arg(entry.error()));
                m_services.sound.systemBeep();
                return;
            }
            const tovana::Result<QStringList> arguments = tovana::launchArguments(*entry);
            if (!arguments || arguments->isEmpty()) {
                tovana::logLine(lcToDo(), u"the calendar program %1 cannot be started"_s.arg(entry->id));
                m_services.sound.systemBeep();
                return;
            }
            // The first argument is the program and the rest are its parameters. The isEmpty()
            // check above is what makes constFirst() valid.
            const tovana::Status started = m_services.desktop.startProgram(arguments->constFirst(), arguments->mid(1));
            if (!started) {
                tovana::logLine(lcToDo(), u"the calendar program did not start: %1"_s.arg(started.error()));
                m_services.sound.systemBeep();
            }
        });
}

void ToDoCalendarActions::openCalendarFile(const QString& path)
{
    tovana::logLine(lcToDo(), u"Cal to open: %1"_s.arg(path));
    // The Option key is read now, when the file is opened, not when the menu was built.
    const tovana::Status done =
        OptionDown(m_services.keyboard) ? m_services.desktop.reveal(path) : m_services.desktop.open(path);
    if (!done)
        tovana::logLine(lcToDo(), u"calendar not opened: %1"_s.arg(done.error()));
}

void ToDoCalendarActions::validateMenu(QMenu& menu) const
{
    for (QAction* action : menu.actions()) {
        bool isTag = false;
        const int tag = action->data().toInt(&isTag);
        // Items whose data is not a number, such as separators without data, stay as they are.
        if (!isTag)
            continue;
        // A negative tag on an item with a submenu gets no tick, and its enabled state is left
        // alone.
        if (tag < 0 && action->menu()) {
            action->setChecked(false);
            continue;
        }
        // Stays empty for tags without an on or off state, such as 5 and 6, so those items are not
        // made checkable. With a first day of 6, tags 13 and 14 get false and 15 gets true.
        std::optional<bool> ticked;
        switch (tag) {
        case 11: ticked = m_view.showWeekNum() != 0; break;
        case 12: ticked = m_view.drawFrameValue() == 2; break;
        case 13: ticked = m_view.firstDay() == 0; break;
        case 14: ticked = m_view.firstDay() == 1; break;
        case 15: ticked = m_view.firstDay() == 6; break;
        case 16: ticked = m_view.cntH() == 1; break;
        case 17: ticked = m_view.cntH() == 2; break;
        case 18: ticked = m_view.HorGrid() != 0; break;
        case 100:
        case 101:
        case 102: ticked = m_prefsCalBG == tag; break;
        default: break;
        }
        if (ticked) {
            action->setCheckable(true);
            action->setChecked(*ticked);
        }
        action->setEnabled(true);
    }
}

void ToDoCalendarActions::Today()
{
    m_view.SetCurDate(m_services.clock.localNow().date());
    m_view.update();
}

void ToDoCalendarActions::nextMonth()
{
    // addMonths() shortens the day to fit the month: 31 January gives 28 February (29 in a leap
    // year), and a step back from there gives 28 January.
    m_view.SetCurDate(m_view.getCurDate().addMonths(1));
    m_view.update();
}

void ToDoCalendarActions::prevMonth()
{
    m_view.SetCurDate(m_view.getCurDate().addMonths(-1));
    m_view.update();
}

void ToDoCalendarActions::sliderMonth(int months)
{
    // Counted from today rather than from the date on show, so a given value means the same month
    // however the view was moved before. 0 is today.
    const QDate date = m_services.clock.localNow().date().addMonths(months);
    tovana::debugLine(lcToDo(), u"date: %1"_s.arg(date.toString(Qt::ISODate)));
    m_view.SetCurDate(date);
    m_view.update();
}
