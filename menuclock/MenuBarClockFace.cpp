/*
 * Produces what the menu-bar clock shows and what a screen reader says for one tick. For texts,
 * the plan picks which of date and time to format, a small cache supplies strings already
 * formatted, and m_images lays them out with the matching font, colour and shadow. For the analog
 * clock, the hands are set from the local time and drawn on the dial. Both paths share
 * m_spokenMinute: the text path resets it, so that a return to the analog clock is spoken at once.
 */
#include "MenuBarClockFace.h"

#include "ClockHands.h"
#include "MenuBarFlags.h"
#include "MenuBarSettings.h"

#include "calendar/CalendarFormat.h"
#include "calendar/TimeZones.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTime>

using namespace Qt::StringLiterals;

namespace {

// The hands show hours and minutes only, so the spoken time leaves the
// seconds out even where the locale's short form has them.
QString spokenClockTime(int hour, int minute)
{
    const QLocale locale;
    QString format = locale.timeFormat(QLocale::ShortFormat);
    // Takes the seconds out together with the separator before them: "h:mm:ss AP" becomes "h:mm
    // AP", and a format without seconds stays as it is.
    static const QRegularExpression seconds(u"[:.,]?s+"_s);
    format.remove(seconds);
    return locale.toString(QTime(hour, minute), format);
}

} // namespace

void MenuBarClockFace::resetWidths()
{
    m_images.resetWidths();
}

QString MenuBarClockFace::formatted(const QString& format, qint64 instant, const QTimeZone& zone, bool zoneAbbreviation)
{
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(instant, Qt::UTC);
    const qint64 moment = tovana::CalendarFormat::momentOf(format, now);
    const QLocale locale;
    // The key holds the format as given, so a hit needs no zone abbreviation. The null test keeps
    // an unused slot, whose format is null, from passing for a stored result. The locale is read
    // anew on each call, so a changed default locale misses the cache.
    for (const Formatted& known : m_formatted)
        if (known.moment == moment && known.zoneAbbreviation == zoneAbbreviation && known.format == format
            && known.zone == zone && known.locale == locale && !known.format.isNull())
            return known.text;
    QString written = format;
    // Replaced before formatting, and at each "%Z", unlike the menu's titles, which replace only
    // the first.
    if (zoneAbbreviation)
        written = tovana::CalendarFormat::withZoneAbbreviation(written, tovana::TimeZones::abbreviation(zone, now),
                                                               tovana::CalendarFormat::Occurrence::All);
    Formatted& made = m_formatted[m_nextFormatted];
    // Slots are reused in turn, the oldest first. A blinking tick can need three texts, the date,
    // the time with blanks and the time to be read, so with fewer slots they would push each other
    // out.
    m_nextFormatted = (m_nextFormatted + 1) % m_formatted.size();
    made = {format, zoneAbbreviation, moment, zone, locale,
            tovana::CalendarFormat::describeInstant(now, zone, written, locale)};
    return made.text;
}

