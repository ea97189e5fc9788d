#pragma once

#include <QFont>
#include <QRect>
#include <QWidget>

class AbaxViewEngine;

namespace tovana {
class Clipboard;
class SettingsDomain;
class SoundService;
} // namespace tovana

// The calculator's face: the expression right-aligned in large white type
// on a rounded dark-grey panel whose opacity is "Transparency", the memory
// mark "M" near the top-right corner, and a preferences label in the
// bottom-right corner that opens the preferences when clicked. Keys go to
// the view engine (copy, cut and paste with the clipboard); it draws what
// the engine shows. It is the calculator window's content and keeps the
// keyboard while the window is shown.
class AbaxView : public QWidget {
    Q_OBJECT

public:
    AbaxView(AbaxViewEngine& engine, tovana::SettingsDomain& settings, tovana::Clipboard& clipboard,
             tovana::SoundService& sound, QWidget* parent = nullptr);

    // Copies the display to the clipboard (and, with "Hide On Copy", has the
    // window hide at its next tick).
    void copy();
    // copy(), then an empty expression.
    void cut();
    // Types the clipboard's text in as an expression; a clipboard without
    // text, or with text that is no expression, beeps and changes nothing.
    void paste();

    // Where the preferences label is and a click opens them: 65 by 12 at
    // 405 from the left and 4 above the bottom.
    QRect preferencesArea() const;
    // The type the display is drawn in: large (60) while the text fits the
    // width less 20, otherwise small (30), 18 lower.
    QFont largeFont() const { return m_large; }
    QFont smallFont() const { return m_small; }

signals:
    void preferencesRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void drawStringRight(QPainter& painter);
    void drawMemory(QPainter& painter);

    AbaxViewEngine& m_engine;
    tovana::SettingsDomain& m_settings;
    tovana::Clipboard& m_clipboard;
    tovana::SoundService& m_sound;
    QFont m_large;
    QFont m_small;
};
