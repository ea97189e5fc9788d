/*
 * Times the conversion of one large property list to XML and back. Both benchmarks prepare the
 * same fixed value before their timed loop, so only toXml() or parse() is measured, and each
 * reports its throughput from the size of the XML.
 */
#include "plist/PropertyList.h"

#include <QDateTime>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;
namespace plist = tovana::PropertyList;

namespace {

// About 1 MB of XML: the shape of an alarm or calendar list file, nearly two
// thousand dictionaries of texts, numbers, flags and dates.
QVariant realisticList()
{
    const QDateTime start(QDate(2024, 1, 1), QTime(6, 30), Qt::UTC);
    QVariantList items;
    for (int i = 0; i < 1900; ++i) {
        // The values depend on i alone, so each run handles the same list. For i = 130: Enabled is
        // true (130 % 3 is 1), Repeat is 2, Volume is 0.25 + 4 / 10.0 = 0.65 and Snooze is 670.
        items.append(QVariantMap{
            {u"Name"_s, u"Alarm %1 – wake up & stretch"_s.arg(i)},
            {u"Sound"_s, u"/usr/share/sounds/freedesktop/stereo/alarm-clock-elapsed.oga"_s},
            {u"Enabled"_s, i % 3 != 0},
            {u"Repeat"_s, qlonglong(i % 128)},
            {u"Volume"_s, 0.25 + (i % 7) / 10.0},
            {u"Snooze"_s, qlonglong(540 + i)},
            {u"Fire Date"_s, start.addSecs(qint64(i) * 3607)},
            {u"Created"_s, start.addDays(-i)},
            {u"Zone"_s, u"Europe/Zurich"_s},
        });
    }
    return QVariantMap{{u"Alarms"_s, items}, {u"Version"_s, qlonglong(2)}};
}

void writeXml(benchmark::State& state)
{
    const QVariant value = realisticList();
    qsizetype size = 0;
    for (auto _ : state) {
        const auto xml = plist::toXml(value);
        size = xml->size();
        benchmark::DoNotOptimize(xml->constData());
    }
    state.SetBytesProcessed(state.iterations() * size);
    state.counters["bytes"] = double(size);
}
BENCHMARK(writeXml)->Name("PropertyList/WriteXml1MB")->Unit(benchmark::kMillisecond);

void readXml(benchmark::State& state)
{
    const QByteArray xml = *plist::toXml(realisticList());
    for (auto _ : state) {
        const auto value = plist::parse(xml);
        if (!value.ok()) {
            // SkipWithError() marks the run as failed but does not end the loop; the break does,
            // before the missing value would be dereferenced below.
            state.SkipWithError("the property list does not parse");
            break;
        }
        benchmark::DoNotOptimize(value->constData());
    }
    state.SetBytesProcessed(state.iterations() * xml.size());
    state.counters["bytes"] = double(xml.size());
}
BENCHMARK(readXml)->Name("PropertyList/ReadXml1MB")->Unit(benchmark::kMillisecond);

} // namespace
