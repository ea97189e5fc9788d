/*
 * Measures and places the clock's texts, then draws them as an image or straight onto a painter,
 * and draws the analog icon. Laying out raises the remembered widths and returns a Layout by
 * value; drawing reads only that Layout, so it can come later and changes no width. Both steps
 * look texts up in the same small ring of shaped lines, which const methods refill when a text has
 * dropped out. Measuring is done against a 1 by 1 reference image, so widths do not depend on the
 * target's pixel ratio.
 */
#include "MenuBarImages.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

// 72 dots per inch, so a font's point size is its size in pixels.
constexpr int pointsAsPixelsDotsPerMeter = 2835;

// The gray of a text's shadow.
const QColor shadowGray(128, 128, 128);

// Whether a layout of one line draws text in font exactly as the painter
// does: one plain line (no breaks, tabs or other controls) and no underline,
// overline or strike-out, which only the painter's own text drawing adds.
bool laysOutAsPainted(const QString& text, const QFont& font)
{
    if (font.underline() || font.overline() || font.strikeOut())
        return false;
    // The first test also catches tabs and line feeds, as both lie below 0x20. An empty text
    // passes.
    return std::none_of(text.begin(), text.end(), [](QChar c) {
        return c.unicode() < 0x20 || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
    });
}

} // namespace

QSize MenuBarImages::Layout::pixelSize() const
{
    const double ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    // Rounding up keeps a partly covered last pixel: a width of 40.3 at ratio 2 is 80.6 and takes
    // 81 pixels. The minimum of 1 keeps a zero size from giving a null image.
    return {std::max(1, int(std::ceil(width * ratio))), std::max(1, int(std::ceil(height * ratio)))};
}

QSizeF MenuBarImages::Layout::size() const
{
    // Worked back from the rounded pixels, so 81 pixels at ratio 2 give 40.5 and not the laid-out
    // 40.3. The clip in paint() thus covers the same area as the image from draw().
    return QSizeF(pixelSize()) / (devicePixelRatio > 0 ? devicePixelRatio : 1.0);
}

MenuBarImages::MenuBarImages() : m_reference(1, 1, QImage::Format_ARGB32_Premultiplied)
{
    // Must be the resolution draw() gives its images, or text drawn there would differ in size
    // from what was measured here.
    m_reference.setDotsPerMeterX(pointsAsPixelsDotsPerMeter);
    m_reference.setDotsPerMeterY(pointsAsPixelsDotsPerMeter);
}

MenuBarImages::~MenuBarImages() = default;

void MenuBarImages::resetWidths()
{
    // The widths only grow between resets, so after a change to a smaller font the images stay as
    // wide as before until this is called.
    maxLWidth = 0;
    maxRWidth = 0;
}

const MenuBarImages::Shaped& MenuBarImages::shaped(const QString& text, const QFont& font) const
{
    // Unused slots hold a null text. Skipping them keeps a null text in the default font from
    // matching a slot that was never shaped; a null text is therefore shaped anew each time.
    for (const Shaped& known : m_shaped)
        if (known.text == text && known.font == font && !known.text.isNull())
            return known;
    // A fifth new text overwrites the first of the four slots, so a returned reference must not be
    // kept across further lookups.
    Shaped& made = m_shaped[m_nextShaped];
    m_nextShaped = (m_nextShaped + 1) % m_shaped.size();
    made = Shaped{text, font};
    if (!laysOutAsPainted(text, font)) {
        // The layout pointer stays empty here, which is how drawLayer() and paintsDirectly() know
        // that the painter has to draw this text itself.
        made.width = QFontMetricsF(font, &m_reference).horizontalAdvance(text);
        return made;
    }
    // Grey antialiasing, as in an image of its own, wherever it is drawn.
    QFont grey = font;
    // Adds to the font's own strategy instead of replacing it. The slot keeps the caller's font,
    // not this copy, so that the lookup above finds it again.
    grey.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::NoSubpixelAntialias));
    made.layout = std::make_unique<QTextLayout>(text, grey, const_cast<QImage*>(&m_reference));
    // Keeps the shaped glyphs after endLayout(), so repeated draws need not shape the text again.
    made.layout->setCacheEnabled(true);
    made.layout->beginLayout();
    QTextLine line = made.layout->createLine();
    // Only one line is created, so it has to be wide enough for any text; whatever wrapped would
    // not be drawn.
    line.setLineWidth(1e9);
    made.layout->endLayout();
    made.width = line.horizontalAdvance();
    made.ascent = line.ascent();
    return made;
}

const MenuBarImages::Placement& MenuBarImages::placement(const QFont& font) const
{
    // A cap height of 0 marks an unused slot; a font that really reports 0 is measured at each
    // call.
    for (const Placement& known : m_placements)
        if (known.font == font && known.capHeight != 0)
            return known;
    Placement& made = m_placements[m_nextPlacement];
    m_nextPlacement = (m_nextPlacement + 1) % m_placements.size();
    const QFontMetricsF metrics(font, &m_reference);
    made = {font, metrics.capHeight(), metrics.descent()};
    return made;
}

double MenuBarImages::textWidth(const QString& text, const QFont& font) const
{
    // Measuring also fills the ring, so the drawing that follows normally finds its line shaped.
    return shaped(text, font).width;
}

MenuBarImages::Layout MenuBarImages::layOutOne(const Text& text, double height, double devicePixelRatio)
{
    // With a widest text of 37.5 so far, a new one of 36 still gets an image 41.5 wide and starts
    // at 1.
    maxLWidth = std::max(maxLWidth, textWidth(text.text, text.font));
    return {text, std::nullopt, 1, 0, maxLWidth + 4, height, devicePixelRatio > 0 ? devicePixelRatio : 1.0};
}

