// Reading and writing a to-do file of 10,000 items, beside libical reading
// and writing the same file. The goal is to be at least as fast as libical.
// The file is made here: items of the shapes calendar programs write (zone
// times, whole days, priorities, escaped notes folded over several lines,
// an alarm on every tenth item), with the zone they name.

#include "ICalendarText.h"

#include <QByteArray>
#include <QString>

#include <benchmark/benchmark.h>
#include <libical/ical.h>

using namespace Qt::StringLiterals;

namespace {

// Builds the same bytes for the same count, with the variety taken from the item's number. Item 30
// gets a whole-day due date, priority 0, a URL and an alarm; item 7 gets a due time in the zone,
// priority 7 and neither of the other two.
QByteArray makeFile(int items)
{
    QByteArray out = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Norvane//Tovana 2.2//EN\r\n"
                     "X-WR-CALNAME:Benchmark\r\n"
                     "BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\n"
                     "BEGIN:DAYLIGHT\r\nTZOFFSETFROM:+0100\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\n"
                     "DTSTART:19810329T020000\r\nTZNAME:CEST\r\nTZOFFSETTO:+0200\r\nEND:DAYLIGHT\r\n"
                     "BEGIN:STANDARD\r\nTZOFFSETFROM:+0200\r\nRRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\n"
                     "DTSTART:19961027T030000\r\nTZNAME:CET\r\nTZOFFSETTO:+0100\r\nEND:STANDARD\r\n"
                     "END:VTIMEZONE\r\n";
    for (int i = 0; i < items; ++i) {
        const QByteArray n = QByteArray::number(i);
        out += "BEGIN:VTODO\r\nUID:bench-" + n + "-5B2C1A0E-4C4B-9E7A-2F1D8C3A7B01\r\n";
        out += "DTSTAMP:20240305T081500Z\r\nCREATED:20240301T080000Z\r\n";
        out += "SUMMARY;LANGUAGE=en:Item " + n + "\\, with a comma and a longer title to read\r\n";
        out += "DTSTART;TZID=Europe/Berlin:20240310T090000\r\n";
        out += (i % 3 == 0) ? "DUE;VALUE=DATE:20240401\r\n" : "DUE;TZID=Europe/Berlin:20240715T170000\r\n";
        out += "PRIORITY:" + QByteArray::number(i % 10) + "\r\nSEQUENCE:1\r\nSTATUS:NEEDS-ACTION\r\n";
        // The doubled backslashes put \n and \; into the file as iCalendar escapes, not as real
        // line breaks. The CRLF followed by one space is a fold: a reader drops all three
        // characters and joins "f" and "olded" to "folded".
        out += "DESCRIPTION:First line of the notes\\nsecond line\\; with a semicolon and enough text to be f\r\n"
               " olded over more than one line of the file as the writers of calendars do\r\n";
        if (i % 5 == 0)
            out += "URL;VALUE=URI:https://example.org/items/" + n + "\r\n";
        if (i % 10 == 0)
            out += "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Reminder\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\n";
        out += "END:VTODO\r\n";
    }
    out += "END:VCALENDAR\r\n";
    return out;
}

// Built on the first call and kept until the program ends, so the four benchmarks work on the same
// bytes and the reference stays valid.
const QByteArray& file()
{
    static const QByteArray bytes = makeFile(10000);
    return bytes;
}

void BM_ReadToDoFile(benchmark::State& state)
{
    for (auto _ : state) {
        // The contents are destroyed at the end of each iteration, so the time includes releasing
        // them, as it does for libical below.
        const ICalendarText::Contents contents = ICalendarText::read(file());
        benchmark::DoNotOptimize(contents.todos.size());
    }
    state.SetBytesProcessed(state.iterations() * file().size());
}
BENCHMARK(BM_ReadToDoFile)->Unit(benchmark::kMillisecond);

void BM_ReadToDoFileWithLibical(benchmark::State& state)
{
    for (auto _ : state) {
        // libical reads up to a terminating zero, which constData() of a QByteArray provides. The
        // tree belongs to the caller and is freed in each iteration; otherwise memory would grow
        // with the number of iterations.
        icalcomponent* root = icalparser_parse_string(file().constData());
        benchmark::DoNotOptimize(root);
        icalcomponent_free(root);
    }
    state.SetBytesProcessed(state.iterations() * file().size());
}
BENCHMARK(BM_ReadToDoFileWithLibical)->Unit(benchmark::kMillisecond);

void BM_WriteToDoFile(benchmark::State& state)
{
    // Parsed once, outside the timing. The list below holds pointers into these contents, so they
    // must stay alive and unchanged until the loop is over.
    const ICalendarText::Contents contents = ICalendarText::read(file());
    QList<const ICalComponent*> components;
    for (const ICalComponent& zone : contents.timeZones)
        components << &zone;
    for (const ICalComponent& todo : contents.todos)
        components << &todo;
    for (auto _ : state) {
        const QByteArray written = ICalendarText::write({u"Benchmark"_s, {}, u"Europe/Berlin"_s}, components);
        benchmark::DoNotOptimize(written.size());
    }
    // Counted by the size of the file read, not of the text written, so this figure and libical's
    // share one base even if their outputs differ in length.
    state.SetBytesProcessed(state.iterations() * file().size());
}
BENCHMARK(BM_WriteToDoFile)->Unit(benchmark::kMillisecond);

void BM_WriteToDoFileWithLibical(benchmark::State& state)
{
    icalcomponent* root = icalparser_parse_string(file().constData());
    for (auto _ : state) {
        // The _r form returns a string the caller owns, hence the free() in each iteration. The
        // tree itself is reused and freed after the loop.
        char* written = icalcomponent_as_ical_string_r(root);
        benchmark::DoNotOptimize(written);
        free(written);
    }
    icalcomponent_free(root);
    state.SetBytesProcessed(state.iterations() * file().size());
}
BENCHMARK(BM_WriteToDoFileWithLibical)->Unit(benchmark::kMillisecond);

} // namespace
