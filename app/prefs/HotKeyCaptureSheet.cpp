/*
 * Turns key presses into an optional key combination and hands the result to a callback when the
 * dialog closes. beginSheet stores the callback and opens the dialog, keyPressEvent offers each
 * press to takeKey, and display sets m_combination and the label together, so what OK reports is
 * what the user sees. OK, Cancel and Escape all end in done.
 */
#include "HotKeyCaptureSheet.h"

#include "FloatingClockOptions.h"

#include "input/KeyTranslation.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

HotKeyCaptureSheet::HotKeyCaptureSheet(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(u"Hot Key"_s);
    setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(u"Press the keys of the hot key, with Super, Alt or Control:"_s, this));
    m_shown = new QLabel(this);
    m_shown->setAlignment(Qt::AlignCenter);
    m_shown->setMinimumHeight(32);
    m_shown->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(m_shown);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* clear = buttons->addButton(u"Clear"_s, QDialogButtonBox::ResetRole);
    // The keys go to the sheet, not to a button.
    for (QAbstractButton* button : buttons->buttons())
        button->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Clearing does not close the sheet. OK afterwards passes an outer optional that holds an
    // empty one, which differs from the empty outer optional of Cancel.
    connect(clear, &QPushButton::clicked, this, [this] { display(std::nullopt); });
}

void HotKeyCaptureSheet::beginSheet(const std::optional<tovana::KeyCombination>& combination, DidEnd didEnd)
{
    m_didEnd = std::move(didEnd);
    display(combination);
    open();
}

void HotKeyCaptureSheet::display(const std::optional<tovana::KeyCombination>& combination)
{
    m_combination = combination;
    const QString text = FloatingClockOptions::hotKeyText(combination);
    m_shown->setText(text.isEmpty() ? u"(none)"_s : text);
}

bool HotKeyCaptureSheet::takeKey(const QKeyEvent& event)
{
    const tovana::TranslatedKey key = tovana::translateKey(event);
    const std::optional<tovana::KeyCombination> combination = key.hotKeyCombination();
    constexpr quint16 needed =
        tovana::KeyCombination::command | tovana::KeyCombination::option | tovana::KeyCombination::control;
    // A combination without any of the three modifiers is refused, and the one shown before stays.
    if (!combination || !(combination->modifiers & needed))
        return false;
    display(combination);
    return true;
}

void HotKeyCaptureSheet::keyPressEvent(QKeyEvent* event)
{
    if (takeKey(*event)) {
        event->accept();
        return;
    }
    // Escape alone cancels, as in every dialog; any other key without a
    // modifier is no hot key and does nothing here.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        QDialog::keyPressEvent(event);
        return;
    }
    // Accepted without calling QDialog, which would let Return press the default button.
    event->accept();
}

void HotKeyCaptureSheet::done(int result)
{
    QDialog::done(result);
    // The callback is taken out of the member before it runs, so a second done finds nothing to
    // call, and a callback that calls beginSheet again keeps its new one.
    if (DidEnd didEnd = std::exchange(m_didEnd, {})) {
        if (result == Accepted)
            didEnd(m_combination);
        else
            didEnd(std::nullopt);
    }
}
