// Calendar files in the shapes real calendar programs write, each read,
// written and read again, and checked against libical's instants.
#include "LibicalOracle.h"

#include "Environment.h"
#include "LogCapture.h"
#include "TestSupport.h"

#include "ICalDate.h"
#include "ICalendarText.h"
#include "ToDoItemRecord.h"

#include <QFile>
#include <QStringDecoder>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray fixture(const char* name)
{
    QFile file(QStringLiteral(TODO_TESTDATA "/") + QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// One property that must survive reading, writing and reading again. The parameters are compared
// as raw text, so their order and quotes count, and an empty string means the property must have
// none. The text is compared after unescaping.
struct Kept {
    const char* uid;
    const char* property;
    const char* parameters;
    const char* text; // null: not checked
};

struct FixtureCase {
    const char* file;
    int todos;
    int events;
    const char* calendarName;
    std::vector<Kept> kept;
    // At least this many instants libical can place are compared.
    int instants;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FixtureCase. Without it a failure would show the bytes of the struct instead of the file name.
void PrintTo(const FixtureCase& c, std::ostream* os)
{
    *os << c.file;
}

// The result points into the list passed in, so that list must outlive it and stay unchanged.
// Items without a UID are passed over, the first match wins, and null means there is none.
const ICalComponent* byUid(const QList<ICalComponent>& todos, const QString& uid)
{
    for (const ICalComponent& todo : todos)
        if (const ICalProperty* p = todo.property(u"UID"); p && p->value == uid)
            return &todo;
    return nullptr;
}

// Our instants of the properties libical placed, compared with its own.
int compareInstants(const QList<ICalComponent>& todos, const ICalTimeZones& zones,
                    const QHash<QString, QMap<QString, qint64>>& oracle, const char* what)
{
    // Counts the pairs where both sides had an instant, equal or not. The caller holds this
    // against its floor; a mismatch is already a failure of its own.
    int compared = 0;
    // The walk goes over libical's items, so one that libical has and we lack is a failure, while
    // one that only we have goes unnoticed here.
    for (auto it = oracle.cbegin(); it != oracle.cend(); ++it) {
        const ICalComponent* todo = byUid(todos, it.key());
        if (!todo) {
            ADD_FAILURE() << what << ": libical has an item " << it.key().toStdString() << " we do not";
            continue;
        }
        for (auto at = it->cbegin(); at != it->cend(); ++at) {
            SCOPED_TRACE(std::string(what) + " " + it.key().toStdString() + " " + at.key().toStdString());
            QDateTime ours;
            // This key is not a property of the item itself, so the trigger is looked up in its
            // alarms. Relative triggers such as -PT5M name no instant and are skipped. With
            // several absolute triggers the last one is compared.
            if (at.key() == u"VALARM/TRIGGER") {
                for (const ICalComponent& alarm : todo->components)
                    if (const ICalProperty* trigger = alarm.property(u"TRIGGER");
                        alarm.name == u"VALARM" && trigger && trigger->parameter(u"VALUE") == u"DATE-TIME"_s)
                        ours = ICalDate::dateFromVCALENDAR(trigger->valueWithParameters(), zones);
            } else {
                ours = ToDoItemRecord(*todo, std::make_shared<ICalTimeZones>(zones)).date(at.key());
            }
            // Stops before the comparison, so that a date we could not read is reported as missing
            // and does not add to the count.
            if (!ours.isValid()) {
                ADD_FAILURE() << "no instant of ours";
                continue;
            }
            // Seconds since the epoch are the same in every zone, so it doesn't matter in which
            // zone either side expresses its date.
            EXPECT_EQ(ours.toSecsSinceEpoch(), *at) << ours.toUTC().toString(Qt::ISODate).toStdString();
            ++compared;
        }
    }
    return compared;
}

// Both members are set up before the test body and last until after it. The zone is the one the
// body also gives to ICalTimeZones and to libical, so values without a zone of their own are
// placed alike on both sides.
class CalendarFixtures : public ::testing::TestWithParam<FixtureCase> {
protected:
    tovana::test::ScopedTimeZone zone{"America/New_York"};
    tovana::test::LogCapture quiet;
};

// The bytes are read, written and read again, and the second reading is held against the first.
// Events are only counted: they are not handed to the writer, so the second reading is not asked
// for them.
TEST_P(CalendarFixtures, ReadWriteReadGivesEqualRecordsInFoldedLinesWithTheInstantsLibicalReads)
{
    const FixtureCase& c = GetParam();
    const QByteArray bytes = fixture(c.file);
    const ICalendarText::Contents read = ICalendarText::read(bytes);
    ASSERT_EQ(read.todos.size(), c.todos);
    EXPECT_EQ(read.events.size(), c.events);
    // Taking the first element of an empty list is undefined, so the test has to stop here when no
    // calendar was read.
    ASSERT_FALSE(read.calendars.isEmpty());
    // The calendar is wrapped in a record for the sake of text(). No zones are needed, as no date
    // is asked of it.
    const ToDoItemRecord calendar(read.calendars.constFirst(), nullptr);
    EXPECT_EQ(calendar.text(u"X-WR-CALNAME"), QString::fromUtf8(c.calendarName));

    // Holds pointers into the lists of the first reading, not copies, so those lists must stay as
    // they are until write has returned. The loops go by reference for the same reason.
    QList<const ICalComponent*> components;
    for (const ICalComponent& zoneDefinition : read.timeZones)
        components << &zoneDefinition;
    for (const ICalComponent& todo : read.todos)
        components << &todo;
    const QByteArray written = ICalendarText::write(
        {calendar.text(u"X-WR-CALNAME"), calendar.text(u"X-WR-CALDESC"), u"America/New_York"_s}, components);

    ASSERT_TRUE(written.endsWith("\r\n"));
    // Only the last LF is cut off, so split leaves no empty piece at the end and each piece keeps
    // its CR: "a\r\nb\r\n" gives "a\r" and "b\r".
    const QList<QByteArray> lines = written.first(written.size() - 1).split('\n');
    for (const QByteArray& withCr : lines) {
        ASSERT_TRUE(withCr.endsWith('\r')) << "every line ends with CR LF";
        const QByteArray line = withCr.first(withCr.size() - 1);
        // The limit is in octets, not characters. It leaves out the CR LF but counts the space
        // that starts a continuation line.
        EXPECT_LE(line.size(), ICalendarText::maxLineOctets) << line.toStdString();
        EXPECT_FALSE(line.contains('\r'));
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        (void)utf8.decode(line);
        EXPECT_FALSE(utf8.hasError()) << "a fold split a UTF-8 sequence: " << line.toStdString();
    }

    const ICalendarText::Contents again = ICalendarText::read(written);
    // Lists are equal only with the same items in the same order, so a reordered item fails here
    // too.
    EXPECT_EQ(again.todos, read.todos);
    EXPECT_EQ(again.timeZones, read.timeZones);
    ASSERT_FALSE(again.calendars.isEmpty());
    EXPECT_EQ(ToDoItemRecord(again.calendars.constFirst(), nullptr).text(u"X-WR-CALNAME"), calendar.text(u"X-WR-CALNAME"));

    // The lookup is in the second reading, so what is checked has been through the writer.
    for (const Kept& k : c.kept) {
        SCOPED_TRACE(std::string(k.uid) + " " + k.property);
        const ICalComponent* todo = byUid(again.todos, QString::fromUtf8(k.uid));
        ASSERT_TRUE(todo);
        const ICalProperty* p = todo->property(QString::fromUtf8(k.property));
        ASSERT_TRUE(p);
        EXPECT_EQ(p->parameters, QString::fromUtf8(k.parameters));
        if (k.text) {
            EXPECT_EQ(ICalendarText::unescapeText(p->value), QString::fromUtf8(k.text));
        }
    }

    // Zones come from the file's own definitions, with New York for values that name none. The
    // same object serves both comparisons below, as the definitions were just found equal in both
    // readings.
    const ICalTimeZones zones(read.timeZones, QTimeZone("America/New_York"));
    // The files come in several encodings, so libical gets the text as our decoder understood it,
    // in UTF-8.
    const QByteArray utf8 = ICalendarText::decode(bytes).toUtf8();
    const int compared = compareInstants(read.todos, zones, libicalInstants(utf8, "America/New_York"), "read");
    // Without this floor a file from which libical gets nothing would pass with no instant
    // compared.
    EXPECT_GE(compared, c.instants);
    // Other programs read what we wrote to the same instants.
    compareInstants(again.todos, zones, libicalInstants(written, "America/New_York"), "written");
}

// No name generator is given, so the cases are numbered by their place here, and a row put in the
// middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Files, CalendarFixtures,
    ::testing::Values(
        FixtureCase{"apple-vtimezone-crlf.ics", 3, 2, "Home",
                    {{"5B2C1A0E-0001-4C4B-9E7A-2F1D8C3A7B01", "DUE", "TZID=Europe/Berlin", nullptr},
                     {"5B2C1A0E-0002-4C4B-9E7A-2F1D8C3A7B01", "DUE", "VALUE=DATE", nullptr},
                     {"5B2C1A0E-0003-4C4B-9E7A-2F1D8C3A7B01", "COMPLETED", "", nullptr}},
                    8},
        FixtureCase{"mozilla-floating-language.ics", 2, 0, "Work",
                    {{"3c7b5e0a-8f1d-4e2a-9b6c-1d2e3f4a5b6c", "SUMMARY", "LANGUAGE=en", "Quarterly report, draft 2"},
                     {"3c7b5e0a-8f1d-4e2a-9b6c-1d2e3f4a5b6c", "DESCRIPTION", "",
                      "Sections:\n1. Sales; 2. Costs\nSee C:\\Reports\\Q1"},
                     {"3c7b5e0a-8f1d-4e2a-9b6c-1d2e3f4a5b6c", "RRULE", "", "FREQ=WEEKLY;COUNT=4;BYDAY=MO"},
                     {"3c7b5e0a-8f1d-4e2a-9b6c-1d2e3f4a5b6d", "URL", "X-LABEL=Agenda", nullptr},
                     {"3c7b5e0a-8f1d-4e2a-9b6c-1d2e3f4a5b6d", "SUMMARY", "", "Thé avec Zoë"}},
                    5},
        FixtureCase{"outlook-bom-windows-zone.ics", 2, 0, "Tasks",
                    {{"040000008200E00074C5B7101A82E00800000000D0B1A4F2C35FDA01", "DTSTART",
                      "TZID=\"(UTC+01:00) Amsterdam, Berlin, Bern, Rome, Stockholm, Vienna\"", nullptr},
                     {"040000008200E00074C5B7101A82E00800000000D0B1A4F2C35FDA01", "DESCRIPTION", "",
                      "Agenda items collected from the team, with the budget figures and the hiring plan for the "
                      "second half of the year."},
                     {"040000008200E00074C5B7101A82E00800000000D0B1A4F2C35FDA02", "DUE",
                      "TZID=\"Pacific Standard Time\"", nullptr}},
                    4},
        FixtureCase{"old-writer.ics", 3, 0, "Maison.ics",
                    {{"8D8F0D1C-6C2B-4B7A-A1F0-3E2D1C0B9A01", "URL", "VALUE=URI", nullptr},
                     {"8D8F0D1C-6C2B-4B7A-A1F0-3E2D1C0B9A02", "COMPLETED", "", nullptr},
                     {"8D8F0D1C-6C2B-4B7A-A1F0-3E2D1C0B9A03", "DTSTART", "", "20060201T070000"},
                     {"8D8F0D1C-6C2B-4B7A-A1F0-3E2D1C0B9A03", "DESCRIPTION", "",
                      "Horaires du matin\nvoiture 12, places 45 et 46, départ de Paris-Gare-de-Lyon à 7 h 12"}},
                    1},
        FixtureCase{"events-only.ics", 0, 2, "Birthdays and holidays", {}, 0},
        FixtureCase{"utf16-bom.ics", 3, 0, "Ελληνικά",
                    {{"a6f1c2d3-0002-4e5f-8a9b-0c1d2e3f4a5b", "SUMMARY", "", "日本語のメモ 🎌"},
                     {"a6f1c2d3-0002-4e5f-8a9b-0c1d2e3f4a5b", "DTSTART", "VALUE=DATE", nullptr}},
                    6},
        FixtureCase{"latin1.ics", 3, 0, "Café",
                    {{"latin1-0001@example.org", "SUMMARY", "", "Réparer la fenêtre de l'élève"},
                     {"latin1-0003@example.org", "SUMMARY", "", "Façade: devis reçu"}},
                    5},
        FixtureCase{"broken.ics", 2, 0, "Broken",
                    {{"broken-1", "SUMMARY", "", "First item, whole"},
                     {"broken-3", "ATTACH", "ENCODING=BASE64;VALUE=BINARY;FMTTYPE=image/png;X-FILENAME=dot.png",
                      "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg=="}},
                    // libical gives up on this file: nothing to compare.
                    0}));

TEST(CalendarFixtures, TheOldFormsOfDatesAreReadAsLocalTimesOfTheirZone)
{
    const ICalendarText::Contents read = ICalendarText::read(fixture("old-writer.ics"));
    ASSERT_EQ(read.todos.size(), 3);
    // Paris is given outright because this test sets no system zone. There are no definitions from
    // the file, and the three records share the object.
    const auto zones = std::make_shared<ICalTimeZones>(QTimeZone("Europe/Paris"));
    const ToDoItemRecord first(read.todos[0], zones);
    const ToDoItemRecord second(read.todos[1], zones);
    const ToDoItemRecord third(read.todos[2], zones);
    // 09:30 in Paris in January is 08:30 UTC, whatever the "Z" said.
    EXPECT_EQ(first.date(u"DTSTART"), utc(2006, 1, 14, 8, 30));
    EXPECT_EQ(first.date(u"DTSTAMP"), utc(2006, 1, 14, 8, 30));
    EXPECT_EQ(second.date(u"COMPLETED"), utc(2006, 1, 18, 17, 15));
    // "DTSTART;20060201T070000": a floating time.
    EXPECT_EQ(third.date(u"DTSTART"), utc(2006, 2, 1, 6, 0));
    EXPECT_EQ(first.address(), u"file://localhost/home/anne/Documents/devis-salle-de-bains-et-cuisine-2006.pdf"_s);
}

TEST(CalendarFixtures, AWindowsZoneNameWithoutADefinitionIsItsSystemZone)
{
    // Tokyo is both system zone and fallback, so an unrecognized name would show: 10:00 in Tokyo
    // is 01:00 UTC, sixteen hours off.
    tovana::test::ScopedTimeZone zone("Asia/Tokyo");
    const ICalendarText::Contents read = ICalendarText::read(fixture("outlook-bom-windows-zone.ics"));
    ASSERT_EQ(read.todos.size(), 2);
    const ToDoItemRecord call(read.todos[1], std::make_shared<ICalTimeZones>(read.timeZones, QTimeZone("Asia/Tokyo")));
    // 10:00 in Los Angeles in April (summer time) is 17:00 UTC.
    EXPECT_EQ(call.date(u"DUE"), utc(2024, 4, 5, 17, 0));
}

} // namespace
