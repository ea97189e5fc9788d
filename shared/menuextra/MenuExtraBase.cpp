/*
 * Gives the suite's menu-bar items their width, debug level and drawing. On each call drawRect()
 * asks the extra for its image, title and menu state and keeps no copy, so a change in them shows
 * at the next repaint. Without an extra it draws nothing.
 */
#include "MenuExtraBase.h"

#include "OptionKey.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>

using namespace Qt::StringLiterals;

MenuExtraBase::MenuExtraBase(const QString& bundlePath, QObject* parent) : tovana::MenuExtra(bundlePath, parent) {}

void MenuExtraBase::SetViewWidth(double width)
{
    m_extraWidth = width;
    setLength(width);
}

void MenuExtraBase::setDebugFromOptionKey(const tovana::KeyboardState& keyboard)
{
    // The level belongs to no single extra: a later load in the same process overwrites it with
    // the key state of that moment.
    myDebug = OptionDown(keyboard) ? 2 : 0;
}

void MenuExtraBase::logRefusedBundle(const QLoggingCategory& category, const QString& className,
                                     const QString& reason)
{
    tovana::logLine(category, u"super initWithBundle failed"_s);
    tovana::logLine(category, u"%1: %2"_s.arg(className, reason));
}

MenuExtraBaseView::MenuExtraBaseView(tovana::MenuExtra* extra, const QString& viewName,
                                     const QLoggingCategory& category)
    : tovana::MenuExtraView(extra), m_viewName(viewName), m_category(category)
{
}

QFont MenuExtraBaseView::titleFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    font.setPointSizeF(14);
    return font;
}

void MenuExtraBaseView::drawRect(QPainter& painter, const QRectF& rect)
{
    const tovana::MenuExtra* extra = menuExtra();
    if (!extra)
        return;
    const QImage image = extra->image();
    const QString title = extra->title();
    if (extra->isMenuDown())
        painter.fillRect(rect, palette().highlight());
    if (image.isNull() && title.isEmpty())
        tovana::debugLine(m_category, m_viewName + u" both nil"_s);
    const double height = rect.height();
    if (!title.isEmpty()) {
        const QFont font = titleFont();
        const QFontMetricsF metrics(font);
        painter.setFont(font);
        painter.setPen(extra->isMenuDown() ? palette().color(QPalette::HighlightedText)
                                           : palette().color(QPalette::WindowText));
        const double x = image.isNull() ? 0 : 24;
        // The cut to int keeps the text on a whole pixel: a bar 22 high and a font 17 high give
        // 2.5, so y is 2.
        const double y = int((height - metrics.height()) * 0.5);
        // drawText() takes the baseline, not the top of the text, hence the added ascent.
        painter.drawText(QPointF(rect.left() + x, rect.top() + y + metrics.ascent()), title);
    }
    // Tested only after the title is drawn, so an item with a title and no image still shows its
    // text.
    if (image.isNull()) {
        tovana::logLine(m_category, m_viewName + u" image=nil"_s);
        return;
    }
    const QSizeF size = image.deviceIndependentSize();
    const double y = int((height - size.height()) * 0.5);
    painter.drawImage(QPointF(rect.left() + 2, rect.top() + y), image);
}

void MenuExtraBaseView::mouseUp(const tovana::MenuExtraMouseEvent& event)
{
    if (rect().contains(event.location.toPoint()) && event.clickCount == m_clickCount)
        tovana::debugLine(m_category, u"mouseUp Clicked = %1"_s.arg(event.clickCount));
}
