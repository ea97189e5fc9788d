#pragma once

#include "session/LoginItems.h"

#include <QStringList>

namespace tovana {

// Login items for tests: a list the test fills, and the files removed from it.
class FakeLoginItems final : public LoginItems {
public:
    explicit FakeLoginItems(QList<Item> items = {}) : m_items(std::move(items)) {}

    QList<Item> list() override { return m_items; }
    Status remove(const Item& item) override
    {
        if (!m_items.removeOne(item))
            return Status::failure(QStringLiteral("no such login item"));
        m_removed.append(item.file);
        return {};
    }

    QList<Item>& items() { return m_items; }
    // The files of the items removed, in order.
    const QStringList& removed() const { return m_removed; }

private:
    QList<Item> m_items;
    QStringList m_removed;
};

} // namespace tovana
