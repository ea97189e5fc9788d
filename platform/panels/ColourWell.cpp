/*
 * Draws a colour swatch as a checkable button and ties its checked state to the shared panel. A
 * click flips that state and asks the panel to activate the well or let go of it; the panel
 * answers through the private takePick() and showActive(). A colour set by the owner only
 * repaints, while a pick also emits colourChanged().
 */
#include "panels/ColourWell.h"

#include "panels/ColourPanel.h"

#include <QPainter>
#include <QPaintEvent>
#include <QStyleOptionFrame>

namespace tovana {

ColourWell::ColourWell(ColourPanel& panel, QWidget* parent) : QAbstractButton(parent), m_panel(panel)
{
    setCheckable(true);
    setFocusPolicy(Qt::TabFocus);
    // clicked() follows a click, after the checked state has flipped, and is not emitted by
    // setChecked(), so showActive() cannot call back into the panel from here.
    connect(this, &QAbstractButton::clicked, this, [this](bool checked) {
        if (checked)
            m_panel.activate(*this);
        else
            m_panel.deactivate(*this);
    });
}

ColourWell::~ColourWell() { m_panel.forget(*this); }

void ColourWell::setColour(const QColor& colour)
{
    if (colour == m_colour)
        return;
    m_colour = colour;
    update();
}

bool ColourWell::isActive() const { return m_panel.activeWell() == this; }

QSize ColourWell::sizeHint() const { return {44, 24}; }

void ColourWell::takePick(const QColor& colour)
{
    setColour(colour);
    emit colourChanged(colour);
}

void ColourWell::showActive(bool active)
{
    setChecked(active);
    update();
}

void ColourWell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect outer = rect().adjusted(0, 0, -1, -1);
    // The active well has a highlighted rim, as a pressed button would.
    painter.setPen(isChecked() ? palette().color(QPalette::Highlight) : palette().color(QPalette::Mid));
    painter.setBrush(palette().color(isChecked() ? QPalette::Highlight : QPalette::Button));
    painter.drawRect(outer);
    // At the 44 by 24 size hint the swatch is 36 by 16 with 4 pixels free on each side; drawRect()
    // reaches one pixel past its rectangle, hence the uneven numbers.
    const QRect swatch = outer.adjusted(4, 4, -3, -3);
    if (m_colour.alpha() < 255) {
        const int square = 4;
        for (int y = swatch.top(); y <= swatch.bottom(); y += square) {
            for (int x = swatch.left(); x <= swatch.right(); x += square) {
                const bool dark = ((x - swatch.left()) / square + (y - swatch.top()) / square) % 2;
                painter.fillRect(QRect(x, y, square, square).intersected(swatch), dark ? Qt::lightGray : Qt::white);
            }
        }
    }
    painter.fillRect(swatch, m_colour.isValid() ? m_colour : QColor(Qt::transparent));
    painter.setPen(palette().color(QPalette::Dark));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        painter.drawRect(outer.adjusted(1, 1, -1, -1));
    }
}

} // namespace tovana

#include "moc_ColourWell.cpp"
