#pragma once

#include "statusnotifier/StatusNotifierItem.h"

#include <QImage>
#include <QObject>
#include <QPointer>

#include <memory>

class QMenu;

namespace tovana {
class NotificationCenter;
class SettingsDomain;
class StatusNotifier;
} // namespace tovana

// The calculator's icon in the menu bar, through the status notifier (so
// other desktops' panels show it too), while "Show Menu Icon" is "Yes". A
// click on it shows the calculator; its menu shows the calculator, its
// preferences and its read-me. It follows "AbaxPreferencesChanged" at once.
class AbaxStatusItem : public QObject {
    Q_OBJECT

public:
    // The item's id on the desktop.
    static inline const QString itemId = QStringLiteral("tovana-calculator");

    AbaxStatusItem(tovana::StatusNotifier& notifier, tovana::NotificationCenter& notifications,
                   tovana::SettingsDomain& settings, QObject* parent = nullptr);
    ~AbaxStatusItem() override;

    // Once the application has started: follows the preferences from now on
    // and shows the item when "Show Menu Icon" is "Yes".
    void applicationLoaded();
    // Shows the item (nothing when it is shown already) or takes it away.
    void addMenu();
    void removeMenu();
    void preferencesChanged();

    // The item while it is shown, else null.
    tovana::StatusNotifierItem* item() const { return m_item; }
    QMenu& menu() const { return *m_menu; }

    // The icon, a small calculator drawn for the bar ("MenuImage").
    static QImage menuImage();

signals:
    void showCalculatorChosen();
    void preferencesChosen();
    void helpChosen();

private:
    tovana::StatusNotifier& m_notifier;
    tovana::NotificationCenter& m_notifications;
    tovana::SettingsDomain& m_settings;
    // A popup of its own: no window of the calculator is its parent.
    std::unique_ptr<QMenu> m_menu;
    QPointer<tovana::StatusNotifierItem> m_item;
    bool m_loaded = false;
};
