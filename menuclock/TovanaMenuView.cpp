#include "TovanaMenuView.h"

#include "ClickDecision.h"
#include "TovanaMenu.h"

#include "MenuClockLog.h"

#include <QPainter>

using namespace Qt::StringLiterals;
using MenuClockLog::debugLine;
using MenuClockLog::logLine;

TovanaMenuView::TovanaMenuView(TovanaMenu* extra, QWidget* parent) : tovana::MenuExtraView(extra, parent) {}

TovanaMenu* TovanaMenuView::clock() const
{
    return static_cast<TovanaMenu*>(menuExtra());
}

void TovanaMenuView::drawRect(QPainter& painter, const QRectF& rect)
{
    if (const MenuBarImages::Layout* text = clock()->textOnBar()) {
        if (menuExtra()->isMenuDown())
            painter.fillRect(rect, palette().highlight());
        // The texts go where their image would: on the bottom edge, blended
        // over the bar's own background (or the highlight).
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        clock()->paintTextOnBar(painter, QPointF(0, height() - text->size().height()));
        return;
    }
    const QImage image = menuExtra()->image();
    if (image.isNull()) {
        debugLine(u"TovanaMenuView image=nil"_s);
        // Without an image the title ("?" when the dial is missing) tells the
        // user something is wrong.
        tovana::MenuExtraView::drawRect(painter, rect);
        return;
    }
    if (menuExtra()->isMenuDown())
        painter.fillRect(rect, palette().highlight());
    // Images are one pixel lower than the bar and sit on its bottom edge,
    // which keeps them on whole pixels. They are always blended, so the bar's
    // own background (or the highlight) shows through them.
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(QPointF(0, height() - image.deviceIndependentSize().height()), image);
}

void TovanaMenuView::mouseDown(const tovana::MenuExtraMouseEvent& event)
{
    const ClickDecision decision = ClickDecision::forPress(event.modifiers, event.buttonNumber, myDebug);
    if (decision.togglesDebugLevel) {
        myDebug = decision.debugLevel;
        logLine(u"CTRL+Option/Alt key pressed - myDebug %1"_s.arg(myDebug));
    }
    if (decision.action == ClickDecision::Action::RevealSettingsFile) {
        clock()->revealSettingsFile();
        return;
    }
    debugLine(u"mouseDown modifiers 0x%1 clickCount %2 button %3"_s.arg(int(event.modifiers), 0, 16)
                  .arg(event.clickCount)
                  .arg(event.buttonNumber));

    switch (decision.action) {
    case ClickDecision::Action::RevealSettingsFile:
        break;
    case ClickDecision::Action::ShowCalendar:
        clock()->menuSelectedShowCal();
        break;
    case ClickDecision::Action::ToggleFloating:
        // The floating clocks are shown or hidden here once they exist.
        logLine(u"Showing or hiding the floating clocks is not available yet"_s);
        break;
    case ClickDecision::Action::OpenMenuWithOption:
        // The menu shows its stock-quote form when opened with Option, once
        // the stock menu exists.
        passClickOn();
        break;
    case ClickDecision::Action::DoNothing:
        debugLine(u"NSCommandKeyMask"_s);
        break;
    case ClickDecision::Action::OpenMenu:
        // The menu refreshes its items itself as it is about to show.
        passClickOn();
        break;
    }
}

void TovanaMenuView::mouseUp(const tovana::MenuExtraMouseEvent& event)
{
    if (!ClickDecision::releaseShowsCalendar(event.windowLocation, frameInWindow(), event.clickCount, clickCount))
        return;
    debugLine(u"Clicked = %1"_s.arg(event.clickCount));
    clock()->menuSelectedShowCal();
}
