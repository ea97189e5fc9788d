#pragma once

#include "ClockHands.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

#include <array>
#include <memory>

class QPainter;
class QTextLayout;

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
// The clock draws every second, mostly the texts it drew a second ago: each
// text is shaped once (measured and laid out into glyphs together), the
// last few shaped texts are kept, so the date is shaped once a day, and of
// two texts the one that stayed as it was is drawn once into an image that
// the next images start from.
class MenuBarImages {
public:
    struct Text {
        QString text;
        QFont font;
        QColor colour;
        bool shadow = false; // a gray copy one pixel right of and below the text

        friend bool operator==(const Text&, const Text&) = default;
    };

    MenuBarImages();
    ~MenuBarImages();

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
    // A text as laid out in its font: its advance, and the laid-out line
    // where it draws exactly what the painter would (no decorations, one
    // plain line); the painter draws the others itself.
    struct Shaped {
        QString text;
        QFont font;
        double width = 0;
        double ascent = 0; // of the laid-out line, to place it by the baseline
        std::unique_ptr<QTextLayout> layout;
    };
    // Where a font's text sits: the cap height and descent.
    struct Placement {
        QFont font;
        double capHeight = 0;
        double descent = 0;
    };

    const Shaped& shaped(const QString& text, const QFont& font) const;
    const Placement& placement(const QFont& font) const;
    QImage blankImage(double width, double height, double devicePixelRatio) const;
    enum class Layer { Shadow, Text };
    void drawLayer(QPainter& painter, const Text& text, double x, double height, Layer layer) const;

    QImage m_reference; // the resolution text is measured at
    double maxLWidth = 0;
    double maxRWidth = 0;
    // The texts shaped last, the oldest replaced first.
    mutable std::array<Shaped, 4> m_shaped;
    mutable std::size_t m_nextShaped = 0;
    mutable std::array<Placement, 2> m_placements;
    mutable std::size_t m_nextPlacement = 0;

    // The two texts of the last image, and the image of the one of them that
    // stayed, alone where it was drawn, on an image of the same size.
    struct Kept {
        Text text;
        double x = 0;
        double width = 0;
        double height = 0;
        double devicePixelRatio = 0;
        QImage image;
    };
    Text m_lastLeft;
    Text m_lastRight;
    Kept m_kept;
};
