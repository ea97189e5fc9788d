#include <benchmark/benchmark.h>

#include "settings/SettingsDomain.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <optional>

using namespace Qt::StringLiterals;
using tovana::SettingsDomain;

namespace {

// A domain of `keys` keys in a private home, synchronised once, so each
// benchmark measures the steady state of a running suite.
class BenchDomain {
public:
    explicit BenchDomain(int keys)
    {
        if (qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
            m_savedConfigHome = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", m_dir.path().toUtf8());
        SettingsDomain::forgetAllForTesting();
        SettingsDomain& d = domain();
        for (int i = 0; i < keys; ++i)
            d.setValue(u"Key%1"_s.arg(i), u"value number %1"_s.arg(i));
        d.synchronise();
    }
    ~BenchDomain()
    {
        SettingsDomain::forgetAllForTesting();
        if (m_savedConfigHome)
            qputenv("XDG_CONFIG_HOME", *m_savedConfigHome);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }
    BenchDomain(const BenchDomain&) = delete;
    BenchDomain& operator=(const BenchDomain&) = delete;

    SettingsDomain& domain() const { return SettingsDomain::named(u"org.example.Bench"_s); }

private:
    QTemporaryDir m_dir;
    std::optional<QByteArray> m_savedConfigHome;
};

// The common case: the main application changed one preference and writes.
// Compared with the least a durable writer does (serialise, write, flush to
// the disk, rename): the file is not read back, and under the lock it is only
// compared with the bytes last written, not parsed or hashed.
void synchroniseOneChangedKey(benchmark::State& state)
{
    const BenchDomain bench(int(state.range(0)));
    SettingsDomain& d = bench.domain();
    qlonglong n = 0;
    for (auto _ : state) {
        d.setValue(u"Key0"_s, ++n);
        if (!d.synchronise().ok())
            state.SkipWithError("synchronise failed");
    }
}
BENCHMARK(synchroniseOneChangedKey)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A plug-in polling a file nobody changed: one stat(), no read, no parse.
void synchroniseUnchangedFile(benchmark::State& state)
{
    const BenchDomain bench(int(state.range(0)));
    SettingsDomain& d = bench.domain();
    for (auto _ : state) {
        if (!d.synchronise().ok())
            state.SkipWithError("synchronise failed");
    }
}
BENCHMARK(synchroniseUnchangedFile)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// What the suite's readers (myCFGetAppFloat, CopyAppPrefString) do for each
// key they read: a refresh, then the read.
void readAKeyAfterARefresh(benchmark::State& state)
{
    const BenchDomain bench(int(state.range(0)));
    SettingsDomain& d = bench.domain();
    for (auto _ : state) {
        if (!d.refresh().ok())
            state.SkipWithError("refresh failed");
        benchmark::DoNotOptimize(d.string(u"Key1"_s));
    }
}
BENCHMARK(readAKeyAfterARefresh)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
