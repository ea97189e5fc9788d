#include "StopWatchDisplay.h"

#include "text/PackedText.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace StopWatchDisplay {

namespace {

// Whole units of `unit` seconds in time. The small allowance keeps a time
// that is a whole number of units but came out a hair below it in binary
// (75.3 s is 752.99999... tenths) on its own unit.
qint64 wholeUnits(double time, double unit)
{
    return qint64(std::floor(time / unit + 1e-6));
}

} // namespace

QString formatTime(double time, int resolution)
{
    if (!(time > 0.0))
        time = 0.0;
    if (resolution == tenths) {
        const qint64 count = wholeUnits(time, 0.1);
        const qint64 m = count / 600;
        const double rest = double(count % 600) / 10.0;
        if (m == 0)
            return tovana::formatPacked("00:%04.1f", rest);
        if (m <= 59)
            return tovana::formatPacked("%2d:%04.1f", int(m), rest);
        return tovana::formatPacked("%lld:%02d:%04.1f", m / 60, int(m % 60), rest);
    }
    if (resolution == seconds) {
        const qint64 count = wholeUnits(time, 1.0);
        const qint64 m = count / 60;
        const int rest = int(count % 60);
        if (m == 0)
            return tovana::formatPacked("00:%02d", rest);
        if (m <= 59)
            return tovana::formatPacked("%02d:%02d", int(m), rest);
        return tovana::formatPacked("%lld:%02d:%02d", m / 60, int(m % 60), rest);
    }
    const qint64 m = wholeUnits(time, 60.0);
    if (m <= 59)
        return tovana::formatPacked("0:%02d min.", int(m));
    return tovana::formatPacked("%lld:%02d min.", m / 60, int(m % 60));
}

PresetTitle presetTitle(int seconds)
{
    const int h = seconds / 3600;
    const int n = (seconds % 3600) / 60;
    const int c = seconds % 60;
    if (h && n && c)
        return {u"%d hours, %d min. %d sec"_s, {h, n, c}, false};
    if (h && n)
        return {u"%d hours, %d min"_s, {h, n}};
    if (h && c)
        return {u"%d hours, %d sec"_s, {h, c}};
    if (h)
        return {u"%d hour"_s, {h}};
    if (n && c)
        return {u"%d min. %d sec"_s, {n, c}};
    if (n)
        return {u"%d min"_s, {n}};
    return {u"%d sec"_s, {c}};
}

} // namespace StopWatchDisplay
