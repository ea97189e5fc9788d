#include "LoginItemSource.h"

#include "session/LoginItems.h"

namespace {

class DesktopLoginItems final : public LoginItemSource {
public:
    explicit DesktopLoginItems(tovana::LoginItems& items) : m_items(items) {}

    tovana::Result<QList<Item>> items() override
    {
        QList<Item> found;
        for (const tovana::LoginItems::Item& item : m_items.list())
            found.append({item.file, item.program});
        return found;
    }
    tovana::Status remove(const Item& item) override
    {
        return m_items.remove({item.file, item.program.value_or(QString())});
    }

private:
    tovana::LoginItems& m_items;
};

} // namespace

std::unique_ptr<LoginItemSource> LoginItemSource::of(tovana::LoginItems& items)
{
    return std::make_unique<DesktopLoginItems>(items);
}
