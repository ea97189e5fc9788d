/*
 * Checks how the floating clock's thirteen values travel between a settings struct and one line of
 * text, and how a window frame does the same. The text is written and scanned independently of the
 * locale. Two readers build on the scan: one for the clock extra and one for the preferences pane.
 * They take some values from separate arguments instead of the text, and they replace missing or
 * unusable values by different defaults, so the same text can give different settings.
 */
#include "FloatingClockSettings.h"
#include "WindowFrameString.h"

#include "Environment.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Takes the values in the order in which the text lists them, so a row of expected values can be
// compared with its text column by column.
FloatingClockSettings settings(int shown, int level, int text, int country, int hotKey, int digital, int columns,
                               int face, float size, float spacing, float opacity, int ampm, int seconds)
{
    FloatingClockSettings s;
    s.shown = shown;
    s.windowLevel = level;
    s.showText = text;
    s.includeCountry = country;
    s.hotKeyEnabled = hotKey;
    s.digital = digital;
    s.columns = columns;
    s.faceType = face;
    s.clockSize = size;
    s.spacing = spacing;
    s.opacity = opacity;
    s.showAMPM = ampm;
    s.secondHand = seconds;
    return s;
}

} // namespace

TEST(FloatingClockSettings, TheFirstRunValueIsWrittenWithThreeDecimalsAndReadsBack)
{
    const FloatingClockSettings firstRun = settings(1, 1, 1, 0, 1, 0, 0, 1, 72.0f, 2.0f, 0.75f, 1, 1);
    EXPECT_EQ(firstRun.text(), FloatingClockSettings::firstRunValue);
    FloatingClockSettings read;
    // The result of scan is the number of fields read; 13 means that the line was read to its end.
    EXPECT_EQ(read.scan(FloatingClockSettings::firstRunValue), 13);
    EXPECT_EQ(read, firstRun);
}

TEST(FloatingClockSettings, TheTextSurvivesACommaDecimalLocale)
{
    // In this locale the C library prints 48.5 with a comma, so a writer or reader that follows
    // the locale fails here.
    tovana::test::ScopedLocale german("de_DE.UTF-8");
    if (!german.available())
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    const FloatingClockSettings stored = settings(1, 2, 0, 0, 0, 1, 1, 3, 48.5f, 4.0f, 0.5f, 0, 0);
    EXPECT_EQ(stored.text(), u"Floating: 1 2 0 0 0 1 1 3 48.500 4.000 0.500 0 0"_s);
    FloatingClockSettings read;
    EXPECT_EQ(read.scan(stored.text()), 13);
    EXPECT_EQ(read, stored);

    const QRect frame(120, 80, 157, 150);
    // The text holds the frame and then the screen area; scan gives back just the first four
    // numbers, the frame. Fractions are rounded, not cut: 80.6 becomes 81.
    const QString packed = WindowFrameString::format(frame, QRect(0, 27, 1920, 1053));
    EXPECT_EQ(packed, u"120 80 157 150 0 27 1920 1053"_s);
    EXPECT_EQ(WindowFrameString::scan(packed), frame);
    // Written with decimals by someone else: read in the C locale too.
    EXPECT_EQ(WindowFrameString::scan(u"120.4 80.6 157.0 150.0"_s), QRect(120, 81, 157, 150));
}

