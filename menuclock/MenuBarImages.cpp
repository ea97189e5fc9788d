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

// Underline, overline or strike-out: lines the painter's own text drawing
// adds along the whole text, spaces included.
bool isDecorated(const QFont& font)
{
    return font.underline() || font.overline() || font.strikeOut();
}

// Whether the painter lays text out in font exactly as a text layout of one
// line draws it: one plain line (no breaks, tabs or other controls) and no
// decorations.
bool drawsAsLaidOut(const QString& text, const QFont& font)
{
    if (isDecorated(font))
        return false;
    return std::none_of(text.begin(), text.end(), [](QChar c) {
        return c.unicode() < 0x20 || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
    });
}

} // namespace

MenuBarImages::MenuBarImages() : m_reference(1, 1, QImage::Format_ARGB32_Premultiplied)
{
    m_reference.setDotsPerMeterX(pointsAsPixelsDotsPerMeter);
    m_reference.setDotsPerMeterY(pointsAsPixelsDotsPerMeter);
}

MenuBarImages::~MenuBarImages() = default;

void MenuBarImages::resetWidths()
{
    maxLWidth = 0;
    maxRWidth = 0;
    m_kept = {};
}

const MenuBarImages::Shaped& MenuBarImages::shaped(const QString& text, const QFont& font) const
{
    for (const Shaped& known : m_shaped)
        if (known.text == text && known.font == font)
            return known;
    Shaped& made = m_shaped[m_nextShaped];
    m_nextShaped = (m_nextShaped + 1) % m_shaped.size();
    made = Shaped{text, font};
    if (!drawsAsLaidOut(text, font)) {
        made.width = QFontMetricsF(font, &m_reference).horizontalAdvance(text);
        return made;
    }
    // Shaped once, kept shaped for drawing.
    made.layout = std::make_unique<QTextLayout>(text, font, const_cast<QImage*>(&m_reference));
    made.layout->setCacheEnabled(true);
    made.layout->beginLayout();
    QTextLine line = made.layout->createLine();
    line.setLineWidth(1e9);
    made.layout->endLayout();
    made.width = line.horizontalAdvance();
    made.ascent = line.ascent();
    return made;
}

const MenuBarImages::Placement& MenuBarImages::placement(const QFont& font) const
{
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
    return shaped(text, font).width;
}

QImage MenuBarImages::blankImage(double width, double height, double devicePixelRatio) const
{
    const double ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    QImage image(std::max(1, int(std::ceil(width * ratio))), std::max(1, int(std::ceil(height * ratio))),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(pointsAsPixelsDotsPerMeter);
    image.setDotsPerMeterY(pointsAsPixelsDotsPerMeter);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    return image;
}

void MenuBarImages::drawLayer(QPainter& painter, const Text& text, double x, double height, Layer layer) const
{
    const Placement& place = placement(text.font);
    // The box from the cap line down to the descender line sits in the middle.
    const double baseline = (height + place.capHeight - place.descent) * 0.5;
    const QPointF at = layer == Layer::Shadow ? QPointF(x + 1, baseline + 1) : QPointF(x, baseline);
    painter.setPen(layer == Layer::Shadow ? shadowGray : text.colour);
    const Shaped& laidOut = shaped(text.text, text.font);
    if (!laidOut.layout) {
        painter.setFont(text.font);
        painter.drawText(at, text.text);
        return;
    }
    laidOut.layout->draw(&painter, QPointF(at.x(), at.y() - laidOut.ascent));
}

QImage MenuBarImages::oneText(const Text& text, double height, double devicePixelRatio)
{
    maxLWidth = std::max(maxLWidth, textWidth(text.text, text.font));
    QImage image = blankImage(maxLWidth + 4, height, devicePixelRatio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (text.shadow)
        drawLayer(painter, text, 1, height, Layer::Shadow);
    drawLayer(painter, text, 1, height, Layer::Text);
    painter.end();
    return image;
}

QImage MenuBarImages::twoTexts(const Text& left, const Text& right, double height, double devicePixelRatio)
{
    maxRWidth = std::max(maxRWidth, textWidth(right.text, right.font));
    maxLWidth = std::max(maxLWidth, textWidth(left.text, left.font));
    const double width = maxLWidth + maxRWidth + 4;
    QImage image = blankImage(width, height, devicePixelRatio);
    const double leftX = (width - (maxLWidth + maxRWidth)) * 0.5;
    const double rightX = leftX + maxLWidth - 0.5;

    // Where one text stays as the last image had it and the other changed
    // (the date beside a ticking time), the image starts from the one drawn
    // alone, and only the other is drawn. That keeps the drawing order only
    // where the two share no pixel: when the left text ends in a space
    // (wider than a shadow's offset), as the clock's always does, and no line
    // is drawn along the texts across it.
    const bool apart = left.text.endsWith(u' ') && !isDecorated(left.font) && !isDecorated(right.font);
    const bool leftStays = apart && left == m_lastLeft && right != m_lastRight;
    const bool rightStays = apart && right == m_lastRight && left != m_lastLeft;
    m_lastLeft = left;
    m_lastRight = right;
    if (leftStays || rightStays) {
        const Text& kept = leftStays ? left : right;
        const double keptX = leftStays ? leftX : rightX;
        if (!(m_kept.text == kept && m_kept.x == keptX && m_kept.width == width && m_kept.height == height
              && m_kept.devicePixelRatio == devicePixelRatio && !m_kept.image.isNull())) {
            m_kept = {kept, keptX, width, height, devicePixelRatio, image};
            QPainter painter(&m_kept.image);
            painter.setRenderHint(QPainter::TextAntialiasing);
            if (kept.shadow)
                drawLayer(painter, kept, keptX, height, Layer::Shadow);
            drawLayer(painter, kept, keptX, height, Layer::Text);
        }
        image = m_kept.image;
        const Text& changed = leftStays ? right : left;
        const double changedX = leftStays ? rightX : leftX;
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing);
        if (changed.shadow)
            drawLayer(painter, changed, changedX, height, Layer::Shadow);
        drawLayer(painter, changed, changedX, height, Layer::Text);
        painter.end();
        return image;
    }

    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Both shadows go under both texts.
    if (left.shadow)
        drawLayer(painter, left, leftX, height, Layer::Shadow);
    if (right.shadow)
        drawLayer(painter, right, rightX, height, Layer::Shadow);
    drawLayer(painter, left, leftX, height, Layer::Text);
    drawLayer(painter, right, rightX, height, Layer::Text);
    painter.end();
    return image;
}

QImage MenuBarImages::analogIcon(const QImage& dial, const ClockHands& hands)
{
    QImage image(dial.size(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dial.devicePixelRatio());
    image.fill(Qt::transparent);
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
