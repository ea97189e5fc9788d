#pragma once

#include "hotkeys/HotKeyCenter.h"

#include <QDialog>

#include <functional>
#include <optional>

class QLabel;

// The sheet in which the user presses the keys of a hot key: it shows the
// combination as it is, takes the next key pressed with at least one of
// Command (Super), Option (Alt) or Control (Escape alone cancels), and ends
// with OK (the combination shown, none when cleared) or Cancel.
// Window-modal on its parent; it never runs an event loop of its own. Main
// thread only.
class HotKeyCaptureSheet : public QDialog {
    Q_OBJECT

public:
    // chosen: the combination OK ended with (none: cleared), or none at all
    // for Cancel.
    using DidEnd = std::function<void(const std::optional<std::optional<tovana::KeyCombination>>& chosen)>;

    explicit HotKeyCaptureSheet(QWidget* parent);

    // Shows the sheet on its parent with combination; didEnd runs once.
    void beginSheet(const std::optional<tovana::KeyCombination>& combination, DidEnd didEnd);

    const std::optional<tovana::KeyCombination>& combination() const { return m_combination; }
    // What a key press does to the sheet: true when it was taken.
    bool takeKey(const QKeyEvent& event);

    // Ends the sheet (OK, Cancel, Escape) and tells the caller.
    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void display(const std::optional<tovana::KeyCombination>& combination);

    QLabel* m_shown;
    std::optional<tovana::KeyCombination> m_combination;
    DidEnd m_didEnd;
};
