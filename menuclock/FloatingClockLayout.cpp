/*
 * Computes the grid of the floating clocks and the rules for their labels and ticks, without
 * touching a widget. Label sizes are gathered in an Extent, make() turns that into cell and
 * content sizes, and the frame methods read those sizes, so they need a layout that came from
 * make(). toView() then flips a frame for placing.
 */
#include "FloatingClockLayout.h"

#include "LocationRecord.h"

#include <algorithm>
#include <cmath>

void FloatingClockLayout::Extent::add(const QSizeF& measured)
{
    widest = std::max(widest, measured.width() + 3.0);
    tallest = std::max(tallest, measured.height());
}

FloatingClockLayout FloatingClockLayout::make(int count, int columns, double clockSize, double spacing,
                                              bool labelsShown, const Extent& extent)
{
    FloatingClockLayout layout;
    layout.count = std::max(count, 1);
    // count is raised to 1 first because clamp needs an upper bound no lower than its lower one,
    // and the division below needs a column.
    layout.columns = std::clamp(columns, 1, layout.count);
    // Rounds up: 5 clocks in 3 columns give (5 + 3 - 1) / 3 = 2 rows.
    layout.rows = (layout.count + layout.columns - 1) / layout.columns;
    layout.clockSize = clockSize;
    layout.spacing = std::max(spacing, 0.0);
    layout.cellWidth = std::max(extent.widest, clockSize) + 5.5;
    layout.labelHeight = labelsShown ? extent.tallest : 0.0;
    layout.rowHeight = layout.labelHeight + layout.spacing + clockSize;
    layout.contentSize = QSizeF(layout.columns * (layout.cellWidth + layout.spacing) - layout.spacing,
                                layout.rows * layout.rowHeight + 2.0);
    return layout;
}

QRectF FloatingClockLayout::labelFrame(int p) const
{
    const int column = p % columns;
    const int row = p / columns;
    const double x = column * (cellWidth + spacing);
    // Rows count from the top while y grows upwards. Two rows of 90 make the content 182 high, so
    // row 0 starts at 92 and row 1 at 2; the spare 2 points stay at the bottom.
    const double y0 = contentSize.height() - (row + 1) * rowHeight;
    return QRectF(x, y0, cellWidth + 0.5, labelHeight + 0.5);
}

QRectF FloatingClockLayout::clockFrame(int p) const
{
    const QRectF label = labelFrame(p);
    return QRectF(label.x(), label.y() + labelHeight, cellWidth + 0.5, clockSize);
}

QRect FloatingClockLayout::toView(const QRectF& faceFrame, double contentHeight)
{
    const int left = int(std::lround(faceFrame.left()));
    const int right = int(std::lround(faceFrame.left() + faceFrame.width()));
    // Rounding edges rather than sizes keeps neighbours touching: in a height of 182, a label
    // ending at 18.5 and its clock starting at 18 both land on 164.
    const int top = int(std::lround(contentHeight - (faceFrame.y() + faceFrame.height())));
    const int bottom = int(std::lround(contentHeight - faceFrame.y()));
    return QRect(left, top, right - left, bottom - top);
}

QString floatingClockLabel(const QVariantList& record, bool includeCountry)
{
    const QString city = LocationRecord::text(record, LocationRecord::City);
    if (!includeCountry && !city.isEmpty())
        return city;
    QString label = city;
    if (!city.isEmpty())
        label += QStringLiteral(", ");
    return label + LocationRecord::text(record, LocationRecord::Country);
}

bool floatingClocksDue(int second, bool everySecond, int lastDay, bool windowShown)
{
    return windowShown && (second == 0 || everySecond || lastDay == -1);
}

bool floatingClocksShowSeconds(bool secondHand, const QString& calendarFormat)
{
    return secondHand || calendarFormat.contains(QStringLiteral("%S"));
}
