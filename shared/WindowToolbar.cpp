/*
 * Builds a toolbar from a list of identifiers and keeps that list, with the display mode, in a
 * settings domain once one is given. Every change goes through layOut, which throws away the
 * placed items, makes new ones and cuts m_identifiers down to those it could place. Saving
 * therefore comes after laying out. The customisation panel feeds its result into the same path,
 * and the delegate decides which items exist and which are enabled.
 */
#include "WindowToolbar.h"

#include "SharedLog.h"
#include "ToolbarCustomizeDialog.h"

#include "settings/SettingsDomain.h"

#include <QEvent>
#include <QIcon>
#include <QMenu>
#include <QSet>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

const QString itemIdentifiersKey = u"TB Item Identifiers"_s;
const QString displayModeKey = u"TB Display Mode"_s;

Qt::ToolButtonStyle buttonStyle(WindowToolbar::DisplayMode mode)
{
    switch (mode) {
    case WindowToolbar::DisplayMode::IconOnly:
        return Qt::ToolButtonIconOnly;
    case WindowToolbar::DisplayMode::LabelOnly:
        return Qt::ToolButtonTextOnly;
    case WindowToolbar::DisplayMode::IconAndLabel:
    // Default looks the same as IconAndLabel but is stored as its own value, 0 instead of 1.
    case WindowToolbar::DisplayMode::Default:
        break;
    }
    return Qt::ToolButtonTextUnderIcon;
}

} // namespace

WindowToolbar::WindowToolbar(const QString& identifier, ToolbarDelegate& delegate, QWidget* parent)
    : QToolBar(parent), m_identifier(identifier), m_delegate(delegate)
{
    // Nothing is placed here: the toolbar stays empty until setAutosavesConfiguration or
    // setItemIdentifiers lays it out.
    setObjectName(identifier);
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(buttonStyle(m_displayMode));
    // The window's context menu, not Qt's menu of tool bars.
    setContextMenuPolicy(Qt::PreventContextMenu);
}

WindowToolbar::~WindowToolbar()
{
    // Shared views go back to their owners before the toolbar's children go.
    for (const Placed& placed : std::exchange(m_placed, {})) {
        removeAction(placed.standIn ? placed.standIn : placed.item);
        delete placed.standIn;
        delete placed.item;
    }
}

QString WindowToolbar::configurationKey(const QString& identifier)
{
    return u"NSToolbar Configuration "_s + identifier;
}

bool WindowToolbar::isStandardIdentifier(const QString& identifier)
{
    return identifier == separatorIdentifier || identifier == spaceIdentifier
        || identifier == flexibleSpaceIdentifier || identifier == printIdentifier
        || identifier == customizeIdentifier;
}

bool WindowToolbar::isRepeatable(const QString& identifier)
{
    return identifier == separatorIdentifier || identifier == spaceIdentifier
        || identifier == flexibleSpaceIdentifier;
}

ToolbarItem* WindowToolbar::makeStandardItem(const QString& identifier, QObject* parent)
{
    auto* item = new ToolbarItem(identifier, parent);
    if (identifier == separatorIdentifier) {
        item->setLabel(u"Separator"_s);
        item->setSeparator(true);
    } else if (identifier == spaceIdentifier || identifier == flexibleSpaceIdentifier) {
        const bool flexible = identifier == flexibleSpaceIdentifier;
        item->setLabel(flexible ? u"Flexible Space"_s : u"Space"_s);
        auto* space = new QWidget;
        space->setAttribute(Qt::WA_TransparentForMouseEvents);
        if (flexible)
            space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        else
            space->setFixedWidth(16);
        item->setDefaultWidget(space);
    } else if (identifier == printIdentifier) {
        item->setLabel(u"Print"_s);
        item->setIcon(QIcon::fromTheme(u"document-print"_s));
        // The toolbar is the connection's context, so the lambda cannot run after the toolbar is
        // gone, even when the item has another parent.
        connect(item, &QAction::triggered, this, [this, item] { emit printItemTriggered(item); });
    } else if (identifier == customizeIdentifier) {
        item->setLabel(u"Customize"_s);
        item->setIcon(QIcon::fromTheme(u"configure"_s, QIcon::fromTheme(u"preferences-system"_s)));
        connect(item, &QAction::triggered, this, &WindowToolbar::runCustomizationPalette);
    } else {
        // The item already hangs on parent, where it would linger if it were merely dropped.
        delete item;
        return nullptr;
    }
    item->setPaletteLabel(item->label());
    return item;
}