TEST(FloatingClockSettings, TheClockExtraKeepsItsOwnValuesForWhatATextDoesNotSay)
{
    // The floater flag replaces the shown field of the text. A short text keeps what it has: with
    // eight fields, face 4 stays while the size becomes 128, the spacing 2 and the opacity 1.
    // Unusable numbers are replaced one by one: level -3 gives 1, columns -4 gives 0 and spacing
    // -1 gives 2. A size of 10 gives 64, not the 128 used when no size was read.
    const struct {
        const char* name;
        std::optional<QString> text;
        bool floater;
        FloatingClockSettings want;
    } cases[] = {
        {"no text", std::nullopt, false, settings(0, 1, 1, 0, 0, 0, 0, 1, 128.0f, 2.0f, 1.0f, 1, 1)},
        {"the first-run value", FloatingClockSettings::firstRunValue, true,
         settings(1, 1, 1, 0, 1, 0, 0, 1, 72.0f, 2.0f, 0.75f, 1, 1)},
        {"two columns, digital, face 3", u"Floating: 1 2 0 0 0 1 1 3 48.000 4.000 0.500 0 0"_s, true,
         settings(1, 2, 0, 0, 0, 1, 1, 3, 48.0f, 4.0f, 0.5f, 0, 0)},
        // Shown by the text, hidden by Floater: Floater decides.
        {"shown in the text only", FloatingClockSettings::firstRunValue, false,
         settings(0, 1, 1, 0, 1, 0, 0, 1, 72.0f, 2.0f, 0.75f, 1, 1)},
        {"shown by Floater only", u"Floating: 0 1 1 0 0 0 0 1 72.000 2.000 0.750 1 1"_s, true,
         settings(1, 1, 1, 0, 0, 0, 0, 1, 72.0f, 2.0f, 0.75f, 1, 1)},
        {"truncated after the eighth field", u"Floating: 1 1 1 0 1 0 0 4"_s, true,
         settings(1, 1, 1, 0, 1, 0, 0, 4, 128.0f, 2.0f, 1.0f, 1, 1)},
        {"a wrong prefix", u"Floater: 1 2 0 0 0 1 1 3 48.000 4.000 0.500 0 0"_s, true,
         settings(1, 1, 1, 0, 0, 0, 0, 1, 128.0f, 2.0f, 1.0f, 1, 1)},
        {"out of range", u"Floating: 1 -3 -1 0 0 0 -4 -2 10.000 -1.000 -0.500 1 1"_s, true,
         settings(1, 1, 1, 0, 0, 0, 0, 1, 64.0f, 2.0f, 1.0f, 1, 1)},
        // A spacing of 0 stays 0 for the clock extra.
        {"no spacing", u"Floating: 1 1 1 0 0 0 0 1 72.000 0.000 0.750 1 1"_s, true,
         settings(1, 1, 1, 0, 0, 0, 0, 1, 72.0f, 0.0f, 0.75f, 1, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FloatingClockSettings read = FloatingClockSettings::forClockExtra(c.text, c.floater);
        // The clock extra has no use for the hot-key field.
        FloatingClockSettings want = c.want;
        // Copying the value just read takes this field out of the comparison, so the rows need not
        // say what it becomes.
        want.hotKeyEnabled = read.hotKeyEnabled;
        EXPECT_EQ(read, want) << read.text().toStdString();
    }
}

TEST(FloatingClockSettings, ThePaneReplacesWhatItsControlsCannotShow)
{
    // The item counts bound what the pop-ups can select. Level 7, columns 9 and face 16 lie beyond
    // them and become 1, 0 and 1.
    const FloatingClockSettings::PaneItems items{3, 4, 16};
    // Both flags win over the text: the second row stores 0 for shown and for the hot key, and
    // both read as 1. Unlike the clock extra, the pane uses 64 and 0.75 for a missing size and
    // opacity, and it turns a spacing of 0 into 2.
    const struct {
        const char* name;
        std::optional<QString> text;
        bool floater;
        bool hotKey;
        FloatingClockSettings want;
    } cases[] = {
        {"no text", std::nullopt, false, false, settings(0, 1, 1, 0, 0, 0, 0, 1, 64.0f, 2.0f, 0.75f, 1, 1)},
        {"the stored text", u"Floating: 0 2 0 1 0 1 1 3 48.000 4.000 0.500 0 0"_s, true, true,
         settings(1, 2, 0, 1, 1, 1, 1, 3, 48.0f, 4.0f, 0.5f, 0, 0)},
        // A size of 10 shows as 10 (the clock extra draws it at 64).
        {"a small size", u"Floating: 1 1 1 0 0 0 0 1 10.000 2.000 0.750 1 1"_s, false, false,
         settings(0, 1, 1, 0, 0, 0, 0, 1, 10.0f, 2.0f, 0.75f, 1, 1)},
        {"beyond the pop-ups", u"Floating: 1 7 1 0 0 0 9 16 0.000 0.000 0.000 1 1"_s, false, false,
         settings(0, 1, 1, 0, 0, 0, 0, 1, 64.0f, 2.0f, 0.75f, 1, 1)},
        {"truncated", u"Floating: 1 2 0"_s, false, true, settings(0, 2, 0, 0, 1, 0, 0, 1, 64.0f, 2.0f, 0.75f, 1, 1)},
        {"a wrong prefix", u"floating: 1 2 0 0 0 1 1 3 48.000 4.000 0.500 0 0"_s, false, false,
         settings(0, 1, 1, 0, 0, 0, 0, 1, 64.0f, 2.0f, 0.75f, 1, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FloatingClockSettings read =
            FloatingClockSettings::forPreferencesPane(c.text, c.floater, c.hotKey, items);
        EXPECT_EQ(read, c.want) << read.text().toStdString();
    }
    // Saving again without changes writes the same values.
    const QString stored = u"Floating: 1 2 0 1 1 1 1 3 48.000 4.000 0.500 0 0"_s;
    // The flags match the stored 1 for shown and for the hot key; other flags would change the
    // text.
    EXPECT_EQ(FloatingClockSettings::forPreferencesPane(stored, true, true, items).text(), stored);
}

TEST(WindowFrameString, ADamagedFrameGivesNoFrame)
{
    EXPECT_EQ(WindowFrameString::key(u"Tovana TimeFloat Window"_s), u"NSWindow Frame Tovana TimeFloat Window"_s);
    // Too few numbers, words, a width that is not positive, and values with no int equivalent. The
    // last kind has to be caught before conversion, because converting NaN, infinity or 1e30 to
    // int is undefined in C++.
    const char* const damaged[] = {"", "120 80 157", "a b c d", "120 80 0 150", "120 80 -5 150",
                                   "nan 80 157 150", "1e30 80 157 150", "120 80 157 inf"};
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(WindowFrameString::scan(QString::fromLatin1(text)).has_value());
    }
}
