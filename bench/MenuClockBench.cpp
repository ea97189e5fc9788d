// The clock menu extra's once-a-second tick, measured with its allocations.
// Its own program: the replaced allocators below count this program's
// allocations only.

#include "MenuBarFlags.h"
#include "TovanaMenu.h"

#include "TovanaPrefs.h"

#include "desktop/RecordingDesktopServices.h"
#include "dialogs/RecordingQuestionPanel.h"
#include "input/FakeKeyboardState.h"
#include "menubar/StatusBar.h"
#include "network/FakeNetworkChangeSource.h"
#include "notify/DistributedNotificationCenter.h"
#include "power/FakeSleepWakeSource.h"
#include "settings/SettingsDomain.h"
#include "sound/RecordingSoundService.h"
#include "sound/RecordingSpeechService.h"
#include "time/VirtualClock.h"
#include "workspace/FakeWorkspaceServices.h"

#include <QByteArray>
#include <QDateTime>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

using namespace Qt::StringLiterals;

// Two counts: operator new (C++ objects, the d-pointers of QDateTime and
// QTimeZone among them) and the C allocator (which Qt's strings, arrays and
// images use directly, bypassing operator new). glibc lets a program replace
// malloc, calloc and realloc by defining them; they hand on to glibc's own.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
}

namespace {
std::atomic<long long> newCalls{0};
std::atomic<long long> mallocCalls{0};

void* counted(std::size_t size) noexcept
{
    newCalls.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size ? size : 1);
}
} // namespace

extern "C" void* malloc(std::size_t size)
{
    mallocCalls.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}
extern "C" void* calloc(std::size_t count, std::size_t size)
{
    mallocCalls.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}
extern "C" void* realloc(void* p, std::size_t size)
{
    mallocCalls.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, size);
}

void* operator new(std::size_t size)
{
    if (void* p = counted(size))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return counted(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return counted(size);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

// One extra in a private home on a virtual clock standing at 10:41:13.5, with
// the given menu-bar bits and time format.
class BenchClock {
public:
    BenchClock(int menuFlags, const QString& timeFormat)
    {
        m_savedConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", m_home.path().toUtf8());
        tovana::SettingsDomain::forgetAllForTesting();
        tovana::SettingsDomain& suite = tovana::SettingsDomain::named(appTovanaPrefs);
        suite.setValue(u"MenuBarOptBits"_s, menuFlags);
        suite.setValue(u"CustomTime"_s, timeFormat);
        suite.setValue(u"WelcomeDisplayed"_s, true);
        suite.synchronise();
        m_clock.setNow(QDateTime::fromString(u"2024-02-05T10:41:13.500Z"_s, Qt::ISODateWithMs));
        const TovanaMenuServices services{m_clock,  *m_centre, m_desktop, m_workspace, m_questions, m_sounds,
                                          m_speech, m_keyboard, m_network, m_sleep,     m_statusBar};
        m_extra = std::make_unique<TovanaMenu>(QString::fromUtf8(TOVANA_MENU_BUNDLE), services);
    }
    ~BenchClock()
    {
        m_extra->willUnload();
        m_extra.reset();
        tovana::SettingsDomain::forgetAllForTesting();
        qputenv("XDG_CONFIG_HOME", m_savedConfig);
    }
    BenchClock(const BenchClock&) = delete;
    BenchClock& operator=(const BenchClock&) = delete;

    TovanaMenu& extra() { return *m_extra; }
    tovana::VirtualClock& clock() { return m_clock; }

private:
    QTemporaryDir m_home;
    QByteArray m_savedConfig;
    tovana::VirtualClock m_clock;
    std::unique_ptr<tovana::DistributedNotificationCenter> m_centre =
        tovana::DistributedNotificationCenter::createInProcess();
    tovana::RecordingDesktopServices m_desktop;
    tovana::FakeWorkspaceServices m_workspace;
    tovana::RecordingQuestionPanel m_questions;
    tovana::RecordingSoundService m_sounds{m_clock};
    tovana::RecordingSpeechService m_speech{m_clock};
    tovana::FakeKeyboardState m_keyboard;
    tovana::FakeNetworkChangeSource m_network;
    tovana::FakeSleepWakeSource m_sleep;
    tovana::StatusBar m_statusBar;
    std::unique_ptr<TovanaMenu> m_extra;
};

struct AllocationCount {
    long long newCalls;
    long long mallocCalls;
    static AllocationCount now() { return {::newCalls.load(), ::mallocCalls.load()}; }
};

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

// A format with seconds: time and date formatted and drawn at every tick.
void redrawingTick(benchmark::State& state)
{
    BenchClock bench(MenuBarFlags::ShowTime | MenuBarFlags::ShowDate, u"%H:%M:%S %Z"_s);
    const AllocationCount before = AllocationCount::now();
    for (auto _ : state)
        bench.extra().UpdateMenuDisplay();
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
