#pragma once

#include "statusnotifier/StatusNotifier.h"
#include "statusnotifier/StatusNotifierItem.h"

#include <QList>
#include <QPointer>

namespace tovana {

// A status area for tests: the items published and not withdrawn, in the
// order they came (an item destroyed meanwhile drops out). A test plays the
// desktop's click with item.activate() and reads the menu from item.menu().
class RecordingStatusNotifier final : public StatusNotifier {
public:
    void publish(StatusNotifierItem& item) override
    {
        if (!isPublished(item))
            m_items.append(&item);
    }
    void withdraw(StatusNotifierItem& item) override { m_items.removeAll(&item); }
    bool isPublished(const StatusNotifierItem& item) const override
    {
        return m_items.contains(const_cast<StatusNotifierItem*>(&item));
    }

    QList<StatusNotifierItem*> published() const
    {
        QList<StatusNotifierItem*> live;
        for (const QPointer<StatusNotifierItem>& item : m_items) {
            if (item)
                live.append(item);
        }
        return live;
    }

private:
    QList<QPointer<StatusNotifierItem>> m_items;
};

} // namespace tovana
