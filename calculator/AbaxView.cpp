/*
 * Draws the calculator's panel and passes input on to the engine. Typed characters go to
 * keyDown(), while the copy, cut and paste shortcuts move text between the engine and the
 * clipboard. The engine's displayChanged signal schedules a repaint, and paintEvent() then fetches
 * the text and the memory state afresh, so the view keeps no copy that could go stale. A click on
 * the small label is reported as a signal.
 */
#include "AbaxView.h"

#include "AbaxSettings.h"
#include "AbaxViewEngine.h"

#include "clipboard/Clipboard.h"
#include "fonts/FontCatalog.h"
#include "input/KeyTranslation.h"
#include "sound/SoundService.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The calculator's type, in pixels (the sizes are the window's units, not
// the screen's points); the system font when Helvetica is not installed.
QFont displayFont(int pixels)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    if (const std::optional<tovana::FontCatalog::Face> helvetica = tovana::FontCatalog::find(u"Helvetica"_s)) {
        font = QFont(helvetica->family);
        font.setWeight(QFont::Weight(helvetica->weight));
        font.setStyle(helvetica->style);
    }
    font.setPixelSize(pixels);
    return font;
}

// The panel's dark grey, a third of white.
const QColor fillColour = QColor::fromRgbF(1.0f / 3, 1.0f / 3, 1.0f / 3);

} // namespace

AbaxView::AbaxView(AbaxViewEngine& engine, tovana::SettingsDomain& settings, tovana::Clipboard& clipboard,
                   tovana::SoundService& sound, QWidget* parent)
    : QWidget(parent), m_engine(engine), m_settings(settings), m_clipboard(clipboard), m_sound(sound),
      m_large(displayFont(60)), m_small(displayFont(30))
{
    setObjectName(u"AbaxView"_s);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(u"Calculator"_s);
    // update() only schedules a paint, and Qt merges requests that come before it, so a burst of
    // display changes costs one repaint.
    connect(&m_engine, &AbaxViewEngine::displayChanged, this, qOverload<>(&QWidget::update));
}

// Used both to draw the label and to test clicks, so the two always agree. It is measured from the
// bottom: in a view 100 high it starts at 84 and leaves 4 free below. The left edge is fixed, so
// the view must be at least 470 wide to show it whole.
QRect AbaxView::preferencesArea() const
{
    return {405, height() - 4 - 12, 65, 12};
}

void AbaxView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Source mode replaces pixels. Blending a transparent colour over them, as SourceOver does,
    // would change nothing and leave the corners uncleared, so the mode is switched back only
    // after the fill.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);

    // The whole view, inset by 2, with corners of 20 on whole pixels.
    const QRectF panel = QRectF(rect()).adjusted(2, 2, -2, -2);
    const QRectF whole(std::floor(panel.left()), std::floor(panel.top()), std::floor(panel.width()),
                       std::floor(panel.height()));
    QPainterPath rounded;
    rounded.addRoundedRect(whole, 20, 20);
    QColor fill = fillColour;
    // The setting is used as the opacity: 0 leaves the panel invisible and 1 makes it solid. It is
    // read at each paint, so a change shows at the next one. The clamp keeps a stored value such
    // as 1.5 within the range setAlphaF() accepts.
    fill.setAlphaF(float(std::clamp(abaxReal(m_settings, AbaxTransparencyKey), 0.0, 1.0)));
    painter.fillPath(rounded, fill);

    drawStringRight(painter);
    drawMemory(painter);

    QFont label = QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont);
    label.setPixelSize(9);
    painter.setFont(label);
    painter.setPen(QColor(220, 220, 220));
    painter.drawText(preferencesArea(), Qt::AlignCenter, tr("Preferences"));
}

// Tries the 60 pixel font and falls back once to 30 when the text would not leave 10 free on both
// sides. In a view 480 wide the limit is 460: a text 500 wide is redrawn small, at about 250, and
// starts at 480 - 10 - 250 = 220.
void AbaxView::drawStringRight(QPainter& painter)
{
    const QString text = m_engine.displayText();
    QFont font = m_large;
    qreal top = 0;
    qreal width = QFontMetricsF(m_large).horizontalAdvance(text);
    if (width > this->width() - 20) {
        // Too wide even small: it runs off the left edge, cut there.
        font = m_small;
        top = 18;
        width = QFontMetricsF(m_small).horizontalAdvance(text);
    }
    painter.setFont(font);
    painter.setPen(Qt::white);
    // The box is exactly as wide as the text and ends 10 before the right edge, so left alignment
    // inside it still gives right-aligned text. For a text wider than the view the left edge is
    // negative, which keeps the last digits visible.
    const QRectF area(this->width() - 10 - width, top, width, height() - top);
    painter.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

void AbaxView::drawMemory(QPainter& painter)
{
    if (!m_engine.memoryFilled())
        return;
    QFont mark = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    mark.setPixelSize(9);
    painter.setFont(mark);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(width() - 25, 3, 25, height() - 3), Qt::AlignLeft | Qt::AlignTop, u"M"_s);
}

void AbaxView::keyPressEvent(QKeyEvent* event)
{
    // The shortcuts are matched before the key is translated, because the test further down hands
    // command combinations to the base class and they would never reach copy(), cut() or paste().
    if (event->matches(QKeySequence::Copy)) {
        copy();
        return;
    }
    if (event->matches(QKeySequence::Cut)) {
        cut();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        paste();
        return;
    }
    const tovana::TranslatedKey key = tovana::translateKey(*event);
    // Other commands are the application's, not the expression's: Ctrl-Q
    // is no "q".
    if (key.modifiers & tovana::KeyCombination::command || key.characters.isEmpty()) {
        // The base class ignores the event, so Qt offers it to the parent widget. Keys that give
        // no characters take the same way.
        QWidget::keyPressEvent(event);
        return;
    }
    m_engine.keyDown(key.characters);
}

void AbaxView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && preferencesArea().contains(event->position().toPoint()))
        emit preferencesRequested();
}

void AbaxView::copy()
{
    m_clipboard.setText(m_engine.copy());
}

void AbaxView::cut()
{
    m_clipboard.setText(m_engine.cut());
}

// The engine decides whether the text can be used; the view only turns its refusal into a beep.
void AbaxView::paste()
{
    if (!m_engine.readStringFromPasteboard(m_clipboard.text()))
        m_sound.systemBeep();
}
