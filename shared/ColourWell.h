#pragma once

#include <QColor>
#include <QPointer>
#include <QToolButton>

#include <QColorDialog>

// A colour well: a button showing a colour swatch that opens the colour
// panel (with an opacity control) on its colour when pressed. While the
// panel is up every colour picked in it is the well's at once
// (colourChanged()); Cancel puts the colour back as it was. The panel opens
// with open(), never with a nested event loop. Main thread only.
class ColourWell : public QToolButton {
    Q_OBJECT

public:
    explicit ColourWell(QWidget* parent = nullptr);

    QColor colour() const { return m_colour; }
    // Shows colour; sends nothing.
    void setColour(const QColor& colour);
    // Whether the panel is open on this well.
    bool isActive() const { return m_panel != nullptr; }
    // The panel while it is open on this well.
    QColorDialog* panel() const { return m_panel; }

signals:
    // The user picked colour in the panel (or cancelled back to it).
    void colourChanged(const QColor& colour);

private:
    void openPanel();
    void showSwatch();

    QColor m_colour = Qt::black;
    QPointer<QColorDialog> m_panel;
};
