/*
 * Draws numbered JPEG pictures, one file a month, so that tests have real images to decode and
 * count.
 */
#include "MonthPictures.h"

#include <QDir>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

namespace monthpictures {

QColor monthColour(int month)
{
    // The hue wraps at 360, so month 12 gets hue 0, the same as month 0 would.
    return QColor::fromHsv((month * 30) % 360, 200, 220);
}

bool write(const QString& folder, int first, int last, const QSize& size)
{
    for (int month = first; month <= last; ++month) {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(monthColour(month));
        QPainter painter(&picture);
        QLinearGradient shade(0, 0, 0, size.height());
        shade.setColorAt(0.0, QColor(255, 255, 255, 0));
        shade.setColorAt(1.0, QColor(0, 0, 0, 60));
        // The rectangle has the size of the whole picture but starts halfway down, so what hangs
        // over the bottom edge is clipped.
        painter.fillRect(QRect(QPoint(0, size.height() / 2), size), shade);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(size.height() / 3);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(QColor(255, 255, 255, 200));
        painter.drawText(QRect(QPoint(0, size.height() / 2), QSize(size.width() - 12, size.height() / 2)),
                         Qt::AlignRight | Qt::AlignBottom, QString::number(month));
        // The painter has to let go of the picture before it is saved.
        painter.end();
        if (!picture.save(QDir(folder).filePath(QStringLiteral("%1.jpg").arg(month)), "JPEG", 90))
            return false;
    }
    return true;
}

} // namespace monthpictures
