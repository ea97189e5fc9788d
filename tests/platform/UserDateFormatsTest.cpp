// The user's date and time formats in the suite's calendar codes.

#include "calendar/CalendarFormat.h"
#include "calendar/UserDateFormats.h"

#include "TestSupport.h"

#include <QLocale>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using tovana::UserDateFormats;

namespace {

// The same letter can need different codes depending on the rest of the pattern: "h" becomes the
// 12-hour %1I when AP is present and the 24-hour %1H when it is not. The 1 marks a number without
// a leading zero. Quoted text is copied without its quotes, a doubled quote becomes one, and a
// literal percent sign is doubled so that it isn't read as a code.
TEST(UserDateFormats, QtPatternsBecomeCalendarCodes)
{
    const struct {
        const char* pattern;
        const char* codes;
    } cases[] = {
        {"dddd, MMMM d, yyyy", "%A, %B %1d, %Y"},
        {"M/d/yy", "%1m/%1d/%y"},
        {"dd.MM.yyyy", "%d.%m.%Y"},
        {"ddd d MMM", "%a %1d %b"},
        {"h:mm:ss AP", "%1I:%M:%S %p"},
        {"hh:mm ap", "%I:%M %p"},
        {"h:mm", "%1H:%M"},
        {"HH:mm:ss.zzz", "%H:%M:%S.%F"},
        {"H 'h' mm", "%1H h %M"},
        {"HH:mm t", "%H:%M %Z"},
        {"HH:mm tt", "%H:%M %z"},
        {"d 'de' MMMM 'de' yyyy", "%1d de %B de %Y"},
        {"'o''clock' h", "o'clock %1H"},
        {"'50% off' d", "50%% off %1d"},
        {"yyyy年M月d日", "%Y年%1m月%1d日"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(UserDateFormats::fromQtPattern(QString::fromUtf8(c.pattern)), QString::fromUtf8(c.codes));
    }
}

// What a converted format writes is what Qt writes with the pattern itself.
TEST(UserDateFormats, TheConvertedFormatsWriteWhatTheLocaleWrites)
{
    // Month and day have one digit, so a format that pads wrongly gives different text. The hour
    // is past noon, which separates 12-hour from 24-hour formats.
    const QDateTime instant = utc(2024, 3, 5, 14, 7, 9);
    const QTimeZone zone = QTimeZone::utc();
    for (const char* name : {"en_US", "de_DE", "fr_FR", "ja_JP", "en_GB"}) {
        SCOPED_TRACE(name);
        const QLocale locale(QString::fromLatin1(name));
        const UserDateFormats formats = UserDateFormats::fromLocale(locale);
        const QDateTime local = instant.toTimeZone(zone);
        const auto written = [&](const QString& format) {
            return tovana::CalendarFormat::describeInstant(instant, zone, format, locale);
        };
        EXPECT_EQ(written(formats.dateFormat), locale.toString(local.date(), QLocale::LongFormat));
        EXPECT_EQ(written(formats.shortDateFormat), locale.toString(local.date(), QLocale::ShortFormat));
        // The time format has to leave out the zone name but keep the seconds.
        EXPECT_FALSE(formats.timeFormat.contains(u"%Z"_s));
        EXPECT_TRUE(formats.timeFormat.contains(u"%S"_s));
        // Only the start is compared: the short date and one space, with the time following.
        EXPECT_TRUE(written(formats.shortTimeDateFormat)
                        .startsWith(locale.toString(local.date(), QLocale::ShortFormat) + u' '));
    }
}

} // namespace
