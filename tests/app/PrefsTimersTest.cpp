// The alarms pane driven as the user drives it: the recurring alarms file
// after each change, what is refused, what goes to the clock, and the
// alarm options in the suite domain.

#include "AlarmsPaneSupport.h"

#include "AlarmRecord.h"
#include "DeletableTableView.h"
#include "TovanaNotifications.h"
#include "prefs/RecurringAlarmsTable.h"

#include "LogCapture.h"
#include "TestSupport.h"

#include "kelDragFileTextField.h"
#include "kelPaths.h"
#include "settings/SettingsDomain.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Used in two ways: without user info it tells the clock to read the alarms file again, and with
// user info it hands over the record of an alarm that rings once.
const QString warnmeAtdate = u"Tovana-WarnmeAtdateNotification"_s;
const QString loadTimerOptions = u"com.pelorin.tovana.LoadTimerOptions"_s;
// Expected dates name this zone explicitly and do not lean on the local zone of the process.
const QTimeZone berlin("Europe/Berlin");

// Combines the test fixture with the pane's own support class and holds clock, time zone and
// locale fixed, so that words such as "tomorrow" and the texts shown for times come out the same
// on any machine.
class PrefsTimers : public ::testing::Test, public AlarmsPane {
protected:
    void SetUp() override
    {
        // Wednesday 10 June 2026, 09:00 in Berlin.
        clock.setNow(QDateTime(QDate(2026, 6, 10), QTime(9, 0), berlin));
        locale.set("LC_ALL", "C.UTF-8");
    }

    // Adds an alarm of type at the typed time.
    void add(int type, const QString& time)
    {
        // The type is picked by the data of its item and not by its position. Nothing is waited
        // for after the click, so tests that look at announcements call drain() first.
        chooseData(window().Repeat, type);
        window().WarnmeAtTime->setText(time);
        window().addButton->click();
    }
    // A file that cannot be read gives an empty list just as one without alarms does; tests that
    // must tell the two apart ask whether the file exists.
    QList<AlarmRecord> fileOnDisk() const { return readRecurringAlarms().value_or(QList<AlarmRecord>()); }
    // The file's alarms by their times of day in Berlin, "07:00".
    QStringList timesOnDisk() const
    {
        // The order is that of the file, unsorted, which is how the tests see the effect of a
        // drag.
        QStringList times;
        for (const AlarmRecord& record : fileOnDisk())
            times << alarmFireDate(record).toTimeZone(berlin).toString(u"HH:mm"_s);
        return times;
    }
    qsizetype reloadsPosted() const
    {
        qsizetype count = 0;
        // Announcements with user info carry an alarm that rings once and are not counted, as they
        // do not follow a write of the file.
        for (const tovana::Notification& n : postsOf(warnmeAtdate))
            count += n.userInfo.isValid() ? 0 : 1;
        return count;
    }

    // Typed times are read as local ones, so Berlin has to be the local zone for "7:00" to come
    // back as "07:00" from timesOnDisk().
    tovana::test::ScopedTimeZone zone{"Europe/Berlin"};
    tovana::test::ScopedEnvironment locale;
};

