// The enabler: a plug-in whose only effect is that it is loaded. While it is,
// a server that refuses plug-ins of unknown makers accepts them. It shows
// nothing in the bar (length 0) and has no menu.

#include "menubar/MenuExtra.h"
#include "menubar/MenuExtraPlugin.h"

namespace {

class MenuCracker : public tovana::MenuExtra {
public:
    using tovana::MenuExtra::MenuExtra;

    static tovana::MenuExtra* create(const QString& bundlePath)
    {
        auto* extra = new MenuCracker(bundlePath);
        extra->setLength(0);
        return extra;
    }
};

} // namespace

TOVANA_MENU_EXTRA_FACTORY(MenuCracker)
