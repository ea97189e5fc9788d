/*
 * Checks the one-line text form of the calendar settings in both directions: text() writes twelve
 * fields in a fixed order, and scan() reads them back into an existing object and returns how many
 * it stored. Scanning goes from left to right and stops at the first mismatch, so whatever the
 * object held before the call remains in the unread fields. That is why the tests start from a
 * named set of fallbacks; the window's set and the preferences pane's set differ, for instance in
 * the horizontal grid.
 */
#include "CalendarSettings.h"

#include "Environment.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(CalendarSettings, TheFirstRunValueScansToItsTwelveFields)
{
    CalendarSettings settings = CalendarSettings::windowFallbacks();
    ASSERT_EQ(settings.scan(CalendarSettings::firstRunValue), 12);
    CalendarSettings want;
    want.firstWeekday = 0;
    want.windowLevel = 1;
    want.doubleClickAction = 0;
    want.layoutTag = 2;
    want.weekNumbers = 0;
    want.windowType = 0;
    want.vertical = 0;
    want.opacity = 0.95f;
    want.horizontalGrid = 0;
    want.verticalGrid = 1;
    want.openAtLaunch = 0;
    want.hotKey = 1;
    EXPECT_EQ(settings, want);
    EXPECT_EQ(settings.text(), CalendarSettings::firstRunValue) << "written back unchanged";
}

TEST(CalendarSettings, WritesAndScansInTheCLocaleUnderAGermanLocale)
{
    tovana::test::ScopedLocale german("de_DE.UTF-8");
    if (!german.available())
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";

    CalendarSettings settings;
    settings.firstWeekday = 1;
    settings.layoutTag = 6;
    settings.weekNumbers = 1;
    settings.opacity = 1.0f;
    settings.openAtLaunch = 1;
    // Position tells the fields apart, not the letter: the first W is the window level and the
    // second the week numbers, the first T the window type and the second the opacity.
    EXPECT_EQ(settings.text(), u"Calendar: S[1] W[1] D[0] M[6] W[1] T[0] V[0] T[1.000] G[0 1] 1 K[0]"_s);

    settings.opacity = 0.95f;
    EXPECT_TRUE(settings.text().contains(u"T[0.950]"_s)) << settings.text().toStdString();

    CalendarSettings read;
    read.opacity = 0.0f;
    ASSERT_EQ(read.scan(settings.text()), 12);
    EXPECT_EQ(read, settings);
    // A comma, as a German printf would have written it, stops the scan at the opacity.
    CalendarSettings damaged = CalendarSettings::windowFallbacks();
    // Seven whole numbers match, then the opacity takes the 0 before the comma and counts as the
    // eighth; the closing bracket fails to match.
    EXPECT_EQ(damaged.scan(u"Calendar: S[1] W[1] D[0] M[6] W[1] T[0] V[0] T[0,500] G[0 0] 1 K[0]"_s), 8);
    EXPECT_FLOAT_EQ(damaged.opacity, 0.0f);
    EXPECT_EQ(damaged.horizontalGrid, 1) << "fields after the mismatch keep the fallbacks";
}

TEST(CalendarSettings, ATruncatedTextKeepsEachReadersFallbacksForTheRest)
{
    const QString truncated = u"Calendar: S[1] W[2]"_s;

    CalendarSettings pane = CalendarSettings::preferencesPaneFallbacks();
    EXPECT_EQ(pane.scan(truncated), 2);
    CalendarSettings wantPane = CalendarSettings::preferencesPaneFallbacks();
    wantPane.firstWeekday = 1;
    wantPane.windowLevel = 2;
    EXPECT_EQ(pane, wantPane);
    EXPECT_EQ(pane.horizontalGrid, 0);

    CalendarSettings window = CalendarSettings::windowFallbacks();
    EXPECT_EQ(window.scan(truncated), 2);
    EXPECT_EQ(window.firstWeekday, 1);
    EXPECT_EQ(window.windowLevel, 2);
    EXPECT_EQ(window.layoutTag, 1);
    EXPECT_FLOAT_EQ(window.opacity, 0.95f);
    EXPECT_EQ(window.horizontalGrid, 1);
    EXPECT_EQ(window.verticalGrid, 1);
}

TEST(CalendarSettings, ATextWithAnotherBeginningScansNothing)
{
    // A misspelt word, a missing prefix, a small first letter and a null string: each must give 0,
    // even the last, where sscanf would return EOF.
    for (const QString& text : {u"Calender: S[1] W[2] D[3]"_s, u"S[1] W[2]"_s, u"calendar: S[1]"_s, QString()}) {
        SCOPED_TRACE(text.toStdString());
        CalendarSettings settings = CalendarSettings::windowFallbacks();
        EXPECT_EQ(settings.scan(text), 0);
        EXPECT_EQ(settings, CalendarSettings::windowFallbacks());
    }
}