void WindowToolbar::setAutosavesConfiguration(tovana::SettingsDomain& domain)
{
    // The domain is kept by address and written on later changes, so it must outlive them. Laying
    // out here saves nothing: defaults are not stored until something changes.
    m_autosave = &domain;
    if (!restore(domain))
        m_identifiers = m_delegate.toolbarDefaultItemIdentifiers();
    setToolButtonStyle(buttonStyle(m_displayMode));
    layOut();
}

// Works on local lists and sets the members only after the configuration has passed, so a false
// return leaves them as they were. An empty list, or one whose entries are all left out, still
// counts as good and gives an empty toolbar.
bool WindowToolbar::restore(tovana::SettingsDomain& domain)
{
    const QString key = configurationKey(m_identifier);
    if (!domain.contains(key))
        return false;
    const std::optional<QVariantMap> saved = domain.dictionary(key);
    const QVariant list = saved ? saved->value(itemIdentifiersKey) : QVariant();
    if (!saved || list.typeId() != QMetaType::QVariantList) {
        tovana::logLine(lcShared(), u"The toolbar \"%1\" is laid out anew: its saved configuration is damaged"_s.arg(
                                        m_identifier));
        return false;
    }
    const QStringList allowed = m_delegate.toolbarAllowedItemIdentifiers();
    QStringList identifiers;
    QSet<QString> seen;
    for (const QVariant& entry : list.toList()) {
        const QString identifier = entry.toString();
        // The type is checked as well as the text, so a number is refused even if its text matches
        // an allowed identifier.
        if (entry.typeId() != QMetaType::QString || !allowed.contains(identifier)) {
            tovana::logLine(lcShared(), u"The toolbar \"%1\" leaves out the unknown item \"%2\""_s.arg(m_identifier,
                                                                                                      identifier));
            continue;
        }
        // Repeats are dropped silently except for separators and spaces: print, space, print,
        // space becomes print, space, space.
        if (!isRepeatable(identifier) && seen.contains(identifier))
            continue;
        seen.insert(identifier);
        identifiers << identifier;
    }
    m_identifiers = identifiers;
    // A missing mode reads as 0, which is Default; a number out of range, such as 7, leaves the
    // current mode alone.
    const int mode = saved->value(displayModeKey).toInt();
    if (mode >= 0 && mode <= int(DisplayMode::LabelOnly))
        m_displayMode = DisplayMode(mode);
    return true;
}

void WindowToolbar::save()
{
    if (!m_autosave)
        return;
    QVariantList identifiers;
    for (const QString& identifier : std::as_const(m_identifiers))
        identifiers << identifier;
    m_autosave->setValue(configurationKey(m_identifier),
                         QVariantMap{{itemIdentifiersKey, identifiers}, {displayModeKey, int(m_displayMode)}});
}

void WindowToolbar::setDisplayMode(DisplayMode mode)
{
    if (mode == m_displayMode)
        return;
    m_displayMode = mode;
    setToolButtonStyle(buttonStyle(mode));
    layOut();
    save();
}

void WindowToolbar::setItemIdentifiers(const QStringList& identifiers)
{
    m_identifiers = identifiers;
    layOut();
    // Saved after layOut, so an identifier that gave no item is not stored.
    save();
}

QAction* WindowToolbar::placeTextForm(ToolbarItem& item)
{
    const QAction* form = item.menuFormRepresentation();
    if (!form || !form->menu())
        return nullptr;
    auto* text = new QAction(form->text().isEmpty() ? item.label() : form->text(), this);
    text->setToolTip(item.toolTip());
    text->setMenu(form->menu());
    text->setEnabled(item.isEnabled());
    addAction(text);
    // The button exists only once the action has been added. A press must open the menu at once,
    // because triggering the text action itself is connected to nothing.
    if (auto* button = qobject_cast<QToolButton*>(widgetForAction(text)))
        button->setPopupMode(QToolButton::InstantPopup);
    return text;
}