MenuBarImages::Layout MenuBarImages::layOutTwo(const Text& left, const Text& right, double height,
                                               double devicePixelRatio)
{
    // Widest texts of 40 on the left and 60 on the right give a width of 104, the left text at 2
    // and the right one at 41.5. The right text keeps its place when the current left text is
    // narrower than 40.
    maxRWidth = std::max(maxRWidth, textWidth(right.text, right.font));
    maxLWidth = std::max(maxLWidth, textWidth(left.text, left.font));
    const double width = maxLWidth + maxRWidth + 4;
    const double leftX = (width - (maxLWidth + maxRWidth)) * 0.5;
    const double rightX = leftX + maxLWidth - 0.5;
    return {left, right, leftX, rightX, width, height, devicePixelRatio > 0 ? devicePixelRatio : 1.0};
}

// Draws one text once, as shadow or as text, with `at` as the top left corner of its area, which
// is turned into the start of the baseline below.
void MenuBarImages::drawLayer(QPainter& painter, const Text& text, QPointF at, double height, Layer layer,
                              bool byLayoutOnly) const
{
    // With a height of 22, a cap height of 10 and a descent of 4 the baseline lies at 14, so the
    // box runs from 4 to 18 with 4 pixels free on both sides.
    const Placement& place = placement(text.font);
    // The box from the cap line down to the descender line sits in the middle.
    at += QPointF(0, (height + place.capHeight - place.descent) * 0.5);
    if (layer == Layer::Shadow)
        at += QPointF(1, 1);
    painter.setPen(layer == Layer::Shadow ? shadowGray : text.colour);
    const Shaped& laidOut = shaped(text.text, text.font);
    if (laidOut.layout) {
        // A layout is drawn from the top of its line, drawText() from the baseline, hence the
        // ascent taken off here.
        laidOut.layout->draw(&painter, QPointF(at.x(), at.y() - laidOut.ascent));
    } else if (!byLayoutOnly) {
        // Reached only from draw(), whose image has the resolution the text was measured at.
        painter.setFont(text.font);
        painter.drawText(at, text.text);
    }
}

QImage MenuBarImages::draw(const Layout& layout) const
{
    QImage image(layout.pixelSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(pointsAsPixelsDotsPerMeter);
    image.setDotsPerMeterY(pointsAsPixelsDotsPerMeter);
    image.setDevicePixelRatio(layout.devicePixelRatio);
    // A new QImage has undefined pixels, so it has to be cleared before anything is blended onto
    // it.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double height = layout.height;
    // Both shadows go under both texts.
    if (layout.left.shadow)
        drawLayer(painter, layout.left, {layout.leftX, 0}, height, Layer::Shadow, false);
    if (layout.right && layout.right->shadow)
        drawLayer(painter, *layout.right, {layout.rightX, 0}, height, Layer::Shadow, false);
    drawLayer(painter, layout.left, {layout.leftX, 0}, height, Layer::Text, false);
    if (layout.right)
        drawLayer(painter, *layout.right, {layout.rightX, 0}, height, Layer::Text, false);
    return image;
}

bool MenuBarImages::paintsDirectly(const Layout& layout) const
{
    // One text without a laid-out line sends both through an image.
    return shaped(layout.left.text, layout.left.font).layout
           && (!layout.right || shaped(layout.right->text, layout.right->font).layout);
}

void MenuBarImages::paint(QPainter& painter, const Layout& layout, const QPointF& at) const
{
    // Only laid-out lines keep their size on a painter of another resolution;
    // other texts go through an image of their own.
    if (!paintsDirectly(layout)) {
        painter.drawImage(at, draw(layout));
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Cuts off what would fall outside the image, while intersecting keeps any clip the caller has
    // set.
    painter.setClipRect(QRectF(at, layout.size()), Qt::IntersectClip);
    const double height = layout.height;
    const QPointF left = at + QPointF(layout.leftX, 0);
    const QPointF right = at + QPointF(layout.rightX, 0);
    if (layout.left.shadow)
        drawLayer(painter, layout.left, left, height, Layer::Shadow, true);
    if (layout.right && layout.right->shadow)
        drawLayer(painter, *layout.right, right, height, Layer::Shadow, true);
    drawLayer(painter, layout.left, left, height, Layer::Text, true);
    if (layout.right)
        drawLayer(painter, *layout.right, right, height, Layer::Text, true);
    painter.restore();
}

QImage MenuBarImages::oneText(const Text& text, double height, double devicePixelRatio)
{
    return draw(layOutOne(text, height, devicePixelRatio));
}

QImage MenuBarImages::twoTexts(const Text& left, const Text& right, double height, double devicePixelRatio)
{
    return draw(layOutTwo(left, right, height, devicePixelRatio));
}

QImage MenuBarImages::analogIcon(const QImage& dial, const ClockHands& hands)
{
    QImage image(dial.size(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dial.devicePixelRatio());
    image.fill(Qt::transparent);
    // The painter works in device-independent units once the ratio is set: a dial of 44 pixels at
    // ratio 2 counts as 22, giving a minute hand of 6 and an hour hand of 3.
    const QSizeF size = dial.deviceIndependentSize();
    const QPointF centre(size.width() * 0.5, size.height() * 0.5);
    const double radius = size.width() * 0.5 - 5;

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawImage(QPointF(0, 0), dial);
    painter.setPen(QPen(Qt::black, 1.0, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(centre, ClockHands::tip(centre, radius - 3, hands.hourDegrees + 0.1));
    painter.drawLine(centre, ClockHands::tip(centre, radius, hands.minuteDegrees + 0.01));
    return image;
}
