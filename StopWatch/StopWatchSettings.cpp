/*
 * Packs the stopwatch's options into one line of text and scans them back; both format strings
 * must stay alike.
 */
#include "StopWatchSettings.h"

#include "text/PackedText.h"

QString StopWatchSettings::text() const
{
    return tovana::formatPacked("R[%d] D[%d] W[%d] C[%g]", resolution, direction, layer, double(countDown));
}

int StopWatchSettings::scan(const QString& packed)
{
    return tovana::scanPacked(packed, "R[%d] D[%d] W[%d] C[%g]", &resolution, &direction, &layer, &countDown);
}
