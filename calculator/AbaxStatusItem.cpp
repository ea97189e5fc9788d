/*
 * Keeps the calculator's panel icon in step with its setting. Nothing is shown before
 * applicationLoaded(), which starts observing preference changes and applies the current setting;
 * each later change goes through preferencesChanged() to addMenu() or removeMenu(). The menu is
 * made once and kept, while the item is created and deleted with each showing. Clicks and menu
 * choices leave as signals.
 */
#include "AbaxStatusItem.h"

#include "AbaxSettings.h"
#include "CalculatorLog.h"

#include "notify/NotificationCenter.h"
#include "statusnotifier/StatusNotifier.h"
#include "statusnotifier/StatusNotifierItem.h"

#include <QMenu>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

AbaxStatusItem::AbaxStatusItem(tovana::StatusNotifier& notifier, tovana::NotificationCenter& notifications,
                               tovana::SettingsDomain& settings, QObject* parent)
    : QObject(parent), m_notifier(notifier), m_notifications(notifications), m_settings(settings),
      m_menu(std::make_unique<QMenu>())
{
    connect(m_menu->addAction(tr("Show Calculator")), &QAction::triggered, this,
            &AbaxStatusItem::showCalculatorChosen);
    connect(m_menu->addAction(tr("Calculator Preferences...")), &QAction::triggered, this,
            &AbaxStatusItem::preferencesChosen);
    m_menu->addSeparator();
    connect(m_menu->addAction(tr("Calculator Help")), &QAction::triggered, this, &AbaxStatusItem::helpChosen);
}

AbaxStatusItem::~AbaxStatusItem()
{
    // The observer's callback captures this, so it must not outlive the object.
    m_notifications.removeObserver(this);
    // Done here rather than left to ~QObject: the item points to m_menu, which is destroyed before
    // the child objects are.
    removeMenu();
}

void AbaxStatusItem::applicationLoaded()
{
    if (m_loaded)
        return;
    // Guards against a second call, which would add a second observer.
    m_loaded = true;
    m_notifications.addObserver(this, AbaxPreferencesChanged, [this](const tovana::Notification&) {
        preferencesChanged();
    });
    // The observer reports only later changes, so the present setting is applied by hand.
    preferencesChanged();
}

// May run for a change of any preference: addMenu() and removeMenu() return at once when the item
// is already in the wanted state.
void AbaxStatusItem::preferencesChanged()
{
    if (abaxYes(m_settings, AbaxShowMenuIconKey))
        addMenu();
    else
        removeMenu();
}

void AbaxStatusItem::addMenu()
{
    if (m_item)
        return;
    m_item = new tovana::StatusNotifierItem(itemId, this);
    m_item->setIcon(menuImage());
    m_item->setTitle(tr("Calculator"));
    m_item->setToolTip(tr("Tovana Calculator"));
    m_item->setMenu(m_menu.get());
    connect(m_item, &tovana::StatusNotifierItem::activated, this, &AbaxStatusItem::showCalculatorChosen);
    // Published last, once icon, title, tool tip, menu and click handler are in place, so no panel
    // is offered a half-filled item.
    m_notifier.publish(*m_item);
    tovana::debugLine(lcCalculator(), u"The calculator's status item is shown"_s, 1);
}

void AbaxStatusItem::removeMenu()
{
    if (!m_item)
        return;
    m_notifier.withdraw(*m_item);
    // Withdrawn first, while the object still exists. The delete sets the QPointer m_item to null,
    // which lets a later addMenu() make a new item.
    delete m_item;
    tovana::debugLine(lcCalculator(), u"The calculator's status item is removed"_s, 1);
}

QImage AbaxStatusItem::menuImage()
{
    // Drawn at twice the bar's size, so it stays sharp where the panel
    // scales it down, and on screens of twice the density.
    constexpr int side = 44;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    const QRectF body(8, 2, 28, 40);
    QPainterPath outline;
    outline.addRoundedRect(body, 5, 5);
    painter.fillPath(outline, QColor(0x2b, 0x2b, 0x2b));

    // The display, and three rows of three keys below it.
    painter.fillRect(QRectF(12, 6, 20, 9), QColor(0xd8, 0xe8, 0xd0));
    // Keys are 5 wide at 7.5 steps: columns start at 12, 19.5 and 27, so the last ends at 32,
    // flush with the display. Rows start at 19, 26.5 and 34 and end at 39, inside the body's lower
    // edge at 42.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            painter.fillRect(QRectF(12 + column * 7.5, 19 + row * 7.5, 5, 5),
                             row == 2 && column == 2 ? QColor(0xf0, 0x90, 0x30) : QColor(0xe6, 0xe6, 0xe6));
    return image;
}
