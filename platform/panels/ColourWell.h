#pragma once

#include <QAbstractButton>
#include <QColor>

namespace tovana {

class ColourPanel;

// A well that shows a colour (over a chequered ground where it is not
// opaque) and edits it through the shared colour panel: a click makes it the
// panel's active well, a second click lets go. The owner sets the colour
// from the settings with setColour(), which tells nobody, and hears the
// user's picks through colourChanged().
class ColourWell : public QAbstractButton {
    Q_OBJECT

public:
    // The panel must outlive the well.
    explicit ColourWell(ColourPanel& panel, QWidget* parent = nullptr);
    ~ColourWell() override;

    QColor colour() const { return m_colour; }
    void setColour(const QColor& colour);

    // Whether the well is the colour panel's active one.
    bool isActive() const;

    QSize sizeHint() const override;

signals:
    // The user picked this colour for the well in the colour panel.
    void colourChanged(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    friend class ColourPanel;
    // From the panel: the user's pick, or the well going inactive.
    void takePick(const QColor& colour);
    void showActive(bool active);

    ColourPanel& m_panel;
    QColor m_colour;
};

} // namespace tovana
