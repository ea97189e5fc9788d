// The clock menu extra's once-a-second tick, measured with its allocations.

#include "AllocationCounter.h"
#include "ClockBenchFixture.h"

#include "MenuBarFlags.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

void reportAllocations(benchmark::State& state, const AllocationCount& before)
{
    const AllocationCount after = AllocationCount::now();
    const double ticks = double(state.iterations());
    state.counters["new/tick"] = benchmark::Counter(double(after.newCalls - before.newCalls) / ticks);
    state.counters["malloc/tick"] = benchmark::Counter(double(after.mallocCalls - before.mallocCalls) / ticks);
}

// Second 13 of a minute with a format without seconds: nothing to redraw.
// The goal: no image is built and nothing is allocated.
void idleTick(benchmark::State& state)
{
    BenchClock bench(MenuBarFlags::ShowTime | MenuBarFlags::ShowDate, u"%H:%M %Z"_s);
    bench.extra().UpdateMenuDisplay(); // the day is seen; from now on every tick is idle
    const qint64 imageBefore = bench.extra().image().cacheKey();
    const AllocationCount before = AllocationCount::now();
    for (auto _ : state)
        bench.extra().UpdateMenuDisplay();
    reportAllocations(state, before);
    if (bench.extra().image().cacheKey() != imageBefore)
        state.SkipWithError("an idle tick built an image");
}
BENCHMARK(idleTick);

// A format with seconds, each tick a second after the last (the clock is set,
// so no timer fires): a new time beside the same date at every tick.
void redrawingTick(benchmark::State& state)
{
    BenchClock bench(MenuBarFlags::ShowTime | MenuBarFlags::ShowDate, u"%H:%M:%S %Z"_s);
    QDateTime now = bench.clock().now();
    const AllocationCount before = AllocationCount::now();
    for (auto _ : state) {
        now = now.addSecs(1);
        bench.clock().setNow(now);
        bench.extra().UpdateMenuDisplay();
    }
    reportAllocations(state, before);
}
BENCHMARK(redrawingTick)->Unit(benchmark::kMicrosecond);

// The analog icon, drawn at every tick.
void analogTick(benchmark::State& state)
{
    BenchClock bench(MenuBarFlags::AnalogIcon, u"%H:%M"_s);
    const AllocationCount before = AllocationCount::now();
    for (auto _ : state)
        bench.extra().UpdateMenuDisplay();
    reportAllocations(state, before);
}
BENCHMARK(analogTick)->Unit(benchmark::kMicrosecond);

// An idle second as the timer delivers it: the clock's timer queue included.
void idleSecondThroughTheTimer(benchmark::State& state)
{
    BenchClock bench(MenuBarFlags::ShowTime, u"%H:%M"_s);
    const AllocationCount before = AllocationCount::now();
    for (auto _ : state)
        bench.clock().advance(std::chrono::seconds(1));
    reportAllocations(state, before);
}
BENCHMARK(idleSecondThroughTheTimer);

// The redrawing tick after its caches went cold, as they do when the bar
// sleeps for a second on a busy machine: the memory a tick touches counts
// more than the instructions it runs.
void coldRedrawingTick(benchmark::State& state)
{
    BenchClock bench(MenuBarFlags::ShowTime | MenuBarFlags::ShowDate, u"%H:%M:%S %Z"_s);
    QDateTime now = bench.clock().now();
    std::vector<char> elsewhere(8 << 20);
    for (auto _ : state) {
        state.PauseTiming();
        for (std::size_t i = 0; i < elsewhere.size(); i += 64)
            elsewhere[i] = char(elsewhere[i] + 1);
        now = now.addSecs(1);
        bench.clock().setNow(now);
        state.ResumeTiming();
        bench.extra().UpdateMenuDisplay();
    }
    benchmark::DoNotOptimize(elsewhere.data());
}
BENCHMARK(coldRedrawingTick)->Unit(benchmark::kMicrosecond)->Iterations(1000);

} // namespace
