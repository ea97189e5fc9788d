#pragma once

#include "MenuBarExport.h"

#include <QImage>
#include <QList>
#include <QMetaObject>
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
// into the bar at length() pixels wide and barThickness() high, and calls
// willUnload() before it deletes the extra. The view opens menu() under
// itself when it passes a click on (popUpMenu()).
//
// Subclasses set the image, title, length, tool tip and view as they change;
// the server and the view follow through changed(). Sizes are in
// device-independent pixels; images may carry a device pixel ratio for sharp
// drawing.
class TOVANA_MENUBAR_EXPORT MenuExtra : public QObject {
    Q_OBJECT

public:
    explicit MenuExtra(const QString& bundlePath, QObject* parent = nullptr);
    // Deletes the menu and the view if they still exist.
    ~MenuExtra() override;

    QString bundlePath() const { return m_bundlePath; }
    // CFBundleIdentifier of the bundle, read when the extra was made; empty
    // when the bundle could not be read.
    QString bundleIdentifier() const { return m_bundleIdentifier; }

    // The image the default view draws; a null image draws the title instead.
    // Where titleBesideImage() holds (status items), a title is drawn right of
    // the image (an icon and a count). An extra whose own view draws what it
    // shows may make its image only when asked for it.
    virtual QImage image() const { return m_image; }
    void setImage(const QImage& image);
    // The image shown while the menu is down; the image when null.
    QImage alternateImage() const { return m_alternateImage; }
    void setAlternateImage(const QImage& image);

    QString title() const { return m_title; }
    void setTitle(const QString& title);

    // Width in the bar, in device-independent pixels. Until set (or after a
    // negative length): the width of the image, else the width of the title
    // in the application font plus titlePadding() on each side, else 0 (with
    // titleBesideImage(), the two widths added). An extra of length 0 takes
    // no room in the bar.
    double length() const;
    void setLength(double length);
    static constexpr double titlePadding() { return 4.0; }
    bool titleBesideImage() const { return m_titleBesideImage; }

    QString toolTip() const { return m_toolTip; }
    void setToolTip(const QString& toolTip);

    // The text a screen reader reads for the extra: what the image shows.
    // Defaults to the title.
    QString accessibleName() const;
    void setAccessibleName(const QString& name);

    // The menu shown under the view; null: no menu. Every menu given to
    // setMenu() is owned by the extra and deleted with it (unless deleted
    // before), also one that a later setMenu() replaced, so an extra may swap
    // between menus it keeps. Subclasses may override menu() to answer a menu
    // of their own; it is asked each time the menu opens.
    virtual QMenu* menu() const;
    void setMenu(QMenu* menu);

    // The view in the bar. Made on first use as a plain MenuExtraView unless
    // the subclass set its own; owned by the extra (the bar only borrows it).
    // Like menus, every view given to setView() is deleted with the extra; a
    // replaced view leaves the bar and is hidden.
    MenuExtraView* view();
    void setView(MenuExtraView* view);

    bool isMenuDown() const { return m_menuDown; }

    // Shows the menu just under the view, unless it is already down or there
    // is none. Emits menuRequested() and menuWillOpen() (in that order, so the
    // extra can still rebuild its menu), marks the menu down and returns at
    // once; menuDidClose() follows when the menu goes away.
    void popUpMenu();
    // Closes the menu when it is down.
    void closeMenu();

    // Called by the server just before the extra is deleted: stop timers,
    // drop observers, close windows. The default closes the menu.
    virtual void willUnload();

    // The thickness of the bar, which is the height of every extra's view:
    // 24 device-independent pixels, whatever the screen.
    static int barThickness();

protected:
    // For items that belong to an extra which has read its bundle already
    // (see StatusItem): takes its path and identifier as they are.
    MenuExtra(const QString& bundlePath, const QString& bundleIdentifier, QObject* parent);
    void setTitleBesideImage(bool beside) { m_titleBesideImage = beside; }

signals:
    // Something the bar shows changed (image, title, length, tool tip,
    // accessible name, view).
    void changed();
    void menuWillOpen();
    void menuDidClose();
    // The menu is about to be shown under the view (see popUpMenu()).
    void menuRequested();

private:
    void setMenuDown(bool down);
    void menuWentAway();

    QString m_bundlePath;
    QString m_bundleIdentifier;
    QImage m_image;
    QImage m_alternateImage;
    QString m_title;
    QString m_toolTip;
    QString m_accessibleName;
    double m_length = -1;
    bool m_titleBesideImage = false;
    QPointer<QMenu> m_menu;
    QPointer<MenuExtraView> m_view;
    QList<QPointer<QObject>> m_owned; // menus and views, deleted with the extra
    bool m_menuDown = false;
    // The menu on screen, which may differ from menu() if the extra swaps it.
    QPointer<QMenu> m_shownMenu;
    QMetaObject::Connection m_hideConnection;
    QMetaObject::Connection m_destroyConnection;
};

} // namespace tovana
