#include "ChimeDecision.h"

#include "text/PackedText.h"

#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Replaces the first "%d" with number and the first "%@" with text. Both
// places are found in the format before anything is put in, so a marker that
// itself holds "%d" stays as it is.
QString fillHourFormat(const QString& format, int number, const QString& text)
{
    std::vector<std::pair<qsizetype, QString>> fills;
    if (const qsizetype at = format.indexOf(u"%d"); at >= 0)
        fills.emplace_back(at, QString::number(number));
    if (const qsizetype at = format.indexOf(u"%@"); at >= 0)
        fills.emplace_back(at, text);
    if (fills.size() == 2 && fills[1].first < fills[0].first)
        std::swap(fills[0], fills[1]);
    QString out;
    qsizetype from = 0;
    for (const auto& [at, fill] : fills) {
        out += QStringView(format).mid(from, at - from);
        out += fill;
        from = at + 2;
    }
    out += QStringView(format).mid(from);
    return out;
}

QString localized(const ChimeStringLookup& lookup, const QString& key)
{
    const QString text = lookup ? lookup(key) : QString();
    return text.isEmpty() ? key : text;
}

} // namespace

ChimeSettings ChimeSettings::parse(const QString& text)
{
    ChimeSettings s;
    tovana::scanPacked(text, "Chimes: %d %d %d %d %d %d %d", &s.bSpeakHour, &s.bChimeOnlyOnce, &s.bChimeHour,
                       &s.bChimeQuarter, &s.bChimeHalf, &s.bChime3Quarter, &s.oClockFlag);
    return s;
}

QuietHoursCheck checkQuietHours(int g, int quietStart, int quietEnd)
{
    QuietHoursCheck check;
    check.beforeStart = g < quietStart ? 1 : 0;
    check.afterEnd = g > quietEnd ? 1 : 0;
    if (quietStart == 0)
        check.maySound = true;
    else if (quietStart > quietEnd)
        check.maySound = check.afterEnd && check.beforeStart;
    else
        check.maySound = check.beforeStart || check.afterEnd;
    return check;
}

ChimeKind chimeKind(int minute, const ChimeSettings& settings)
{
    if (minute == 45 && settings.bChime3Quarter)
        return ChimeKind::ThreeQuarter;
    if (minute == 30 && settings.bChimeHalf)
        return ChimeKind::Half;
    if (minute == 15 && settings.bChimeQuarter)
        return ChimeKind::Quarter;
    if (minute == 0)
        return ChimeKind::FullHour;
    return ChimeKind::None;
}

int strokeCount(int hour, int chimeOnlyOnce)
{
    if (chimeOnlyOnce == 0)
        return 1;
    const int h = ((hour % 12) + 12) % 12;
    return h == 0 ? 12 : h;
}

QString spokenHour(int hour, int oClockFlag, const QString& amPmMarker, const ChimeStringLookup& lookup)
{
    const int h12 = ((hour % 12) + 12) % 12;
    if (oClockFlag != 0)
        return fillHourFormat(localized(lookup, u"%d%@ "_s), h12, amPmMarker);
    if (hour == 0)
        return localized(lookup, u"Mid Night"_s);
    if (hour == 12)
        return localized(lookup, u"Noon"_s);
    return fillHourFormat(localized(lookup, u"%d oClock"_s), h12, QString());
}
