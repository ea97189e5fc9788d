/*
 * A button that shows its colour as an icon and edits it in a colour dialog. Both setColour() and
 * the dialog's signals end in showSwatch(), which paints the icon anew; only the dialog's handlers
 * emit colourChanged().
 */
#include "ColourWell.h"

#include <QColorDialog>
#include <QPainter>
#include <QPixmap>

ColourWell::ColourWell(QWidget* parent) : QToolButton(parent)
{
    setIconSize(QSize(36, 16));
    showSwatch();
    connect(this, &QToolButton::clicked, this, &ColourWell::openPanel);
}

void ColourWell::setColour(const QColor& colour)
{
    m_colour = colour;
    showSwatch();
}

void ColourWell::showSwatch()
{
    QPixmap swatch(iconSize());
    swatch.fill(Qt::transparent);
    QPainter painter(&swatch);
    // A checkerboard under the colour shows how transparent it is.
    const int square = 4;
    // Squares alternate by the parity of (x + y) / 4: (4, 0) is grey, (4, 4) is white.
    for (int y = 0; y < swatch.height(); y += square)
        for (int x = 0; x < swatch.width(); x += square)
            painter.fillRect(x, y, square, square, ((x + y) / square) % 2 ? Qt::lightGray : Qt::white);
    painter.fillRect(swatch.rect(), m_colour);
    painter.setPen(palette().color(QPalette::Mid));
    // A one-pixel outline is drawn one pixel beyond the rectangle's width and height, so it is
    // shrunk to stay inside the pixmap.
    painter.drawRect(swatch.rect().adjusted(0, 0, -1, -1));
    painter.end();
    setIcon(QIcon(swatch));
}

void ColourWell::openPanel()
{
    if (m_panel) {
        m_panel->raise();
        m_panel->activateWindow();
        return;
    }
    // Captured by value below, so Cancel can restore it after any number of picks.
    const QColor original = m_colour;
    m_panel = new QColorDialog(m_colour, window());
    m_panel->setAttribute(Qt::WA_DeleteOnClose);
    m_panel->setOption(QColorDialog::ShowAlphaChannel);
    m_panel->setWindowTitle(toolTip().isEmpty() ? tr("Colours") : toolTip());
    connect(m_panel, &QColorDialog::currentColorChanged, this, [this](const QColor& colour) {
        // setColour() has already stored the last pick, so a repeated colour sends no second
        // signal.
        if (!colour.isValid() || colour == m_colour)
            return;
        setColour(colour);
        emit colourChanged(colour);
    });
    connect(m_panel, &QDialog::rejected, this, [this, original] {
        if (original == m_colour)
            return;
        setColour(original);
        emit colourChanged(original);
    });
    m_panel->open();
}
