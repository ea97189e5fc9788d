#include "MenuBarImages.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace {

// 72 dots per inch, so a font's point size is its size in pixels.
constexpr int pointsAsPixelsDotsPerMeter = 2835;

// The gray of a text's shadow.
const QColor shadowGray(128, 128, 128);

} // namespace

MenuBarImages::MenuBarImages() : m_reference(1, 1, QImage::Format_ARGB32_Premultiplied)
{
    m_reference.setDotsPerMeterX(pointsAsPixelsDotsPerMeter);
    m_reference.setDotsPerMeterY(pointsAsPixelsDotsPerMeter);
}

void MenuBarImages::resetWidths()
{
    maxLWidth = 0;
    maxRWidth = 0;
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
    for (const Measured& known : m_measured)
        if (known.text == text && known.font == font && !known.text.isNull())
            return known.width;
    Measured& made = m_measured[m_nextMeasured];
    m_nextMeasured = (m_nextMeasured + 1) % m_measured.size();
    made = {text, font, QFontMetricsF(font, &m_reference).horizontalAdvance(text)};
    return made.width;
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
    painter.setFont(text.font);
    if (layer == Layer::Shadow) {
        painter.setPen(shadowGray);
        painter.drawText(QPointF(x + 1, baseline + 1), text.text);
    } else {
        painter.setPen(text.colour);
        painter.drawText(QPointF(x, baseline), text.text);
    }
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
