/*
 * Keeps at most one font panel per button: a click opens it on the held font or raises the open
 * one, and a choice is stored before fontChosen() goes out.
 */
#include "FontWell.h"

#include <QFontDialog>

FontWell::FontWell(const QString& title, QWidget* parent) : QPushButton(title, parent)
{
    connect(this, &QPushButton::clicked, this, &FontWell::openPanel);
}

void FontWell::openPanel()
{
    if (m_panel) {
        m_panel->raise();
        m_panel->activateWindow();
        return;
    }
    m_panel = new QFontDialog(m_font, window());
    // Deletion on close clears the QPointer, so the next click builds a new panel.
    m_panel->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_panel, &QFontDialog::fontSelected, this, [this](const QFont& font) {
        m_font = font;
        emit fontChosen(font);
    });
    m_panel->open();
}
