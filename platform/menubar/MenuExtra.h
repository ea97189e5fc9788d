#pragma once

#include "MenuBarExport.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>

class QMenu;

namespace tovana {

class MenuExtraView;

// A menu extra: one item at the right end of the menu bar, made by a plug-in
// that the menu-bar server loads into its own process (one instance per
// plug-in, on the server's main thread).
//
// The server creates the extra through the plug-in's factory (see
// MenuExtraPlugin.h) with the path of the plug-in's bundle, puts its view()
// into the bar at length() pixels wide and barThickness() high, shows menu()
// under the view when the view passes a click on, and calls willUnload()
// before it deletes the extra and unloads the library.
//
// Subclasses set the image, title, length, tool tip and view as they change;
// the server follows through changed(). Sizes are in device-independent
// pixels; images may carry a device pixel ratio for sharp drawing.
class TOVANA_MENUBAR_EXPORT MenuExtra : public QObject {
    Q_OBJECT

public:
    explicit MenuExtra(const QString& bundlePath, QObject* parent = nullptr);
    ~MenuExtra() override;

    QString bundlePath() const { return m_bundlePath; }
    // CFBundleIdentifier of the bundle, read when the extra was made.
    QString bundleIdentifier() const { return m_bundleIdentifier; }

    // The image the default view draws; a null image draws the title instead.
    QImage image() const { return m_image; }
    void setImage(const QImage& image);
    // The image shown while the menu is down; the image when null.
    QImage alternateImage() const { return m_alternateImage; }
    void setAlternateImage(const QImage& image);

    QString title() const { return m_title; }
    void setTitle(const QString& title);

    // Width in the bar. Until set, the width of the image or the title.
    double length() const;
    void setLength(double length);

    QString toolTip() const { return m_toolTip; }
    void setToolTip(const QString& toolTip);

    // The text a screen reader reads for the extra: what the image shows.
    // Defaults to the title.
    QString accessibleName() const;
    void setAccessibleName(const QString& name);

    // The menu shown under the view; owned by the extra. Null: no menu.
    virtual QMenu* menu() const { return m_menu; }
    void setMenu(QMenu* menu);

    // The view in the bar. Made on first use as a plain MenuExtraView unless
    // the subclass set its own; owned by the extra (the bar only borrows it).
    MenuExtraView* view();
    void setView(MenuExtraView* view);

    bool isMenuDown() const { return m_menuDown; }

    // Shows the menu under the view (the server does the placing), unless it
    // is already down. Returns at once; menuDidClose() follows.
    void popUpMenu();

    // Called by the server just before the extra is deleted and its library
    // unloaded: stop timers, drop observers, close windows.
    virtual void willUnload();

    // The thickness of the bar, which is the height of every extra's view.
    static int barThickness();

signals:
    // Something the bar shows changed (image, title, length, tool tip).
    void changed();
    void menuWillOpen();
    void menuDidClose();
    // Asks the host to place the menu under the view and show it.
    void menuRequested();

private:
    friend class MenuBarHost;
    void setMenuDown(bool down);

    QString m_bundlePath;
    QString m_bundleIdentifier;
    QImage m_image;
    QImage m_alternateImage;
    QString m_title;
    QString m_toolTip;
    QString m_accessibleName;
    double m_length = -1;
    QPointer<QMenu> m_menu;
    QPointer<MenuExtraView> m_view;
    bool m_menuDown = false;
};

} // namespace tovana
