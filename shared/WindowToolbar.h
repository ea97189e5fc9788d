#pragma once

#include "ToolbarItem.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QToolBar>

#include <optional>

namespace tovana {
class SettingsDomain;
} // namespace tovana

class QDialog;
class ToolbarCustomizeDialog;

// What a window's toolbar asks of the window that holds it.
class ToolbarDelegate {
public:
    virtual ~ToolbarDelegate() = default;

    // The items a toolbar shows before the user changes it, and every item
    // the user may put in, each in its order. The standard identifiers of
    // WindowToolbar (separator, spaces, print, customise) may be among them.
    virtual QStringList toolbarDefaultItemIdentifiers() const = 0;
    virtual QStringList toolbarAllowedItemIdentifiers() const = 0;
    // A new item for one of the window's own identifiers, a child of parent,
    // to be placed on the toolbar or listed in its customisation panel;
    // nullptr for an identifier the window does not know.
    virtual ToolbarItem* toolbarItemForIdentifier(const QString& identifier, QObject* parent) = 0;
    // Every item, the standard ones too, just before it is placed.
    virtual void toolbarWillAddItem(ToolbarItem& item) { Q_UNUSED(item); }
    // Whether a placed item is enabled now.
    virtual bool validateToolbarItem(const ToolbarItem& item) const
    {
        Q_UNUSED(item);
        return true;
    }
};

// A window's toolbar, named by an identifier, made of the items of its
// delegate in an order the user may change in a customisation panel. The
// configuration (identifiers in order, display mode) can be kept in a
// settings domain under "NSToolbar Configuration <identifier>" as a
// dictionary: "TB Item Identifiers" (array of texts) and "TB Display Mode"
// (integer). A damaged configuration is logged and the default used.
//
// Items are made anew by the delegate whenever the toolbar is laid out, are
// children of the toolbar and leave with it. Main thread only; the delegate
// must outlive the toolbar.
class WindowToolbar : public QToolBar {
    Q_OBJECT

public:
    static inline const QString separatorIdentifier = QStringLiteral("NSToolbarSeparatorItem");
    static inline const QString spaceIdentifier = QStringLiteral("NSToolbarSpaceItem");
    static inline const QString flexibleSpaceIdentifier = QStringLiteral("NSToolbarFlexibleSpaceItem");
    static inline const QString printIdentifier = QStringLiteral("NSToolbarPrintItem");
    static inline const QString customizeIdentifier = QStringLiteral("NSToolbarCustomizeToolbarItem");

    enum class DisplayMode { Default = 0, IconAndLabel = 1, IconOnly = 2, LabelOnly = 3 };

    WindowToolbar(const QString& identifier, ToolbarDelegate& delegate, QWidget* parent = nullptr);
    ~WindowToolbar() override;

    QString identifier() const { return m_identifier; }
    static QString configurationKey(const QString& identifier);

    // Lays the toolbar out with the saved configuration in domain when there
    // is a good one, else with the delegate's defaults; every later change
    // is stored there too (without synchronising).
    void setAutosavesConfiguration(tovana::SettingsDomain& domain);
    void setAllowsUserCustomization(bool allows) { m_allowsCustomization = allows; }
    bool allowsUserCustomization() const { return m_allowsCustomization; }

    DisplayMode displayMode() const { return m_displayMode; }
    void setDisplayMode(DisplayMode mode);

    // The placed items' identifiers, in order.
    QStringList itemIdentifiers() const { return m_identifiers; }
    // Lays the toolbar out anew with these identifiers (unknown ones are
    // left out), and saves them when autosaving.
    void setItemIdentifiers(const QStringList& identifiers);
    // The placed items, in order (separators and spaces too).
    QList<ToolbarItem*> items() const;
    // The first placed item of that identifier.
    ToolbarItem* item(const QString& identifier) const;

    // Asks the delegate about every placed item.
    void validateVisibleItems();

    // Opens the customisation panel, modal on the toolbar's window only; it
    // never blocks, and its Done lays the toolbar out with what the user
    // chose. A second call while it is open brings it to the front.
    void runCustomizationPalette();
    ToolbarCustomizeDialog* customizationPalette() const;

    // A new item of a standard identifier (nullptr for any other), as the
    // toolbar would place it.
    ToolbarItem* makeStandardItem(const QString& identifier, QObject* parent);
    static bool isStandardIdentifier(const QString& identifier);
    // Separators and spaces may stand in a toolbar more than once.
    static bool isRepeatable(const QString& identifier);

signals:
    // The standard print item was triggered; target is what the delegate
    // set as its target (the window's controller).
    void printItemTriggered(ToolbarItem* item);

protected:
    void changeEvent(QEvent* event) override;

private:
    void layOut();
    void save();
    // The saved identifiers and display mode, when the domain has a good set.
    bool restore(tovana::SettingsDomain& domain);
    QAction* placeTextForm(ToolbarItem& item);

    QString m_identifier;
    ToolbarDelegate& m_delegate;
    tovana::SettingsDomain* m_autosave = nullptr;
    bool m_allowsCustomization = false;
    DisplayMode m_displayMode = DisplayMode::Default;
    QStringList m_identifiers;
    // What is placed, item by item: the item, and the action that stands
    // for it on the toolbar instead (a separator, the menu of the text-only
    // mode), or nullptr.
    struct Placed {
        ToolbarItem* item;
        QAction* standIn;
    };
    QList<Placed> m_placed;
    QPointer<QDialog> m_palette;
};
