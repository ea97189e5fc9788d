/*
 * Turns the twelve calendar options into one packed line of text and back, and supplies two sets
 * of starting values. A reader starts from one of those sets and scans the stored text over it, so
 * fields the text doesn't reach keep their fallbacks.
 */
#include "CalendarSettings.h"

#include "text/PackedText.h"

QString CalendarSettings::text() const
{
    return tovana::formatPacked("Calendar: S[%d] W[%d] D[%d] M[%d] W[%d] T[%d] V[%d] T[%2.3f] G[%d %d] %d K[%d]",
                                firstWeekday, windowLevel, doubleClickAction, layoutTag, weekNumbers, windowType,
                                vertical, double(opacity), horizontalGrid, verticalGrid, openAtLaunch, hotKey);
}

int CalendarSettings::scan(const QString& packed)
{
    // The labels W and T each occur more than once, so only the order of the pointers ties a field
    // to its place; it must stay the order used in text().
    return tovana::scanPacked(packed, "Calendar: S[%d] W[%d] D[%d] M[%d] W[%d] T[%d] V[%d] T[%f] G[%d %d] %d K[%d]",
                              &firstWeekday, &windowLevel, &doubleClickAction, &layoutTag, &weekNumbers, &windowType,
                              &vertical, &opacity, &horizontalGrid, &verticalGrid, &openAtLaunch, &hotKey);
}

CalendarSettings CalendarSettings::preferencesPaneFallbacks()
{
    CalendarSettings fallbacks;
    fallbacks.horizontalGrid = 0;
    fallbacks.verticalGrid = 1;
    return fallbacks;
}

CalendarSettings CalendarSettings::windowFallbacks()
{
    CalendarSettings fallbacks;
    fallbacks.horizontalGrid = 1;
    fallbacks.verticalGrid = 1;
    return fallbacks;
}
