#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QHBoxLayout;
class QScreen;

namespace tovana {

class MenuExtra;

// The bar: a thin window along the top of the primary screen, the full width
// of it and MenuExtra::barThickness() high, above other windows. On X11 it is
// a dock window that reserves its strip of the screen (_NET_WM_STRUT and
// _NET_WM_STRUT_PARTIAL), so maximised windows keep clear of it.
//
// The extras' views sit at its right end, left to right in the order
// arrange() is given (the server gives the status items first, then the menu
// extras); an extra of length 0 takes no room. The bar borrows the
// views: they stay owned by their extras.
//
// Screen readers see it as a tool bar named "Tovana menu bar", the extras in
// it as menu buttons (see MenuExtraView).
class MenuBarWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr int edgeMargin = 8; // px from the right end of the screen
    static constexpr int spacing = 8;    // px between two extras

    explicit MenuBarWindow(QWidget* parent = nullptr);

    // Shows these extras' views, left to right, and follows their changes.
    void arrange(const QList<MenuExtra*>& extras);

    // Follows the primary screen: its place and width.
    void placeOnPrimaryScreen();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void followScreen(QScreen* screen);
    void reserveStrut();

    QHBoxLayout* m_layout; // owned by the window
    QList<QPointer<MenuExtra>> m_extras;
    QPointer<QScreen> m_screen;
};

} // namespace tovana
