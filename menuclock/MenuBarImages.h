#pragma once

#include "ClockHands.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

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
    QImage blankImage(double width, double height, double devicePixelRatio) const;
    enum class Layer { Shadow, Text };
    void drawLayer(QImage& image, const Text& text, double x, double height, Layer layer) const;

    QImage m_reference; // the resolution text is measured at
    double maxLWidth = 0;
    double maxRWidth = 0;
};
