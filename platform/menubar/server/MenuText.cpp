/*
 * Turns live menus into indented text by walking each QMenu's actions depth first. menuBarText()
 * writes one block per extra and then per status item, and hands each block's menu to menuText(),
 * which starts appendMenu() with a fresh set of open menus. Every step appends to one shared
 * string, so the order of the calls is the order of the output. Reading a menu emits its
 * aboutToShow(), so printing runs whatever the menu's owner has connected to that signal.
 */
#include "MenuText.h"

#include "menubar/MenuExtra.h"
#include "menubar/MenuItemTag.h"
#include "menubar/StatusBar.h"

#include <QAction>
#include <QMenu>
#include <QSet>
#include <QWidgetAction>

using namespace Qt::StringLiterals;

namespace tovana {

namespace {

// Menus may hold each other; nothing a person reads is this deep.
constexpr int maxDepth = 16;

// Escaping keeps each text on one line with a clear end: the three characters a"b come out as
// "a\"b".
QString quoted(const QString& text)
{
    QString out;
    // Two extra places for the quotes; escapes may still make the string grow.
    out.reserve(text.size() + 2);
    out += u'"';
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'"': out += u"\\\""_s; break;
        case u'\\': out += u"\\\\"_s; break;
        case u'\n': out += u"\\n"_s; break;
        case u'\t': out += u"\\t"_s; break;
        default: out += c;
        }
    }
    out += u'"';
    return out;
}

// Qt answers the text (then the icon text) when an item has no tool tip of
// its own; only one set on purpose is worth printing.
bool hasOwnToolTip(const QAction* item)
{
    // A scratch action with the same texts lets Qt work out the fallback itself. A tool tip set to
    // exactly that fallback counts as none.
    QAction plain;
    plain.setText(item->text());
    plain.setIconText(item->iconText());
    return item->toolTip() != plain.toolTip();
}

// open holds only the menus on the path from the top to this one. That ends cycles and limits the
// depth, while a menu shared by two sibling items is still printed under both.
void appendMenu(QString& out, QMenu* menu, int indent, QSet<const QMenu*>& open)
{
    if (!menu || open.contains(menu) || open.size() >= maxDepth)
        return;
    open.insert(menu);
    emit menu->aboutToShow();
    const QString pad(indent, u' ');
    const QList<QAction*> items = menu->actions();
    for (QAction* item : items) {
        if (item->isSeparator()) {
            out += pad + u"---"_s;
            if (!item->text().isEmpty())
                out += u' ' + quoted(item->text());
            out += u'\n';
            continue;
        }
        // Qt reads a menu item's text to screen readers; an item that shows a
        // widget is read by the widget's accessible name.
        auto* widgetItem = qobject_cast<QWidgetAction*>(item);
        // A widget action without a default widget falls through to the text or image form.
        QWidget* widget = widgetItem ? widgetItem->defaultWidget() : nullptr;
        const bool imageOnly = !widget && item->text().isEmpty() && !item->icon().isNull();
        if (widget)
            out += pad + u"(widget)"_s;
        else
            out += pad + (imageOnly ? u"(image)"_s : quoted(item->text()));
        out += u" tag %1, "_s.arg(menuTag(item));
        out += item->isEnabled() ? u"enabled"_s : u"disabled"_s;
        if (item->isCheckable())
            out += item->isChecked() ? u", checked"_s : u", unchecked"_s;
        if (!item->isVisible())
            out += u", hidden"_s;
        if (widget)
            out += u", accessible name "_s + quoted(widget->accessibleName());
        else if (imageOnly)
            out += u", accessible name \"\""_s;
        if (hasOwnToolTip(item))
            out += u", tool tip "_s + quoted(item->toolTip());
        // The "submenu:" line stands even when the call below returns at once, as it does for a
        // menu that is already open or past the depth limit. At indent 4 the submenu's items start
        // at 6.
        if (QMenu* submenu = item->menu()) {
            out += u", submenu:\n"_s;
            appendMenu(out, submenu, indent + 2, open);
        } else {
            out += u'\n';
        }
    }
    open.remove(menu);
}

} // namespace

// A null menu gives an empty string.
QString menuText(QMenu* menu, int indent)
{
    QString out;
    QSet<const QMenu*> open;
    appendMenu(out, menu, indent, open);
    return out;
}

QString menuBarText(const QList<MenuExtra*>& extras, const QList<StatusItem*>& statusItems,
                    const QHash<const StatusItem*, QString>& headings)
{
    QString out;
    const auto append = [&out](MenuExtra* extra, const QString& heading) {
        if (!out.isEmpty())
            out += u'\n';
        out += heading + u'\n';
        out += u"  title: "_s + quoted(extra->title()) + u'\n';
        out += u"  accessible name: "_s + quoted(extra->accessibleName()) + u'\n';
        out += u"  tool tip: "_s + quoted(extra->toolTip()) + u'\n';
        if (QMenu* menu = extra->menu()) {
            out += u"  menu:\n"_s;
            out += menuText(menu, 4);
        } else {
            out += u"  menu: none\n"_s;
        }
    };
    for (MenuExtra* extra : extras) {
        if (extra)
            append(extra, extra->bundleIdentifier());
    }
    for (StatusItem* item : statusItems) {
        if (!item)
            continue;
        // A heading given by the caller wins over the owner's identifier, which may be empty.
        if (const auto heading = headings.constFind(item); heading != headings.constEnd())
            append(item, *heading);
        else
            append(item, item->bundleIdentifier().isEmpty() ? u"status item"_s
                                                             : u"status item "_s + item->bundleIdentifier());
    }
    return out;
}

} // namespace tovana
