#pragma once

#include "ClockHands.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

#include <array>

class QPainter;

// The images of the menu-bar clock: one text, two texts side by side, and the
// analog icon.
//
// Text images are as wide as the widest text drawn since the last
// resetWidths(), so the clock does not make the bar jump every second when a
// proportional font makes "10:11" narrower than "10:09"; the left (or only)
// text and the right text are remembered apart.
//
// Sizes are in device-independent pixels; font sizes count as pixels too, as
// the bar's own sizes do. Images are made at the given device pixel ratio for
// sharp text on dense screens, transparent where nothing is drawn. Text is
// centred on the height by its cap height and descender.
//
// The clock draws every second, mostly the texts it drew a second ago: the
// widths of the last few texts are kept, so the date is measured once a day,
// and an image is painted with one painter.
class MenuBarImages {
public:
    struct Text {
        QString text;
        QFont font;
        QColor colour;
        bool shadow = false; // a gray copy one pixel right of and below the text
    };

    MenuBarImages();

    // The text 1 pixel from the left edge, in an image the widest left text
    // plus 4 pixels wide and `height` high.
    QImage oneText(const Text& text, double height, double devicePixelRatio);
    // Left and right texts, the right starting where the widest left text
    // ended, 2 pixels from either edge.
    QImage twoTexts(const Text& left, const Text& right, double height, double devicePixelRatio);

    double widestLeft() const { return maxLWidth; }
    double widestRight() const { return maxRWidth; }
    void resetWidths();

    // The dial with black hour and minute hands drawn from its centre, the
    // minute hand 5 pixels short of its half width and the hour hand 3 pixels
    // shorter still; the size and device pixel ratio of the dial.
    static QImage analogIcon(const QImage& dial, const ClockHands& hands);

    // The advance of text in font, as the images measure it.
    double textWidth(const QString& text, const QFont& font) const;

private:
    // A text's advance in its font.
    struct Measured {
        QString text;
        QFont font;
        double width = 0;
    };
    // Where a font's text sits: the cap height and descent.
    struct Placement {
        QFont font;
        double capHeight = 0;
        double descent = 0;
    };

    const Placement& placement(const QFont& font) const;
    QImage blankImage(double width, double height, double devicePixelRatio) const;
    enum class Layer { Shadow, Text };
    void drawLayer(QPainter& painter, const Text& text, double x, double height, Layer layer) const;

    QImage m_reference; // the resolution text is measured at
    double maxLWidth = 0;
    double maxRWidth = 0;
    // The texts measured last, the oldest replaced first.
    mutable std::array<Measured, 4> m_measured;
    mutable std::size_t m_nextMeasured = 0;
    mutable std::array<Placement, 2> m_placements;
    mutable std::size_t m_nextPlacement = 0;
};
