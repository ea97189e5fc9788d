#pragma once

#include "hotkeys/HotKeyCenter.h"

#include <QDialog>

class QLabel;

// A sheet that asks for a key combination: the next key pressed with its
// modifiers (a modifier alone does not count) becomes the combination,
// shown as text; Clear leaves no key (code and modifiers 0xFFFF). It opens
// window-modal on its parent with open(), never with a nested event loop,
// and tells the end through finished() (Accepted or Rejected).
class HotKeyCaptureSheet : public QDialog {
    Q_OBJECT

public:
    HotKeyCaptureSheet(tovana::KeyCombination combination, QWidget* parent);

    tovana::KeyCombination combination() const { return m_combination; }
    // The window's title and the words above the keys, for a hot key other
    // than the calendar's.
    void setPrompt(const QString& title, const QString& prompt);
    // What a key press does in the sheet (also for tests).
    void take(const QKeyEvent& event);

    // The text of a combination for people; empty for no key.
    static QString displayText(tovana::KeyCombination combination);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void show(tovana::KeyCombination combination);

    tovana::KeyCombination m_combination;
    QLabel* m_text;
    QLabel* m_prompt;
};
