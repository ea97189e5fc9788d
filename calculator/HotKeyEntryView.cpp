/*
 * Turns one key press into a stored key code and a display text. keyPressEvent() translates the
 * event, takes the key's name or else its characters, stores both and emits hotKeyChanged();
 * presses it cannot use go to QWidget or move the focus. The setters emit nothing, so code that
 * fills the field must refresh whatever depends on it.
 */
#include "HotKeyEntryView.h"

#include "AbaxPreferenceRules.h"

#include "fonts/FontCatalog.h"
#include "input/KeyTranslation.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QPainter>

using namespace Qt::StringLiterals;

HotKeyEntryView::HotKeyEntryView(QWidget* parent) : QWidget(parent)
{
    setObjectName(u"hotKeyView"_s);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(tr("Hot key"));
    m_font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    if (const auto helvetica = tovana::FontCatalog::find(u"Helvetica"_s))
        m_font = QFont(helvetica->family);
    m_font.setPixelSize(12);
}

void HotKeyEntryView::setKeyCode(quint32 keyCode)
{
    m_keyCode = keyCode;
}

void HotKeyEntryView::setStringRepresentation(const QString& text)
{
    m_stringRepresentation = text.toUpper();
    // The text is painted, not held in a label, so assistive tools learn the key from this
    // description.
    setAccessibleDescription(m_stringRepresentation);
    update();
}

bool HotKeyEntryView::isFunctionKey() const
{
    return abaxIsFunctionKeyCode(m_keyCode);
}

QSize HotKeyEntryView::sizeHint() const
{
    return {70, 24};
}

void HotKeyEntryView::keyPressEvent(QKeyEvent* event)
{
    const tovana::TranslatedKey key = tovana::translateKey(*event);
    if (!key.keyCode) {
        // A modifier alone, or a key the stored codes have no place for.
        QWidget::keyPressEvent(event);
        return;
    }
    QString text;
    // Names come first: a function key with a name is taken here, while one without a name is
    // passed on below.
    if (const std::optional<QString> name = abaxHotKeyName(*key.keyCode)) {
        text = *name;
    } else {
        const char16_t character = key.characterIgnoringModifiers();
        if (character == tovana::keyCharacters::tab) {
            focusNextChild();
            return;
        }
        if (character == tovana::keyCharacters::backTab) {
            focusPreviousChild();
            return;
        }
        if (key.charactersIgnoringModifiers.isEmpty() || key.functionKey) {
            QWidget::keyPressEvent(event);
            return;
        }
        text = key.charactersIgnoringModifiers;
    }
    // Both values are stored before the signal, because PreferenceController::hotKeyChanged() asks
    // isFunctionKey(), which reads the code.
    setKeyCode(*key.keyCode);
    setStringRepresentation(text);
    emit hotKeyChanged();
}

void HotKeyEntryView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setFont(m_font);
    painter.setPen(Qt::black);
    painter.drawText(rect(), Qt::AlignCenter, m_stringRepresentation);
    if (hasFocus()) {
        QPen frame(palette().color(QPalette::Highlight), 3);
        frame.setJoinStyle(Qt::MiterJoin);
        painter.setPen(frame);
        // A pen 3 wide reaches 1.5 to each side of its line, so the inset keeps the frame inside:
        // a field of 70 by 24 gets an outline of 67 by 21.
        painter.drawRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5));
    }
}

void HotKeyEntryView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void HotKeyEntryView::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}
