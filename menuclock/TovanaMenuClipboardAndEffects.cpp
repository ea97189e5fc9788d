// The clock menu's clipboard-manager items and its screen-effects submenu:
// thin forwards to their sections.

#include "TovanaMenu.h"

#include "ClipboardMenuSection.h"
#include "MenuItemFlags.h"
#include "ScreenEffectsMenuSection.h"

#include "menubar/MenuItemTag.h"

#include <QMenu>

using namespace Qt::StringLiterals;

// Forwards the clipboard and screen-effects parts of the clock menu to two section objects, adding
// the menu, the settings flag or the tag they need. This method creates both sections, and the
// others use them without a null check, so it has to run before any of them.
void TovanaMenu::makeClipboardAndScreenEffects()
{
    clipboardItems = new ClipboardMenuSection(m_bundle, services.clipboardApplication, services.desktop, this);
    screenEffects = new ScreenEffectsMenuSection(
        m_bundle, screenEffectEngine(), ScreenEffectModules::standardFolders(),
        {services.desktop, services.questions, services.machine, services.processes}, this);
}

QString TovanaMenu::screenEffectEngine() const
{
    return m_bundle.resourcePath() + u"/ScreenSaverEngine.app/Contents/MacOS/"_s
           + ScreenEffectsMenuSection::engineName();
}

void TovanaMenu::UpdateSnipvault()
{
    // The masked flag becomes a plain bool, and the section is called whether the option is on or
    // off.
    clipboardItems->update(clockMenu, (settings.MenuItemFlags & MenuItemFlags::ClipboardSubmenus) != 0);
}

void TovanaMenu::RemoveSnipvaultMenu()
{
    clipboardItems->remove(clockMenu);
}

void TovanaMenu::menuSelectedSnipvault(const QAction* item)
{
    clipboardItems->choose(clockMenu, tovana::menuTag(item));
}

void TovanaMenu::GlimmoraSubmenu(QMenu* menu, int tag)
{
    screenEffects->build(menu, tag);
}

void TovanaMenu::menuSelectedGlimmora(const QAction* item)
{
    screenEffects->choose(item);
}
