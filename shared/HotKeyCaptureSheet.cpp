/*
 * Turns key presses into a key combination inside a dialog. Each press goes from keyPressEvent()
 * to take(), which translates it, and on to show(), which updates the stored combination and its
 * text together. Cancel does not restore the starting combination, so a caller must look at the
 * dialog's result before using combination().
 */
#include "HotKeyCaptureSheet.h"


#include "hotkeys/KeyCodeTable.h"
#include "input/KeyTranslation.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

HotKeyCaptureSheet::HotKeyCaptureSheet(tovana::KeyCombination combination, QWidget* parent)
    : QDialog(parent), m_combination(combination), m_text(new QLabel(this)),
      m_prompt(new QLabel(tr("Press the keys that show and hide the calendar:"), this))
{
    setObjectName(u"HotKeyCaptureSheet"_s);
    setWindowTitle(tr("Calendar Hot Key"));
    setWindowModality(Qt::WindowModal);
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setMinimumWidth(220);
    m_text->setFrameShape(QFrame::StyledPanel);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* clear = buttons->addButton(tr("Clear"), QDialogButtonBox::ResetRole);
    for (QAbstractButton* button : buttons->buttons())
        button->setFocusPolicy(Qt::NoFocus); // every key belongs to the capture
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Clear only empties the combination; the sheet stays open for another key or for OK.
    connect(clear, &QPushButton::clicked, this,
            [this] { show({tovana::KeyCombination::noKey, tovana::KeyCombination::noKey}); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_prompt);
    layout->addWidget(m_text);
    layout->addWidget(buttons);
    // The member already holds this value; the call is needed to fill the label.
    show(combination);
}

void HotKeyCaptureSheet::setPrompt(const QString& title, const QString& prompt)
{
    setWindowTitle(title);
    m_prompt->setText(prompt);
}

QString HotKeyCaptureSheet::displayText(tovana::KeyCombination combination)
{
    if (combination.isNoKey())
        return {};
    return tovana::describeKeyCombination(combination);
}

void HotKeyCaptureSheet::show(tovana::KeyCombination combination)
{
    m_combination = combination;
    const QString text = displayText(combination);
    m_text->setText(text.isEmpty() ? tr("(none)") : text);
}

void HotKeyCaptureSheet::take(const QKeyEvent& event)
{
    const tovana::TranslatedKey key = tovana::translateKey(event);
    // The combination shown before stays as it is.
    if (!key.keyCode)
        return; // a modifier alone, or a key the stored codes cannot name
    show({*key.keyCode, key.hotKeyModifiers});
}

// QDialog's handler is not called, since it would close the sheet on Escape and press the default
// button on Return. Both keys go to take() like the others.
void HotKeyCaptureSheet::keyPressEvent(QKeyEvent* event) { take(*event); }