TEST_F(PrefsTimers, TheFileFollowsEveryAddDeleteAndTheSaveAfterADrag)
{
    for (const QString& time : {u"7:00"_s, u"8:00"_s, u"9:00 pm"_s, u"22:00"_s})
        add(AlarmRepeat::Daily, time);
    EXPECT_EQ(timesOnDisk(), (QStringList{u"07:00"_s, u"08:00"_s, u"21:00"_s, u"22:00"_s}));
    EXPECT_EQ(window().WarnmeAtTime->text(), u"10:00:00PM"_s) << "the time as it was read";
    drain();
    EXPECT_EQ(reloadsPosted(), 4) << "every write tells the clock";
    const AlarmRecord first = fileOnDisk().value(0);
    // A daily alarm is stored with all seven days listed, 0 to 6.
    EXPECT_EQ(alarmText(first, AlarmKey::Days), u"0,1,2,3,4,5,6"_s);
    EXPECT_EQ(alarmInt(first, AlarmKey::RepeatEventType), AlarmRepeat::Daily);

    // Row 0 dropped between rows 2 and 3 stands at index 2, on the next save.
    DeletableTableView& table = *window().oTableView;
    // The 3 is a gap between rows, counted before row 0 is taken out. Taking it out moves the rest
    // up by one, so 07:00 lands at index 2, after 08:00 and 21:00.
    pane().table().moveRowInTableView(table, 0, 3);
    EXPECT_EQ(timesOnDisk(), (QStringList{u"07:00"_s, u"08:00"_s, u"21:00"_s, u"22:00"_s})) << "a drag alone writes nothing";
    // Closing the window is what saves the new order, so it is shown first and then closed.
    window().show();
    window().close();
    drain();
    EXPECT_EQ(timesOnDisk(), (QStringList{u"08:00"_s, u"21:00"_s, u"07:00"_s, u"22:00"_s}));

    // Deleting the last row leaves nothing selected.
    table.moveSelectionTo(3);
    pane().table().deleteSelectedRowsInTableView(table);
    EXPECT_EQ(timesOnDisk(), (QStringList{u"08:00"_s, u"21:00"_s, u"07:00"_s}));
    EXPECT_TRUE(table.selectedRows().isEmpty());
    // Deleting a row in the middle selects the one that took its place.
    table.moveSelectionTo(1);
    pane().table().deleteSelectedRowsInTableView(table);
    EXPECT_EQ(timesOnDisk(), (QStringList{u"08:00"_s, u"07:00"_s}));
    EXPECT_EQ(table.selectedRows(), QList<int>{1});

    // A title edited in the table is written at once.
    ASSERT_TRUE(pane().table().setData(pane().table().index(0, 2), u"Walk"_s));
    EXPECT_EQ(alarmText(fileOnDisk().value(0), AlarmKey::TimerTitle), u"Walk"_s);
}

TEST_F(PrefsTimers, AddsThatWouldStoreNoUsableAlarmAreRefusedWithABeep)
{
    // A day or month of 0 marks a case where that field plays no part.
    const struct {
        const char* label;
        int type;
        const char* time;
        int day;
        int month;
    } refused[] = {
        {"31 June, yearly", AlarmRepeat::Yearly, "8:00", 31, 6},
        {"30 February, yearly", AlarmRepeat::Yearly, "8:00", 30, 2},
        {"an unreadable time", AlarmRepeat::Daily, "half past eight", 0, 0},
        {"31 June, once", AlarmRepeat::Once, "31 June 2026 8:00", 0, 0},
        {"no time at all", AlarmRepeat::Daily, "  ", 0, 0},
        {"a weekly alarm with no day", AlarmRepeat::OnDays, "8:00", 0, 0},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.label);
        const qsizetype beeps = sound.beeps().size();
        window().oDayOfMonth->setText(QString::number(c.day));
        // Months count from 1 in the cases and from 0 in the pop-up: June, 6, is item 5. The 0 of
        // an unused month would give -1 and is raised to 0.
        window().oMonthly->setCurrentIndex(std::max(0, c.month - 1));
        // Clears the days for all cases, since the weekly alarm is refused precisely because no
        // day is ticked.
        for (QCheckBox* box : window().oDayOfWeek)
            box->setChecked(false);
        add(c.type, QString::fromUtf8(c.time));
        EXPECT_EQ(sound.beeps().size(), beeps + 1);
        EXPECT_EQ(pane().table().rowCount(), 0);
    }
    drain();
    EXPECT_FALSE(QFileInfo::exists(RecurringAlarmsFile())) << "nothing was written";
    EXPECT_TRUE(postsOf(warnmeAtdate).isEmpty());

    // 29 February is a day.
    window().oDayOfMonth->setText(u"29"_s);
    // Item 1 is February, stored below as month 2. The clock stands in 2026, which has no 29
    // February, and the yearly alarm is accepted all the same.
    window().oMonthly->setCurrentIndex(1);
    add(AlarmRepeat::Yearly, u"8:00"_s);
    ASSERT_EQ(fileOnDisk().size(), 1);
    EXPECT_EQ(alarmInt(fileOnDisk().first(), AlarmKey::DayOfMonth), 29);
    EXPECT_EQ(alarmInt(fileOnDisk().first(), AlarmKey::Month), 2);
}

