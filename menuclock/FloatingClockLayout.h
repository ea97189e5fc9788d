#pragma once

#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariantList>

// Where the floating world clocks go in their window, decided from numbers
// alone. The window shows one clock per floating location, each with an
// optional label under it, in a grid of columns filled row by row from the
// top left.
//
// Frames are in points in face coordinates: x to the right, y up from the
// bottom of the window's content, as the clock face itself measures (see
// ClockFaceGeometry); toView() turns one into the widget's y-down rectangle
// once, when the views are placed.
struct FloatingClockLayout {
    // What the measuring pass found: the widest label (3 points of margin
    // included) and the tallest. Labels off on analog clocks measure
    // nothing: the widest is then the clock size and the tallest 0.
    struct Extent {
        double widest = 0.0;
        double tallest = 0.0;
        // One label of that size: 3 points are added to its width.
        void add(const QSizeF& measured);
    };

    int count = 0;
    int columns = 1;
    int rows = 0;
    double clockSize = 0.0;
    double spacing = 0.0;
    double cellWidth = 0.0;   // max(widest, clock size) + 5.5
    double labelHeight = 0.0; // the tallest label, 0 without labels
    double rowHeight = 0.0;   // label + spacing + clock
    QSizeF contentSize;       // columns x (cell + spacing) - spacing by rows x row + 2

    // The frames of the clock and of the label of the p-th floating
    // location (0 at the top left, then along the row).
    QRectF clockFrame(int p) const;
    QRectF labelFrame(int p) const;

    // A face-coordinate frame as the widget's rectangle in a content area
    // contentHeight high, its edges rounded to whole points.
    static QRect toView(const QRectF& faceFrame, double contentHeight);

    // The layout of count clocks (at least one) in `columns` columns (a count
    // of more columns than clocks lays them out in one row), clockSize points
    // tall, spacing points apart (a negative spacing is 0), with labels when
    // labelsShown, over the measured extent.
    static FloatingClockLayout make(int count, int columns, double clockSize, double spacing, bool labelsShown,
                                    const Extent& extent);
};

// The label of a location: its city (slot 1), or with includeCountry the
// city, ", " and the country (slot 3). A location without a city shows its
// country either way.
QString floatingClockLabel(const QVariantList& record, bool includeCountry);

// Whether the tick at `second` of its minute sets the floating clocks to the
// time: at second 0, at every second while they show seconds, and after a
// forced full redraw (lastDay -1); never while the window is hidden.
bool floatingClocksDue(int second, bool everySecond, int lastDay, bool windowShown);

// Whether the clocks change every second: with the second hand, or a format
// that writes the seconds ("%S").
bool floatingClocksShowSeconds(bool secondHand, const QString& calendarFormat);
