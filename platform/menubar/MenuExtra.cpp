/*
 * Keeps the state of one menu extra and takes its menu from opening to closing. Setters for what
 * the bar shows store the value and emit changed(); menus and views are also entered in m_owned,
 * from which the destructor deletes them. Once popUpMenu() has marked a menu down, the opening
 * ends in menuWentAway(), whether the menu hides, is destroyed or never appears.
 */
#include "MenuExtra.h"

#include "MenuExtraView.h"

#include "bundle/Bundle.h"
#include "log/Log.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMenu>
#include <QtMath>

using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcMenuBar, "tovana.menubar")

} // namespace

namespace tovana {

MenuExtra::MenuExtra(const QString& bundlePath, QObject* parent)
    : QObject(parent), m_bundlePath(bundlePath)
{
    if (const Result<Bundle> bundle = Bundle::atPath(bundlePath))
        m_bundleIdentifier = bundle->identifier();
    else
        logLine(lcMenuBar(),
                u"Menu extra made from \"%1\", which is not a readable bundle: %2"_s.arg(bundlePath, bundle.error()));
}

MenuExtra::MenuExtra(const QString& bundlePath, const QString& bundleIdentifier, QObject* parent)
    : QObject(parent), m_bundlePath(bundlePath), m_bundleIdentifier(bundleIdentifier)
{
}

MenuExtra::~MenuExtra()
{
    // The menu may still be on screen; its hide signal must not reach an
    // extra that is half gone.
    disconnect(m_hideConnection);
    disconnect(m_destroyConnection);
    // The pointers are guarded: an object deleted earlier, or along with its parent during this
    // loop, reads as null, and deleting null does nothing.
    for (const QPointer<QObject>& owned : std::as_const(m_owned))
        delete owned.data();
}

void MenuExtra::setImage(const QImage& image)
{
    m_image = image;
    emit changed();
}

void MenuExtra::setAlternateImage(const QImage& image)
{
    m_alternateImage = image;
    emit changed();
}

void MenuExtra::setTitle(const QString& title)
{
    m_title = title;
    emit changed();
}

double MenuExtra::length() const
{
    if (m_length >= 0)
        return m_length;
    const double imageWidth = m_image.isNull() ? 0 : m_image.deviceIndependentSize().width();
    if (m_title.isEmpty() || (imageWidth > 0 && !m_titleBesideImage))
        return imageWidth;
    // Only the text width is rounded up: an image 16 wide beside a title 20.3 wide gives 16 + 21 +
    // 2 * 4 = 45, and the title alone 29.
    return imageWidth + std::ceil(QFontMetricsF(QGuiApplication::font()).horizontalAdvance(m_title))
           + 2 * titlePadding();
}

void MenuExtra::setLength(double length)
{
    m_length = length;
    emit changed();
}

void MenuExtra::setToolTip(const QString& toolTip)
{
    m_toolTip = toolTip;
    emit changed();
}

QString MenuExtra::accessibleName() const
{
    return m_accessibleName.isEmpty() ? m_title : m_accessibleName;
}

void MenuExtra::setAccessibleName(const QString& name)
{
    m_accessibleName = name;
    emit changed();
}

QMenu* MenuExtra::menu() const
{
    return m_menu;
}

void MenuExtra::setMenu(QMenu* menu)
{
    m_menu = menu;
    // Swapping back to a menu given before adds no second entry.
    if (menu && !m_owned.contains(QPointer<QObject>(menu)))
        m_owned.append(menu);
}

MenuExtraView* MenuExtra::view()
{
    if (!m_view)
        setView(new MenuExtraView(this));
    return m_view;
}

void MenuExtra::setView(MenuExtraView* view)
{
    if (view == m_view)
        return;
    if (m_view) {
        m_view->hide();
        // Detached from its parent, the old view is no longer deleted with it; m_owned still holds
        // it.
        m_view->setParent(nullptr);
    }
    m_view = view;
    if (view && !m_owned.contains(QPointer<QObject>(view)))
        m_owned.append(view);
    emit changed();
}

void MenuExtra::popUpMenu()
{
    if (m_menuDown || !menu())
        return;
    emit menuRequested();
    emit menuWillOpen();
    // Asked again: the extra may have rebuilt or swapped its menu just now.
    QMenu* shown = menu();
    if (!shown) {
        // menuWillOpen() has already gone out, so its counterpart must follow although nothing was
        // shown.
        emit menuDidClose();
        return;
    }
    m_shownMenu = shown;
    m_hideConnection = connect(shown, &QMenu::aboutToHide, this, &MenuExtra::menuWentAway);
    // Destruction is watched as well as hiding, so that the down state cannot outlast the menu.
    m_destroyConnection = connect(shown, &QObject::destroyed, this, &MenuExtra::menuWentAway);
    MenuExtraView* shownView = view();
    shown->installEventFilter(shownView);
    // Must precede popup(): menuWentAway() sends no menuDidClose() for a menu not marked down, so
    // an immediate hide would be lost.
    setMenuDown(true);
    // Just under the view, left edges aligned; the menu moves itself back
    // onto the screen where the view is too close to an edge.
    shown->popup(shownView->mapToGlobal(QPoint(0, shownView->height())));
    // A menu may refuse to show (no items on some platforms); then it never
    // hides either.
    if (!shown->isVisible() && m_menuDown)
        menuWentAway();
}

void MenuExtra::closeMenu()
{
    // Hiding leads to menuWentAway() through aboutToHide; with the menu already gone, it is called
    // directly.
    if (m_menuDown && m_shownMenu)
        m_shownMenu->hide();
    else if (m_menuDown)
        menuWentAway();
}

void MenuExtra::menuWentAway()
{
    // Cut first, so that a menu destroyed after hiding does not report its end twice.
    disconnect(m_hideConnection);
    disconnect(m_destroyConnection);
    if (m_shownMenu && m_view)
        m_shownMenu->removeEventFilter(m_view);
    m_shownMenu = nullptr;
    if (!m_menuDown)
        return;
    setMenuDown(false);
    emit menuDidClose();
}

void MenuExtra::willUnload()
{
    closeMenu();
}

int MenuExtra::barThickness()
{
    return 24;
}

void MenuExtra::setMenuDown(bool down)
{
    m_menuDown = down;
    // Uses m_view, not view(), which would make a view just to repaint it.
    if (m_view)
        m_view->update();
}

} // namespace tovana

#include "moc_MenuExtra.cpp"