TEST_F(PrefsTimers, AnAlarmForOnceGoesToTheClockAndNotIntoTheFile)
{
    add(AlarmRepeat::Once, u"tomorrow 3:30 pm"_s);
    drain();
    const QList<tovana::Notification> sent = postsOf(warnmeAtdate);
    ASSERT_EQ(sent.size(), 1);
    const AlarmRecord record = sent.first().userInfo.toMap();
    EXPECT_EQ(alarmInt(record, AlarmKey::RepeatEventType), AlarmRepeat::Once);
    // The clock stands at 10 June, so "tomorrow" is the 11th; the day field in the window is set
    // to that day as well.
    EXPECT_EQ(alarmFireDate(record), QDateTime(QDate(2026, 6, 11), QTime(15, 30), berlin));
    EXPECT_EQ(pane().table().rowCount(), 0);
    EXPECT_FALSE(QFileInfo::exists(RecurringAlarmsFile()));
    EXPECT_EQ(window().WarnmeAtTime->text(), u"03:30:00PM"_s);
    EXPECT_EQ(window().oDayOfMonth->text(), u"11"_s);
}

TEST_F(PrefsTimers, OnlyOneWakeAlarmIsKept)
{
    add(AlarmRepeat::Wake, QString());
    ASSERT_EQ(fileOnDisk().size(), 1);
    // With no time typed, the wake alarm is given noon of the clock's current day.
    EXPECT_EQ(alarmFireDate(fileOnDisk().first()), QDateTime(QDate(2026, 6, 10), QTime(12, 0), berlin));
    add(AlarmRepeat::Wake, QString());
    EXPECT_EQ(fileOnDisk().size(), 1);
    ASSERT_EQ(alerts.open().size(), 1);
    EXPECT_EQ(alerts.open().first().alert.title, u"Already have one."_s);
}

TEST_F(PrefsTimers, AFolderThatCannotBeWrittenGivesTheAlertAndTellsNobody)
{
    add(AlarmRepeat::Daily, u"7:00"_s);
    drain();
    const qsizetype before = reloadsPosted();
    {
        // The folder is unwritable just within this block; leaving it lets the save at the end of
        // the test succeed.
        ScopedUnwritableFolder readOnly(QFileInfo(RecurringAlarmsFile()).path());
        add(AlarmRepeat::Daily, u"8:00"_s);
    }
    drain();
    // No announcement may follow a failed write, since the clock would be told to reload a file
    // that has not changed.
    EXPECT_EQ(reloadsPosted(), before);
    ASSERT_FALSE(alerts.open().isEmpty());
    const tovana::RecordingAlertPanel::Shown& shown = alerts.open().last();
    EXPECT_EQ(shown.alert.title, u"Error writing file"_s);
    EXPECT_EQ(shown.alert.message,
              u"Unable to write: %1\nreoccuring alert list not saved."_s.arg(RecurringAlarmsFile()));
    EXPECT_EQ(timesOnDisk(), QStringList{u"07:00"_s}) << "the old file stays";
    EXPECT_EQ(pane().table().rowCount(), 2) << "the new alarm stays in the table for the next save";
    // A plain save is enough to recover: the table still holds both alarms, and now both reach the
    // file.
    pane().saveDocument();
    EXPECT_EQ(timesOnDisk(), (QStringList{u"07:00"_s, u"08:00"_s}));
}

TEST_F(PrefsTimers, NoSoundIsStoredAsTheEmptyPathAndTheOptionsAreAnnounced)
{
    PrefsTimersWindow& w = window();
    choose(w.TimerPlaySound, 0);
    drain();
    EXPECT_EQ(suite().string(u"CustomSoundPath"_s), QString()) << "an absent key would ring the suite's alarm";
    EXPECT_EQ(suiteFileOnDisk().value(u"CustomSoundPath"_s), QVariant(QString()));
    ASSERT_EQ(postsOf(loadTimerOptions).size(), 1) << "no sound is announced like any other choice";
    EXPECT_FALSE(postsOf(loadTimerOptions).first().object.text().has_value());
    w.iconPopUp->setCurrentIndex(1);
    // setCurrentIndex() does not emit activated(), which Qt keeps for choices made by the user, so
    // the signal is emitted by hand.
    emit w.iconPopUp->activated(1);
    drain();
    EXPECT_EQ(suite().integer(u"alarmIconIndex"_s), 1);
    EXPECT_EQ(postsOf(loadTimerOptions).size(), 2);

    // The open box off empties the path, and it is no longer stored.
    w.TimerOpenThisPath->setText(u"/home/me/notes.txt"_s);
    // Stands in for a file dropped on the field. The text is set beforehand because the signal
    // passes the field and not the path.
    emit w.TimerOpenThisPath->addressDropped(w.TimerOpenThisPath);
    EXPECT_TRUE(w.TimerOpenThis->isChecked());
    EXPECT_EQ(suite().string(u"TimerOpenThisPath"_s), u"/home/me/notes.txt"_s);
    w.TimerOpenThis->click();
    EXPECT_FALSE(suite().contains(u"TimerOpenThisPath"_s));
}

