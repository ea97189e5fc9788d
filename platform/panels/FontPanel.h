#pragma once

#include <QFont>
#include <QObject>
#include <QPointer>

#include <functional>

class QFontDialog;
class QWidget;

namespace tovana {

// The application's one font panel, shared by every pane: a window beside
// the others, never modal. A pane puts the font a button edits into it as
// its selection (setPanelFont) and brings it up for itself (orderFront);
// from then on every font the user chooses in it goes to that pane, until
// another pane brings it up. Fonts are what Qt makes of the user's choice;
// storing them is the pane's business (TovanaLoadFonts, FontSetting).
//
// main() makes one and hands it to the panes; tests make their own. Main
// thread only.
class FontPanel : public QObject {
    Q_OBJECT

public:
    using Changed = std::function<void(const QFont&)>;

    explicit FontPanel(QObject* parent = nullptr);
    ~FontPanel() override;

    // The panel's selection, which tells nobody.
    void setPanelFont(const QFont& font);
    QFont panelFont() const;

    // Brings the panel to the front; the user's choices go to changed until
    // another owner takes over, or owner is destroyed.
    void orderFront(QObject* owner, Changed changed);
    // The owner the choices go to now; nullptr when there is none.
    QObject* owner() const { return m_owner; }

    // What the user does in the panel: chooses font. It becomes the
    // selection and goes to the owner.
    void choose(const QFont& font);

    // The panel's window, made the first time it is shown; nullptr before.
    QWidget* window() const;
    // Hides the panel (when there is one).
    void orderOut();

private:
    QFontDialog& dialog();

    QPointer<QFontDialog> m_dialog;
    QFont m_font;
    QPointer<QObject> m_owner;
    Changed m_changed;
    // Set while the selection is put in, which is no choice of the user's.
    bool m_setting = false;
};

} // namespace tovana
