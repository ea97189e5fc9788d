// Its title comes from the platform library, which this plug-in does not
// link: the menu-bar library holds a copy of it, but keeps it hidden.
#include "menubar/MenuExtra.h"
#include "menubar/MenuExtraPlugin.h"
#include "paths/Paths.h"

namespace {

class UnlinkedExtra : public tovana::MenuExtra {
public:
    using tovana::MenuExtra::MenuExtra;

    static tovana::MenuExtra* create(const QString& bundlePath)
    {
        auto* extra = new UnlinkedExtra(bundlePath);
        extra->setTitle(tovana::Paths::home());
        return extra;
    }
};

} // namespace

TOVANA_MENU_EXTRA_FACTORY(UnlinkedExtra)