// The clock's sound menu (or another pane) announces a change while the user
// types a message: the reload keeps what is being typed.
TEST_F(PrefsTimers, AReloadKeepsTheMessageBeingTyped)
{
    PrefsTimersWindow& w = window();
    w.TDialogText->setText(u"Call "_s);
    // Has to follow setText(), which resets the modified flag; the flag is what marks the text as
    // being typed.
    w.TDialogText->setModified(true);
    suite().setValue(u"TimerPlaySoundxTimes"_s, 3);
    // The value must be on disk before the announcement goes out, as it would be if another
    // process had made the change.
    ASSERT_TRUE(suite().synchronise());
    ASSERT_TRUE(notifications->post(loadTimerOptions));
    drain();
    EXPECT_EQ(w.TDialogText->text(), u"Call "_s);
    EXPECT_EQ(w.TimerPlayTimes->currentIndex(), 3) << "the rest is reloaded";
    // The reload also saves the unfinished message, so the domain and the field agree afterwards.
    EXPECT_EQ(suite().string(u"TimerMessages"_s), u"Call "_s);
}

TEST_F(PrefsTimers, SelectingARowShowsItInTheEditorAndAShortRecordDoesNotCrash)
{
    // The first record mixes good and awkward values: a space within the list of days, a time held
    // in UTC (06:15 in Berlin in January is 05:15 there) and month 44. The second has no keys at
    // all.
    QVariantList entries;
    entries << QVariantMap{{AlarmKey::RepeatEventType, AlarmRepeat::OnDays},
                           {AlarmKey::warnmeat, QDateTime(QDate(2026, 1, 5), QTime(6, 15), berlin).toUTC()},
                           {AlarmKey::Days, u"1, 3"_s},
                           {AlarmKey::TimerTitle, u"Gym"_s},
                           {AlarmKey::Month, 44}};
    entries << QVariantMap{};
    // Written before pane() is first called, so that the pane finds both records when it loads.
    ASSERT_TRUE(writeRecurringAlarms({entries.at(0).toMap(), entries.at(1).toMap()}, clock));
    pane();
    EXPECT_EQ(window().TTitleDialog->currentText(), u"Tovana Warning…"_s) << "no stored title: the second item";
    ASSERT_EQ(pane().table().rowCount(), 2);
    // The values are discarded: asking all six columns of the empty record for data just has to
    // come back without a crash.
    for (int column = 0; column < 6; ++column)
        pane().table().data(pane().table().index(1, column));
    window().oTableView->moveSelectionTo(0);
    EXPECT_EQ(window().Repeat->currentData().toInt(), AlarmRepeat::OnDays);
    EXPECT_TRUE(window().oDayOfWeek.at(1)->isChecked());
    EXPECT_TRUE(window().oDayOfWeek.at(3)->isChecked());
    EXPECT_FALSE(window().oDayOfWeek.at(2)->isChecked());
    EXPECT_EQ(window().oMonthly->currentIndex(), 0) << "a month out of range shows January";
    EXPECT_EQ(window().TTitleDialog->currentText(), u"Gym"_s) << "a title the list lacks is put in";
    EXPECT_EQ(window().WarnmeAtTime->text(), u"06:15:00AM"_s);
    // Moving on to the empty record must also replace "Gym" by the default title, or the editor
    // would show the text of the row before.
    window().oTableView->moveSelectionTo(1);
    EXPECT_EQ(window().TTitleDialog->currentText(), u"Tovana Warning…"_s);
}

} // namespace
