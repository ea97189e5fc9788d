#pragma once

#include <QHash>
#include <functional>
#include <QImage>
#include <QRectF>
#include <QString>

class QFont;
class QPainter;

// The soft white shadow the month grid puts under its texts and pictures
// (offset one point right and down, blurred over about five points), drawn
// from blurred sprites that are made once per text, font and size and then
// only copied, so a draw with shadows costs little more than one without.
// Internal to the month grid.
class TextShadow {
public:
    static constexpr double offset = 1.0;
    static constexpr int spread = 7;

    // The shadow of text as painter.drawText(rect, flags, text) draws it in font.
    void drawText(QPainter& painter, const QRectF& rect, int flags, const QString& text, const QFont& font);
    // The shadow of an opaque rectangle.
    void drawRect(QPainter& painter, const QRectF& rect);

    void clear() { m_sprites.clear(); }

private:
    void drawSprite(QPainter& painter, const QRectF& rect, const QString& key, const std::function<void(QPainter&, const QRectF&)>& shape);

    QHash<QString, QImage> m_sprites;
};
