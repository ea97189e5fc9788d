#pragma once

#include <QFont>
#include <QPointer>
#include <QPushButton>

#include <QFontDialog>

// A button that opens the font panel on a font and tells which one was
// chosen. The panel opens with open(), never with a nested event loop.
// Main thread only.
class FontWell : public QPushButton {
    Q_OBJECT

public:
    explicit FontWell(const QString& title, QWidget* parent = nullptr);

    QFont currentFont() const { return m_font; }
    // The font the panel opens on; sends nothing.
    void setCurrentFont(const QFont& font) { m_font = font; }
    // The panel while it is open.
    QFontDialog* panel() const { return m_panel; }

signals:
    // The user chose font in the panel.
    void fontChosen(const QFont& font);

private:
    void openPanel();

    QFont m_font;
    QPointer<QFontDialog> m_panel;
};
