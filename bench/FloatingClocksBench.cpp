// A floating window of twenty world clocks redrawn as the tick does it when
// they show seconds: every clock set to the time, then the whole window
// painted. It must stay within a frame (16.7 ms at 60 Hz), analog faces with
// their pictures and second hands as well as digital lines.

#include "FloatingClocks.h"

#include "TovanaPrefs.h"

#include "bundle/Bundle.h"
#include "input/FakeKeyboardState.h"
#include "settings/SettingsDomain.h"
#include "settings/SettingsStore.h"
#include "time/VirtualClock.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTimeZone>

#include <benchmark/benchmark.h>

#include <chrono>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const char* const zones[] = {"Europe/Paris",     "Asia/Tokyo",      "America/New_York", "Australia/Sydney",
                             "Europe/London",    "Asia/Kolkata",    "America/Chicago",  "Africa/Cairo",
                             "Asia/Kathmandu",   "Pacific/Auckland", "America/Sao_Paulo", "Europe/Moscow",
                             "Asia/Shanghai",    "America/Denver",  "Asia/Dubai",       "Europe/Berlin",
                             "America/Anchorage", "Pacific/Honolulu", "Asia/Singapore",   "Atlantic/Reykjavik"};

struct Window {
    explicit Window(bool digital)
    {
        clock.setSystemTimeZone(QTimeZone("Europe/Paris"));
        QList<QVariantList> locations;
        for (const char* zone : zones) {
            const QString name = QString::fromLatin1(zone);
            locations << QVariantList{QString(), name.section(u'/', 1), QString(), name.section(u'/', 0, 0), name,
                                      0.0, QString(), QString(), QString(), QString(), true, true};
        }
        FloatingClockSettings chosen;
        chosen.digital = digital ? 1 : 0;
        chosen.columns = 4; // five columns of four
        chosen.clockSize = 72.0f;
        chosen.secondHand = 1;
        chosen.opacity = 1.0f;
        suite().setValue(u"CustomFloatTime"_s, u"%a %d, %1I:%M:%S %p"_s);
        clocks.load(suite(), chosen.text(), true);
        clocks.build(suite(), locations);
        image = QImage(clocks.window()->size(), QImage::Format_ARGB32_Premultiplied);
    }

    tovana::SettingsDomain& suite() { return store.domain(appTovanaPrefs); }

    void redraw()
    {
        clock.advance(1s);
        clocks.refresh();
        image.fill(Qt::transparent);
        clocks.window()->render(&image);
    }

    tovana::VirtualClock clock{QDateTime(QDate(2024, 6, 14), QTime(10, 8, 37), QTimeZone::utc())};
    QTemporaryDir folder;
    tovana::SettingsStore store{folder.path(), clock};
    tovana::FakeKeyboardState keyboard;
    FloatingClocks clocks{clock, keyboard, tovana::Bundle::atPath(QStringLiteral(TOVANA_MENU_BUNDLE)).value(),
                          store.domain(u"tovana-menubar"_s)};
    QImage image;
};

void BM_RedrawTwentyFloatingClocks(benchmark::State& state)
{
    Window window(state.range(0) != 0);
    window.redraw(); // the pictures are read and scaled once, at the first drawing
    for (auto _ : state)
        window.redraw();
    state.counters["clocks"] = double(window.clocks.clocks().size());
}
// Analog faces, then digital lines.
BENCHMARK(BM_RedrawTwentyFloatingClocks)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
