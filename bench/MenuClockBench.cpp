// The clock menu extra's once-a-second tick, measured with its allocations.

#include "AllocationCounter.h"
#include "ClockBenchFixture.h"

#include "MenuBarFlags.h"

#include <benchmark/benchmark.h>

#include <chrono>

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

} // namespace