void WindowToolbar::layOut()
{
    // The member list is emptied before anything is deleted, so code called back during the
    // removal finds no dangling entry.
    for (const Placed& placed : std::exchange(m_placed, {})) {
        removeAction(placed.standIn ? placed.standIn : placed.item);
        delete placed.standIn;
        delete placed.item;
    }
    QStringList placedIdentifiers;
    for (const QString& identifier : std::as_const(m_identifiers)) {
        // Standard identifiers are made here and never asked of the delegate.
        ToolbarItem* item = isStandardIdentifier(identifier) ? makeStandardItem(identifier, this)
                                                             : m_delegate.toolbarItemForIdentifier(identifier, this);
        if (!item) {
            tovana::logLine(lcShared(), u"The toolbar \"%1\" has no item \"%2\""_s.arg(m_identifier, identifier));
            continue;
        }
        // Ownership moves to the toolbar whatever parent the delegate gave the item.
        item->setParent(this);
        // Comes before placing, so that the label, tool tip and menu the delegate sets are the
        // ones placeTextForm reads.
        m_delegate.toolbarWillAddItem(*item);
        // A tool bar draws a separator only for a plain action.
        QAction* standIn = item->isSeparator() ? addSeparator() : nullptr;
        if (!standIn && m_displayMode == DisplayMode::LabelOnly)
            standIn = placeTextForm(*item);
        if (!standIn)
            addAction(item);
        m_placed.append({item, standIn});
        placedIdentifiers << identifier;
    }
    // From here on m_identifiers and m_placed match entry by entry.
    m_identifiers = placedIdentifiers;
    // New items have not been validated yet, so their enabled state is settled before layOut
    // returns.
    validateVisibleItems();
}

QList<ToolbarItem*> WindowToolbar::items() const
{
    QList<ToolbarItem*> items;
    for (const Placed& placed : m_placed)
        items << placed.item;
    return items;
}

ToolbarItem* WindowToolbar::item(const QString& identifier) const
{
    for (const Placed& placed : m_placed) {
        if (placed.item->identifier() == identifier)
            return placed.item;
    }
    return nullptr;
}

void WindowToolbar::validateVisibleItems()
{
    for (const Placed& placed : std::as_const(m_placed)) {
        if (placed.item->isSeparator())
            continue;
        const bool enabled = m_delegate.validateToolbarItem(*placed.item);
        placed.item->setEnabled(enabled);
        if (placed.standIn)
            placed.standIn->setEnabled(enabled);
    }
}

ToolbarCustomizeDialog* WindowToolbar::customizationPalette() const
{
    // The guarded pointer turns null when the panel is deleted, so this gives nullptr when no
    // panel exists.
    return qobject_cast<ToolbarCustomizeDialog*>(m_palette.data());
}

void WindowToolbar::runCustomizationPalette()
{
    if (!m_allowsCustomization)
        return;
    if (m_palette) {
        m_palette->raise();
        m_palette->activateWindow();
        return;
    }
    auto* palette = new ToolbarCustomizeDialog(*this, m_delegate, window());
    // Deleting the panel on close also clears m_palette, which lets the next call make a new one.
    palette->setAttribute(Qt::WA_DeleteOnClose);
    connect(palette, &QDialog::accepted, this, [this, palette] {
        // The mode is set directly because setDisplayMode would lay out and save once with the old
        // identifiers; setItemIdentifiers then does both once, with both choices in place.
        m_displayMode = palette->chosenDisplayMode();
        setToolButtonStyle(buttonStyle(m_displayMode));
        setItemIdentifiers(palette->chosenIdentifiers());
    });
    m_palette = palette;
    palette->open();
}

void WindowToolbar::changeEvent(QEvent* event)
{
    // Enabled states are asked for again whenever the window gains or loses activation, without a
    // new layout.
    if (event->type() == QEvent::ActivationChange)
        validateVisibleItems();
    QToolBar::changeEvent(event);
}
