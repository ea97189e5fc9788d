/*
 * Draws soft white shadows by painting a shape in white on a transparent image, blurring its alpha
 * and copying the result under the real drawing. drawText() and drawRect() supply only a key and a
 * painting function; drawSprite() looks the key up, makes the sprite if it is new, and places it.
 * The key must name everything that changes the look of the shape, or a sprite made for something
 * else is drawn.
 */
#include "TextShadow.h"

#include <QFont>
#include <QPainter>

#include <cmath>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// One pass of a box blur of the given radius along one direction of a
// width x height plane of alpha values.
void boxBlur(std::vector<int>& plane, int width, int height, int radius, bool horizontal)
{
    const int lines = horizontal ? height : width;
    const int length = horizontal ? width : height;
    const int stride = horizontal ? 1 : width;
    std::vector<int> line(length);
    // The divisor stays the full window at the edges, where pixels outside count as zero, so the
    // blur fades out there. With radius 2, a lone 255 becomes 51 on five pixels.
    const int window = 2 * radius + 1;
    for (int l = 0; l < lines; ++l) {
        int* base = plane.data() + (horizontal ? l * width : l);
        // The line is copied first because results are written over the plane while later sums
        // still need the old values.
        for (int k = 0; k < length; ++k)
            line[k] = base[k * stride];
        int sum = 0;
        for (int k = -radius; k <= radius; ++k)
            sum += (k >= 0 && k < length) ? line[k] : 0;
        for (int k = 0; k < length; ++k) {
            base[k * stride] = sum / window;
            const int out = k - radius;
            const int in = k + radius + 1;
            // Slides the window one pixel on: adds the one entering and drops the one leaving, so
            // the cost per pixel does not grow with the radius.
            sum += (in < length ? line[in] : 0) - (out >= 0 ? line[out] : 0);
        }
    }
}

// Three box passes each way come close to a gaussian blur.
void blurWhite(QImage& image, int radius)
{
    const int w = image.width();
    const int h = image.height();
    std::vector<int> alpha(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x)
            alpha[size_t(y) * w + x] = qAlpha(row[x]);
    }
    // Each pass reaches radius pixels further, so three passes of radius 2 spread 6 pixels. That
    // fits in the border of 7 that spread leaves around the shape; a larger radius needs a larger
    // spread.
    for (int pass = 0; pass < 3; ++pass) {
        boxBlur(alpha, w, h, radius, true);
        boxBlur(alpha, w, h, radius, false);
    }
    for (int y = 0; y < h; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int a = alpha[size_t(y) * w + x];
            row[x] = qRgba(a, a, a, a); // premultiplied white
        }
    }
}

} // namespace

void TextShadow::drawSprite(QPainter& painter, const QRectF& rect, const QString& key,
                            const std::function<void(QPainter&, const QRectF&)>& shape)
{
    const QSize size(int(std::ceil(rect.width())) + 2 * spread, int(std::ceil(rect.height())) + 2 * spread);
    // Skips empty rectangles, which leave nothing but the border, and sizes that would need a huge
    // image.
    if (size.width() <= 2 * spread || size.height() <= 2 * spread || size.width() > 4096 || size.height() > 4096)
        return;
    const QString fullKey = key + u'|' + QString::number(size.width()) + u'x' + QString::number(size.height());
    auto it = m_sprites.find(fullKey);
    if (it == m_sprites.end()) {
        // The whole cache goes at once. The iterator is set again by the insert below, so clearing
        // does not leave it dangling.
        if (m_sprites.size() > 4000)
            m_sprites.clear();
        QImage sprite(size, QImage::Format_ARGB32_Premultiplied);
        sprite.fill(Qt::transparent);
        {
            // The inner block ends this painter before the blur touches the pixels.
            QPainter p(&sprite);
            p.setRenderHint(QPainter::TextAntialiasing);
            shape(p, QRectF(spread, spread, rect.width(), rect.height()));
        }
        blurWhite(sprite, 2);
        it = m_sprites.insert(fullKey, sprite);
    }
    // A rectangle at x = 10 puts the sprite at 11 - 7 = 4; the shape starts 7 inside it, so its
    // shadow begins at 11.
    painter.drawImage(QPoint(qRound(rect.left() + offset) - spread, qRound(rect.top() + offset) - spread), *it);
}

void TextShadow::drawText(QPainter& painter, const QRectF& rect, int flags, const QString& text, const QFont& font)
{
    if (text.trimmed().isEmpty())
        return;
    // The flags are part of the key because alignment and wrapping move the text within the same
    // rectangle.
    const QString key = u"t|"_s + font.key() + u'|' + QString::number(flags) + u'|' + text;
    drawSprite(painter, rect, key, [&](QPainter& p, const QRectF& r) {
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(r, flags, text);
    });
}

void TextShadow::drawRect(QPainter& painter, const QRectF& rect)
{
    drawSprite(painter, rect, u"r"_s, [](QPainter& p, const QRectF& r) { p.fillRect(r, Qt::white); });
}