std::optional<MenuBarClockFace::Face> MenuBarClockFace::text(const TickPlan& plan, qint64 instant, const QTimeZone& zone,
                                                             const MenuBarSettings& settings, double height,
                                                             double devicePixelRatio)
{
    // No minute of the day equals -1, so the next analog face speaks its time even if the minute
    // has not changed since the last one.
    m_spokenMinute = -1;
    const auto timeText = [&] {
        QString format = settings.NStimeFormat;
        // Blanks the colons of the format, not of the result: "HH:mm" becomes "HH mm", which also
        // gives the blinking text a cache entry of its own.
        if (plan.blankSeparators)
            format.replace(u':', u' ');
        return formatted(format, instant, zone, true);
    };
    const auto dateText = [&] { return formatted(settings.NSdateFormat, instant, zone, false); };
    // A screen reader gets the time with its separators, blinking or not.
    const auto spokenTime = [&](const QString& shown) {
        return plan.blankSeparators ? formatted(settings.NStimeFormat, instant, zone, true) : shown;
    };
    const bool timeShadow = settings.menuFlags & MenuBarFlags::TimeShadow;
    const bool dateShadow = settings.menuFlags & MenuBarFlags::DateShadow;

    switch (plan.textImage) {
    case TickPlan::TextImage::None:
        return std::nullopt;
    case TickPlan::TextImage::DateThenTime: {
        const QString date = dateText();
        const QString time = timeText();
        // The space between the two belongs to the first text, so it is laid out in that text's
        // font.
        return Face{_updateMenuBarClockRight(date + u' ', dateShadow, time, timeShadow, settings, height,
                                             devicePixelRatio),
                    {},
                    {},
                    date + u' ' + spokenTime(time)};
    }
    case TickPlan::TextImage::TimeThenDate: {
        const QString date = dateText();
        const QString time = timeText();
        return Face{_updateMenuBarClockLeft(time + u' ', timeShadow, date, dateShadow, settings, height,
                                            devicePixelRatio),
                    {},
                    {},
                    spokenTime(time) + u' ' + date};
    }
    case TickPlan::TextImage::DateAlone:
    case TickPlan::TextImage::DateAloneIfChanged: {
        const QString date = dateText();
        // The comparison is with the last date laid out alone; the combined layouts do not touch
        // m_lastDateText. DateAlone skips the test and lays the date out even when it is
        // unchanged.
        if (plan.textImage == TickPlan::TextImage::DateAloneIfChanged && date == m_lastDateText)
            return std::nullopt;
        return Face{_updateMenuBarClockDate(date, dateShadow, settings, height, devicePixelRatio), {}, {}, date};
    }
    case TickPlan::TextImage::TimeAlone: {
        const QString time = timeText();
        return Face{_updateMenuBarClockTime(time, timeShadow, settings, height, devicePixelRatio), {}, {},
                    spokenTime(time)};
    }
    }
    return std::nullopt;
}

MenuBarClockFace::Face MenuBarClockFace::analog(const QImage& dial, const LocalTime& now)
{
    if (dial.isNull())
        return {std::nullopt, QImage(), u"?"_s, u"?"_s};
    Face face{std::nullopt, MenuBarImages::analogIcon(dial, ClockHands::at(now.hour, now.minute, now.second)), {},
              std::nullopt};
    // Hour and minute in one number, so the same minute of another hour counts as new: 13:05 is
    // 785 and 14:05 is 845. Within one minute spoken stays empty and the reader's text is left
    // alone.
    const int minuteOfDay = now.hour * 60 + now.minute;
    if (minuteOfDay != m_spokenMinute) {
        m_spokenMinute = minuteOfDay;
        face.spoken = spokenClockTime(now.hour, now.minute);
    }
    return face;
}

MenuBarImages::Layout MenuBarClockFace::_updateMenuBarClockTime(const QString& time, bool timeShadow, const MenuBarSettings& settings,
                                                                double height, double devicePixelRatio)
{
    return m_images.layOutOne({time, settings.TimeFont, settings.timeColor, timeShadow}, height, devicePixelRatio);
}

MenuBarImages::Layout MenuBarClockFace::_updateMenuBarClockDate(const QString& date, bool dateShadow, const MenuBarSettings& settings,
                                                                double height, double devicePixelRatio)
{
    // Remembered here because both date-alone plans pass through this method, which keeps the
    // value in step with the image.
    m_lastDateText = date;
    return m_images.layOutOne({date, settings.DateFont, settings.dateColor, dateShadow}, height, devicePixelRatio);
}

MenuBarImages::Layout MenuBarClockFace::_updateMenuBarClockRight(const QString& date, bool dateShadow, const QString& time, bool timeShadow,
                                                                 const MenuBarSettings& settings, double height, double devicePixelRatio)
{
    // The date goes in as the first text and the time as the second; _updateMenuBarClockLeft
    // passes them the other way round. Each text keeps its own font, colour and shadow in either
    // order.
    return m_images.layOutTwo({date, settings.DateFont, settings.dateColor, dateShadow},
                             {time, settings.TimeFont, settings.timeColor, timeShadow}, height, devicePixelRatio);
}

MenuBarImages::Layout MenuBarClockFace::_updateMenuBarClockLeft(const QString& time, bool timeShadow, const QString& date, bool dateShadow,
                                                                const MenuBarSettings& settings, double height, double devicePixelRatio)
{
    return m_images.layOutTwo({time, settings.TimeFont, settings.timeColor, timeShadow},
                             {date, settings.DateFont, settings.dateColor, dateShadow}, height, devicePixelRatio);
}
