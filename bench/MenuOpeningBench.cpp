// Opening the clock's menu with many world-clock locations: the time of an
// opening and the heap the extra keeps for its rows.

#include "AllocationCounter.h"
#include "ClockBenchFixture.h"

#include "MenuBarFlags.h"

#include <QWidget>
#include <QWidgetAction>

#include <benchmark/benchmark.h>

#include <chrono>

using namespace Qt::StringLiterals;

namespace {

struct Heap {
    double opened = 0; // once the menu was opened twice
    double painted = 0; // once every row was painted too
};

// The heap the extra holds once its menu has been opened: the extra, its
// menu and one row per location; then once every row has been painted, as
// when a person scrolls through all of them.
Heap heapMegabytesOfAnOpenedClock(int locations)
{
    constexpr double megabyte = 1024.0 * 1024.0;
    BenchClock::drain();
    const long long before = heapBytesInUse();
    Heap heap;
    {
        BenchClock bench(MenuBarFlags::ShowTime | MenuBarFlags::ShowDate, u"%H:%M %Z"_s, locations);
        bench.openMenu();
        bench.openMenu();
        heap.opened = double(heapBytesInUse() - before) / megabyte;
        for (QAction* item : bench.extra().menu()->actions())
            if (auto* row = qobject_cast<QWidgetAction*>(item))
                row->defaultWidget()->grab();
        heap.painted = double(heapBytesInUse() - before) / megabyte;
    }
    return heap;
}

// What the openings alone allocated, summed over the runs.
struct OpeningAllocations {
    long long calls = 0;
    long long bytes = 0;

    void openCounted(BenchClock& bench)
    {
        const AllocationCount before = AllocationCount::now();
        bench.openMenu();
        const AllocationCount after = AllocationCount::now();
        calls += after.newCalls + after.mallocCalls - before.newCalls - before.mallocCalls;
        bytes += after.bytes - before.bytes;
    }
};

void report(benchmark::State& state, const OpeningAllocations& counted, int locations)
{
    const double openings = double(state.iterations());
    state.counters["allocs/open"] = benchmark::Counter(double(counted.calls) / openings);
    state.counters["kB/open"] = benchmark::Counter(double(counted.bytes) / 1024.0 / openings);
    const Heap heap = heapMegabytesOfAnOpenedClock(locations);
    state.counters["heap_MB"] = benchmark::Counter(heap.opened);
    state.counters["painted_MB"] = benchmark::Counter(heap.painted);
}

// Opened again within the same minute, as a person looks twice: every row's
// text is the same as at the last opening.
void openMenu(benchmark::State& state)
{
    const int locations = int(state.range(0));
    BenchClock bench(MenuBarFlags::ShowTime | MenuBarFlags::ShowDate, u"%H:%M %Z"_s, locations);
    bench.openMenu();
    OpeningAllocations counted;
    for (auto _ : state)
        counted.openCounted(bench);
    report(state, counted, locations);
}
BENCHMARK(openMenu)->Arg(4)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// Opened once a minute: every row shows a new time.
void openMenuEachMinute(benchmark::State& state)
{
    const int locations = int(state.range(0));
    BenchClock bench(MenuBarFlags::ShowTime | MenuBarFlags::ShowDate, u"%H:%M %Z"_s, locations);
    bench.openMenu();
    OpeningAllocations counted;
    for (auto _ : state) {
        state.PauseTiming();
        bench.clock().advance(std::chrono::minutes(1));
        state.ResumeTiming();
        counted.openCounted(bench);
    }
    report(state, counted, locations);
}
BENCHMARK(openMenuEachMinute)->Arg(4)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
