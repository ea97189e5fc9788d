#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>

class QColorDialog;
class QWidget;

namespace tovana {

class ColourWell;

// The application's one colour panel, shared by every pane: a window beside
// the others, never modal, in which the user picks the colour of the active
// colour well, opacity included. At most one well is active at a time: a
// click on a well makes it the active one (and shows the panel with its
// colour), a second click or closing the panel leaves no well active. Each
// colour the user picks goes to the active well, which tells its owner
// (ColourWell::colourChanged); the panel remembers the well until another
// takes over, the well goes inactive or is destroyed.
//
// main() makes one and hands it to the panes; tests make their own. Main
// thread only; it must outlive its wells.
class ColourPanel : public QObject {
    Q_OBJECT

public:
    explicit ColourPanel(QObject* parent = nullptr);
    ~ColourPanel() override;

    // Makes well the active one, the one before going inactive, and brings
    // the panel to the front showing the well's colour.
    void activate(ColourWell& well);
    // well goes inactive when it is the active one; the panel stays up.
    void deactivate(ColourWell& well);
    // nullptr when no well is active.
    ColourWell* activeWell() const;

    // What the user does in the panel: picks colour. The active well (if
    // any) takes it and tells its owner.
    void pick(const QColor& colour);
    // The colour the panel shows.
    QColor colour() const;

    // The panel's window, made the first time a well is activated; nullptr
    // before.
    QWidget* window() const;
    // Hides the panel, leaving no well active.
    void orderOut();

private:
    friend class ColourWell;
    // A well that goes away is forgotten without being touched.
    void forget(const ColourWell& well);
    QColorDialog& dialog();

    QPointer<QColorDialog> m_dialog;
    QPointer<ColourWell> m_active;
    // Set while the panel is shown a well's colour, which is no pick.
    bool m_showing = false;
};

} // namespace tovana
