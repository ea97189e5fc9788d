#pragma once

#include "ClockHands.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <array>
#include <memory>
#include <optional>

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
// A text image is laid out first (its texts measured and placed) and drawn
// when it is needed: into an image of its own, or straight onto the painter
// of the bar, which draws the same glyphs blended once instead of twice. The
// clock draws every second, mostly texts it drew a second ago, so the last
// few texts are kept shaped: the date is shaped once a day.
class MenuBarImages {
public:
    struct Text {
        QString text;
        QFont font;
        QColor colour;
        bool shadow = false; // a gray copy one pixel right of and below the text
    };

    // Where the texts of one image go.
    struct Layout {
        Text left;                // the only text of a one-text image
        std::optional<Text> right;
        double leftX = 0;
        double rightX = 0;
        double width = 0;
        double height = 0;
        double devicePixelRatio = 1;

        // The image's size in device pixels, and in device-independent ones.
        QSize pixelSize() const;
        QSizeF size() const;
    };

    MenuBarImages();
    ~MenuBarImages();
    MenuBarImages(const MenuBarImages&) = delete;
    MenuBarImages& operator=(const MenuBarImages&) = delete;

    // The text 1 pixel from the left edge, in an image the widest left text
    // plus 4 pixels wide and `height` high.
    Layout layOutOne(const Text& text, double height, double devicePixelRatio);
    // Left and right texts, the right starting where the widest left text
    // ended, 2 pixels from either edge.
    Layout layOutTwo(const Text& left, const Text& right, double height, double devicePixelRatio);
    // The laid-out texts in an image of the layout's size.
    QImage draw(const Layout& layout) const;
    // The laid-out texts drawn by painter (on a device of the layout's pixel
    // ratio) as their image would be drawn with its top left corner at `at`.
    void paint(QPainter& painter, const Layout& layout, const QPointF& at) const;

    QImage oneText(const Text& text, double height, double devicePixelRatio);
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
    // A text as laid out in its font: its advance and, where it draws
    // exactly what the painter would (no decorations, one plain line), the
    // laid-out line, whose glyphs keep their size on any painter.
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
    enum class Layer { Shadow, Text };

    const Shaped& shaped(const QString& text, const QFont& font) const;
    const Placement& placement(const QFont& font) const;
    bool paintsDirectly(const Layout& layout) const;
    void drawLayer(QPainter& painter, const Text& text, QPointF at, double height, Layer layer,
                   bool byLayoutOnly) const;

    QImage m_reference; // the resolution text is measured at
    double maxLWidth = 0;
    double maxRWidth = 0;
    // The texts shaped last, the oldest replaced first.
    mutable std::array<Shaped, 4> m_shaped;
    mutable std::size_t m_nextShaped = 0;
    mutable std::array<Placement, 2> m_placements;
    mutable std::size_t m_nextPlacement = 0;
};
