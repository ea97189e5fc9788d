#pragma once

#include "MenuExtra.h"

// A plug-in's shared library exports one factory per principal class (the
// NSPrincipalClass of its Info.plist). The server looks the factory up by
// that name and calls it with the bundle's path; a null answer means the
// extra refused to load.
//
//   TOVANA_MENU_EXTRA_FACTORY(TovanaMenu)
//
// expands to the factory of class TovanaMenu, which must have a static
// `tovana::MenuExtra* create(const QString& bundlePath)` that answers null when
// the extra cannot start from that bundle.
#define TOVANA_MENU_EXTRA_FACTORY_SYMBOL_PREFIX "tovanaMenuExtraCreate_"

#define TOVANA_MENU_EXTRA_FACTORY(ClassName)                                                           \
    extern "C" TOVANA_MENUBAR_EXPORT tovana::MenuExtra* tovanaMenuExtraCreate_##ClassName(             \
        const QString& bundlePath)                                                                     \
    {                                                                                                  \
        return ClassName::create(bundlePath);                                                          \
    }
