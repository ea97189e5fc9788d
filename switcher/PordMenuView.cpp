#include "PordMenuView.h"

#include "PordMenu.h"
#include "SwitcherLog.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>

using namespace Qt::StringLiterals;

PordMenuView::PordMenuView(PordMenu* extra) : tovana::MenuExtraView(extra) {}

QFont PordMenuView::titleFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    font.setPointSizeF(14);
    return font;
}

void PordMenuView::drawRect(QPainter& painter, const QRectF& rect)
{
    const tovana::MenuExtra* extra = menuExtra();
    if (!extra)
        return;
    const QImage image = extra->image();
    const QString title = extra->title();
    if (extra->isMenuDown())
        painter.fillRect(rect, palette().highlight());
    if (image.isNull() && title.isEmpty())
        SwitcherLog::debugLine(u"PordMenuView both nil"_s);
    const double height = rect.height();
    if (!title.isEmpty()) {
        const QFont font = titleFont();
        const QFontMetricsF metrics(font);
        painter.setFont(font);
        painter.setPen(extra->isMenuDown() ? palette().color(QPalette::HighlightedText)
                                           : palette().color(QPalette::WindowText));
        const double x = image.isNull() ? 0 : 24;
        const double y = int((height - metrics.height()) * 0.5);
        painter.drawText(QPointF(rect.left() + x, rect.top() + y + metrics.ascent()), title);
    }
    if (image.isNull()) {
        SwitcherLog::logLine(u"PordMenuView image=nil"_s);
        return;
    }
    const QSizeF size = image.deviceIndependentSize();
    const double y = int((height - size.height()) * 0.5);
    painter.drawImage(QPointF(rect.left() + 2, rect.top() + y), image);
}

void PordMenuView::mouseDown(const tovana::MenuExtraMouseEvent& event)
{
    if (event.modifiers & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier))
        return;
    passClickOn();
}

void PordMenuView::mouseUp(const tovana::MenuExtraMouseEvent& event)
{
    if (rect().contains(event.location.toPoint()) && event.clickCount == clickCount)
        SwitcherLog::debugLine(u"mouseUp Clicked = %1"_s.arg(event.clickCount));
}
