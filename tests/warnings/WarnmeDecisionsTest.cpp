// The alarm window's decisions, each a function of its inputs: what an alarm
// asks for, when it counts as missed, how its path is opened, the header's
// text and the snoozed alarm.

#include "AlarmOpening.h"
#include "AlarmPresentation.h"
#include "WarnmeHeader.h"
#include "WarnmeSnooze.h"

#include "Environment.h"
#include "TestSupport.h"

#include "AlarmRecord.h"
#include "ApplicationLauncher.h"
#include "TovanaPrefs.h"

#include "plist/PropertyList.h"
#include "settings/SettingsDomain.h"

#include <QDir>
#include <QLocale>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;
using AlarmOpening::Way;

namespace {

// Checks the alarm window's decisions as calls that take a record, settings, a time or a path and
// return a value to compare, without a window or a running clock. The fixture supplies a settings
// domain to the reading and snoozing tests, while the other tests build their inputs in place.
// Tables of named cases carry the boundaries, and SCOPED_TRACE names the case that fails. Within a
// settings test the blocks share one domain, so a value set early still holds further down.
class WithSettings : public ::testing::Test {
protected:
    // Declared before settings because members are initialised in this order: the scoped home has
    // to be in place when the domain is looked up.
    tovana::test::ScopedXdgHome home;
    tovana::SettingsDomain& settings = tovana::SettingsDomain::named(appTovanaPrefs);
};

using AlarmPresentationRead = WithSettings;

TEST_F(AlarmPresentationRead, TakesTheRecordsFieldsAndItsTextsOnlyWhenTheyAreUsed)
{
    const QDateTime due = utc(2024, 3, 1, 7, 0);
    // TimerOpenThis is the number 1 while the other switches are booleans, so isOpenSet below also
    // shows that a number counts as yes.
    const AlarmRecord full{{u"RepeatEventType"_s, 7},         {u"warnmeat"_s, due},
                           {u"TimerShowDialog"_s, true},       {u"TSpeakAlarm"_s, false},
                           {u"TimerOpenThis"_s, 1},            {u"TimerPlaySoundxTimes"_s, 2},
                           {u"TimerTitle"_s, u"Tea"_s},        {u"TimerMessages"_s, u"is ready"_s},
                           {u"TimerOpenThisPath"_s, u"~/tea.txt"_s}, {u"CustomSoundPath"_s, u"/s/bell.aiff"_s}};
    const AlarmPresentation alarm = AlarmPresentation::read(full, settings);
    EXPECT_TRUE(alarm.fromRecord);
    EXPECT_EQ(alarm.kind, 7);
    EXPECT_TRUE(alarm.isSet);
    EXPECT_FALSE(alarm.speakAlarm);
    EXPECT_TRUE(alarm.isOpenSet);
    EXPECT_EQ(alarm.fireDate, due);
    EXPECT_EQ(alarm.cntSound, 2);
    EXPECT_EQ(alarm.soundPath, u"/s/bell.aiff"_s);
    EXPECT_EQ(alarm.title, u"Tea"_s);
    EXPECT_EQ(alarm.message, u"is ready"_s);
    EXPECT_EQ(alarm.openPath, u"~/tea.txt"_s);

    // Neither shown nor spoken: no texts; not opening: no path.
    AlarmRecord quiet = full;
    // TSpeakAlarm is already false in the copied record, so this one change takes away the last
    // use for the title and the message.
    quiet.insert(u"TimerShowDialog"_s, false);
    quiet.insert(u"TimerOpenThis"_s, false);
    const AlarmPresentation silent = AlarmPresentation::read(quiet, settings);
    EXPECT_EQ(silent.title, std::nullopt);
    EXPECT_EQ(silent.message, std::nullopt);
    EXPECT_EQ(silent.openPath, std::nullopt);
    EXPECT_EQ(silent.soundPath, u"/s/bell.aiff"_s) << "the sound is read always";

    // Spoken only: the texts are read. An empty title is no title.
    quiet.insert(u"TSpeakAlarm"_s, true);
    quiet.insert(u"TimerTitle"_s, u""_s);
    // TimerShowDialog is still false here, so it must be the speech switch alone that brings the
    // message back.
    const AlarmPresentation spoken = AlarmPresentation::read(quiet, settings);
    EXPECT_EQ(spoken.title, std::nullopt);
    EXPECT_EQ(spoken.message, u"is ready"_s);

    // Missing keys and keys of the wrong kind read as 0, no or absent.
    const AlarmPresentation odd =
        AlarmPresentation::read(AlarmRecord{{u"TimerShowDialog"_s, u"yes"_s}, {u"warnmeat"_s, u"today"_s}}, settings);
    // A dictionary with unusable values still counts as a record. It does not fall back to the
    // settings as a missing or non-dictionary userInfo does in the next test.
    EXPECT_TRUE(odd.fromRecord);
    // A missing RepeatEventType gives 0, which is also a real kind: the recurring weekday alarm in
    // the table of missed alarms below.
    EXPECT_EQ(odd.kind, 0);
    // QVariant::toBool would turn the text "yes" into true, so reading the switch must check the
    // value's type and not just convert it.
    EXPECT_FALSE(odd.isSet);
    EXPECT_FALSE(odd.fireDate.isValid());
    EXPECT_TRUE(odd.soundPath.isEmpty());
}

TEST_F(AlarmPresentationRead, AnAlarmWithoutARecordTakesTheAlarmSettings)
{
    settings.setValue(u"TimerShowDialog"_s, true);
    settings.setValue(u"TSpeakAlarm"_s, 1);
    settings.setValue(u"TimerOpenThis"_s, true);
    settings.setValue(u"TimerOpenThisPath"_s, u"/tmp/x"_s);
    settings.setValue(u"TimerPlaySoundxTimes"_s, 3);
    settings.setValue(u"CustomSoundPath"_s, u"/s/chime.aiff"_s);
    settings.setValue(u"TimerTitle"_s, u"Settings title"_s);
    // Both an invalid variant and one of another type have to lead to the settings, with the same
    // result.
    for (const QVariant& userInfo : {QVariant(), QVariant(u"not a dictionary"_s)}) {
        SCOPED_TRACE(userInfo.typeName() ? userInfo.typeName() : "nothing");
        const AlarmPresentation alarm = AlarmPresentation::read(userInfo, settings);
        EXPECT_FALSE(alarm.fromRecord);
        // The kind is fixed at 1 here, since the settings above hold no RepeatEventType.
        EXPECT_EQ(alarm.kind, 1);
        EXPECT_TRUE(alarm.isSet);
        EXPECT_TRUE(alarm.speakAlarm);
        EXPECT_TRUE(alarm.isOpenSet);
        EXPECT_EQ(alarm.cntSound, 3);
        EXPECT_EQ(alarm.soundPath, u"/s/chime.aiff"_s);
        EXPECT_FALSE(alarm.fireDate.isValid());
        EXPECT_EQ(alarm.title, std::nullopt) << "the header takes the title setting itself";
        EXPECT_EQ(alarm.message, std::nullopt);
        // The path stays absent although the settings hold /tmp/x and isOpenSet is true, so
        // isOpenSet alone does not promise that openPath has a value.
        EXPECT_EQ(alarm.openPath, std::nullopt);
    }
}

TEST(AlarmPresentation, SpeaksTheTitleAndTheMessageOnLinesOfTheirOwn)
{
    AlarmPresentation alarm;
    // Missing texts leave their lines standing: newline, space, empty title, newline, empty
    // message, newline.
    EXPECT_EQ(alarm.spokenText(), u"\n \n\n"_s);
    alarm.title = u"Thé"_s;
    // A later QString::arg call would replace %1, and an Objective-C style format would consume
    // %@. Both must come through unchanged.
    alarm.message = u"100% ready, %1 %@"_s;
    EXPECT_EQ(alarm.spokenText(), u"\n Thé\n100% ready, %1 %@\n"_s) << "texts are never read as formats";
}

// Three conditions must hold together: the alarm came from a record, its kind is not one of the
// negative ones for wake and network change, and its fire date lies more than five seconds back.
// The limit is exclusive, so 5 s late is still on time and 6 s late is missed.
TEST(AlarmPresentation, IsMissedWhileSleepingOnlyWhenATimedAlarmIsMoreThanFiveSecondsLate)
{
    const QDateTime now = utc(2024, 3, 1, 7, 30);
    const struct {
        const char* name;
        bool fromRecord;
        int kind;
        std::optional<int> lateSeconds; // none: no fire time
        bool missed;
    } cases[] = {
        {"a one-shot alarm 10 s late", true, 7, 10, true},
        {"a one-shot alarm 3 s late", true, 7, 3, false},
        {"a one-shot alarm exactly 5 s late", true, 7, 5, false},
        {"a one-shot alarm an hour late", true, 7, 3600, true},
        {"a recurring alarm on weekdays 6 s late", true, 0, 6, true},
        {"a daily alarm on time", true, 1, 0, false},
        {"an alarm due in the future", true, 7, -60, false},
        {"the wake alarm, fired long after its time", true, -1, 3600, false},
        {"the network-change alarm", true, -2, 3600, false},
        {"a record without a fire time", true, 7, std::nullopt, false},
        {"an alarm without a record", false, 1, 3600, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AlarmPresentation alarm;
        alarm.fromRecord = c.fromRecord;
        alarm.kind = c.kind;
        // A lateness of 10 gives a fire date of 07:29:50, and -60 gives 07:31:00, a minute ahead
        // of now. Without a value the fire date stays invalid, which must never count as missed.
        if (c.lateSeconds)
            alarm.fireDate = now.addSecs(-*c.lateSeconds);
        EXPECT_EQ(alarm.missedWhileSleeping(now), c.missed);
    }
}

// How each kind of path is opened: one table over a folder with an
// application bundle, a folder named like one, and a file.
TEST(AlarmOpening, ChoosesTheBrowserTheWorkspaceOrTheDesktopsHandlerAndRefusesTheRest)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Resolves any link in the temporary folder's own path, so that the expected targets are
    // spelled without one.
    const QString root = QDir(dir.path()).canonicalPath();
    // Neither this folder nor any notes.txt is created. A path to something that does not exist is
    // still planned as FileOrFolder, so a failure to open it can only show up later.
    const QString home = root + u"/home"_s;
    QDir().mkpath(root + u"/Tea.app/Contents"_s);
    // The Info.plist is what makes Tea.app an application, even with no entries in it. Plain.app
    // has the suffix but no such file and is planned as a folder.
    ASSERT_TRUE(tovana::PropertyList::writeFile(root + u"/Tea.app/Contents/Info.plist"_s, QVariantMap{}).ok());
    QDir().mkpath(root + u"/Plain.app"_s);

    const struct {
        QString path;
        Way way;
        QString target; // the path or the address handed on
    } cases[] = {
        {u"https://example.com/tea?cup=1"_s, Way::WebAddress, u"https://example.com/tea?cup=1"_s},
        {u"http://example.com"_s, Way::WebAddress, u"http://example.com"_s},
        {u"HTTPS://Example.com/"_s, Way::WebAddress, u"https://example.com/"_s},
        {u"https://"_s, Way::RefusedAddress, {}},
        {u"ftp://example.com/file"_s, Way::RefusedAddress, {}},
        {u"file:///etc/passwd"_s, Way::RefusedAddress, {}},
        {u"smb://server/share"_s, Way::RefusedAddress, {}},
        {u"ftp:/x"_s, Way::BadPath, {}},
        {u"mailto:someone@example.com"_s, Way::BadPath, {}},
        {u"notes.txt"_s, Way::BadPath, {}},
        {u"-rf"_s, Way::BadPath, {}},
        {u"~bob/notes.txt"_s, Way::BadPath, {}},
        {root + u"/notes.txt"_s, Way::FileOrFolder, root + u"/notes.txt"_s},
        {root + u"/a/../notes.txt"_s, Way::FileOrFolder, root + u"/notes.txt"_s},
        {u"~/notes.txt"_s, Way::FileOrFolder, home + u"/notes.txt"_s},
        {u"~"_s, Way::FileOrFolder, home},
        {root + u"/Tea.app"_s, Way::Application, root + u"/Tea.app"_s},
        {root + u"/Tea.app/"_s, Way::Application, root + u"/Tea.app"_s},
        {root + u"/Plain.app"_s, Way::FileOrFolder, root + u"/Plain.app"_s},
        {u""_s, Way::Nothing, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const AlarmOpening::Plan plan = AlarmOpening::plan(c.path, home);
        EXPECT_EQ(plan.way, c.way);
        // Only a web address travels in plan.address, with scheme and host in lower case. For the
        // refused, bad and empty cases the expected path is empty, so the rejected text is not
        // handed on as something to open.
        if (c.way == Way::WebAddress)
            EXPECT_EQ(plan.address.toString(QUrl::FullyEncoded), c.target);
        else
            EXPECT_EQ(plan.path, c.target);
    }
}

TEST(WarnmeHeader, WritesTheDateAndTimeOfTheZoneWithTheFirstZoneCodeAsItsAbbreviation)
{
    // In January New York is five hours behind UTC, so 12:05:09 becomes 07:05 in the expected
    // texts.
    const QDateTime now = utc(2024, 1, 15, 12, 5, 9);
    const QTimeZone newYork("America/New_York");
    ASSERT_TRUE(newYork.isValid());
    const struct {
        const char* name;
        QString dateFormat;
        QString timeFormat;
        std::optional<QString> title;
        QString text;
    } cases[] = {
        {"a title", u"%Y-%m-%d"_s, u"%H:%M"_s, u"Tea"_s, u"\n2024-01-15 07:05: Tea\n"_s},
        {"no title: the date line alone", u"%Y-%m-%d"_s, u"%H:%M"_s, std::nullopt, u"\n2024-01-15 07:05\n"_s},
        {"one %Z", u"%d"_s, u"%H:%M %Z"_s, std::nullopt, u"\n15 07:05 EST\n"_s},
        {"%Z twice: only the first is the abbreviation", u"%d %Z"_s, u"%H:%M %Z"_s, std::nullopt,
         u"\n15 EST 07:05 America/New_York\n"_s},
        {"an escaped %%Z stays", u"%%Z"_s, u"%Z"_s, std::nullopt, u"\n%Z EST\n"_s},
        {"markup and formats in the title stay as written", u"%d"_s, u"%H"_s, u"<b>%H</b>"_s,
         u"\n15 07: <b>%H</b>\n"_s},
    };
    // The first zone code is counted across the date format and then the time format. With "%d %Z"
    // and "%H:%M %Z" the date takes EST and the time gets the full zone name. The escaped %%Z does
    // not use up that first place, so the %Z after it still becomes EST.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const WarnmeHeader::Text header =
            WarnmeHeader::make(now, newYork, c.dateFormat, c.timeFormat, c.title, QLocale::c());
        EXPECT_EQ(header.text(), c.text);
        EXPECT_TRUE(header.dateLine.startsWith(u'\n'));
        EXPECT_EQ(header.title, c.title);
    }
    // Paris is one hour ahead of UTC on this date, so 06:30 is written as 07:30 with the offset
    // +0100.
    EXPECT_EQ(WarnmeHeader::defaultDateText(utc(2024, 3, 1, 6, 30), QTimeZone("Europe/Paris")),
              u"2024-03-01 07:30:00 +0100"_s);
}

using WarnmeSnoozeRecord = WithSettings;

TEST_F(WarnmeSnoozeRecord, IsAOneShotAlarmOfTheCurrentAlarmSettings)
{
    const QDateTime due = utc(2024, 3, 1, 7, 35);
    {
        SCOPED_TRACE("no alarm settings at all");
        settings.setValue(u"CustomSoundPath"_s, u""_s); // no sound chosen, not the suite's own
        const AlarmRecord record = WarnmeSnooze::record(settings, due);
        // The whole record is compared, so a missing key and an unexpected extra one both fail.
        // Without settings the texts fall back to "alert" and "Tovana", and the switches to false.
        const AlarmRecord want{{u"RepeatEventType"_s, 7},     {u"warnmeat"_s, due},
                               {u"TimerMessages"_s, u"alert"_s}, {u"TimerTitle"_s, u"Tovana"_s},
                               {u"TSpeakAlarm"_s, false},     {u"TimerShowDialog"_s, false},
                               {u"TimerOpenThis"_s, false},   {u"TimerPlaySoundxTimes"_s, 0},
                               {u"TimerOpenThisPath"_s, u""_s}, {u"CustomSoundPath"_s, u""_s}};
        EXPECT_EQ(record, want);
        EXPECT_FALSE(alarmRecordProblem(record).has_value()) << "the clock takes it as it is";
    }
    {
        SCOPED_TRACE("the user's settings");
        settings.setValue(u"TimerMessages"_s, u"Stretch"_s);
        settings.setValue(u"TimerTitle"_s, u"Break"_s);
        settings.setValue(u"TSpeakAlarm"_s, true);
        settings.setValue(u"TimerShowDialog"_s, 1);
        // Opening is switched on while TimerOpenThisPath is still unset, so the record must turn
        // the switch off again.
        settings.setValue(u"TimerOpenThis"_s, true);
        settings.setValue(u"TimerPlaySoundxTimes"_s, 2);
        settings.setValue(u"CustomSoundPath"_s, u"/s/bell.aiff"_s);
        const AlarmRecord record = WarnmeSnooze::record(settings, due);
        EXPECT_EQ(alarmText(record, AlarmKey::TimerMessages), u"Stretch"_s);
        EXPECT_EQ(alarmText(record, AlarmKey::TimerTitle), u"Break"_s);
        EXPECT_TRUE(alarmBool(record, AlarmKey::TSpeakAlarm));
        EXPECT_TRUE(alarmBool(record, AlarmKey::TimerShowDialog));
        EXPECT_FALSE(alarmBool(record, AlarmKey::TimerOpenThis)) << "nothing to open without a path";
        EXPECT_EQ(alarmInt(record, AlarmKey::TimerPlaySoundxTimes), 2);
        EXPECT_EQ(alarmText(record, AlarmKey::CustomSoundPath), u"/s/bell.aiff"_s);
        // TimerOpenThis has been true in the settings all along; adding the path is enough for the
        // next record to keep it.
        settings.setValue(u"TimerOpenThisPath"_s, u"https://example.com"_s);
        EXPECT_TRUE(alarmBool(WarnmeSnooze::record(settings, due), AlarmKey::TimerOpenThis));
    }
}

// The match ignores case, but the result is cut from the path as given, so TOVANA 2.APP keeps its
// capitals. TovanaWarnings.app does not count as the main bundle, which is why a path holding only
// that one gives no result.
TEST(MainApplicationPath, IsTheFirstTovanaBundleInTheOwnPathWithItsCapitalsKept)
{
    const struct {
        const char* path;
        std::optional<QString> want;
    } cases[] = {
        {"/Applications/Tovana 2.app/Contents/Resources/TovanaWarnings.app", u"/Applications/Tovana 2.app"_s},
        {"/opt/TOVANA 2.APP/Contents/Resources/TovanaWarnings.app", u"/opt/TOVANA 2.APP"_s},
        {"/build/bundles/TovanaWarnings.app", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ApplicationLauncher::enclosingTovanaPath(QString::fromUtf8(c.path)), c.want);
    }
}

} // namespace
