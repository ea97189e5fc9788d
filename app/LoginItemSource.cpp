#include "LoginItemSource.h"

namespace {

class NoLoginItems final : public LoginItemSource {
public:
    tovana::Result<QList<Item>> items() override { return QList<Item>(); }
    tovana::Status remove(const Item&) override { return {}; }
};

} // namespace

LoginItemSource& LoginItemSource::none()
{
    static NoLoginItems source;
    return source;
}
