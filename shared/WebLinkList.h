#pragma once

#include "core/Result.h"
#include "storage/StoredFile.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <optional>

namespace tovana {
class Bundle;
class Clock;
} // namespace tovana

// A list of web links (the clock menu's "Web Information" and "Online
// Traders" submenus): a property-list array of rows, in menu order. A row is
// an array in one of two forms:
//
//   link:   [address, title, description, enabled]  (texts, texts, text, boolean)
//   folder: [title, rows, enabled]                  (text, array of rows, boolean)
//
// A row whose element 1 is an array is a folder; any other is a link. A link
// titled exactly "-" is a separator. The enabled flag may be missing: a row
// is shown when it is missing or the boolean true (a hidden folder hides all
// it holds). The menu needs only a link's address and title.
//
// A row that is not an array, has fewer than two elements, or whose title
// (and, for a link, address) is not a text is damaged: readers skip it with
// a log line and never read past its end; the editor keeps it as it is.
//
// Lists are found by base name ("MenuURL", "StocksURL") in this order: the
// user's "~/Library/Application Support/<name>.plist", the machine's
// "/Library/Application Support/Norvane Works/Tovana/<name>.plist", then the
// defaults among the resources of the bundles given. Saves go to the user's
// copy only.
namespace WebLinkList {

inline const QString MenuURL = QStringLiteral("MenuURL");
inline const QString StocksURL = QStringLiteral("StocksURL");

enum class RowKind { Link, Separator, Folder, Damaged };

// The user's copy and the machine's copy of the list name (links resolved).
QString userListPath(const QString& name);
QString machineListPath(const QString& name);

// The file of list name: the first of the user's and the machine's copies
// that is a file (a folder in their place does not count), else the first
// bundle among defaults that carries "<name>.plist". Empty when none has it.
QString findListFile(const QString& name, const QList<const tovana::Bundle*>& defaults);

// What reading a list file gave.
struct Read {
    tovana::StoredFile::State state = tovana::StoredFile::State::Missing;
    QVariantList rows;   // Good only
    QString reason;      // Damaged and Unreadable
};
// The rows of the list file at path. A file that is no property-list array
// is Damaged.
Read readList(const QString& path);

// Replaces the user's copy of list name with rows in one atomic step; a
// damaged copy there is kept as "<name>.plist.damaged-<stamp>" first (the
// clock stamps it), and an unreadable one is left alone (a failure). The
// path written, or the reason it was not.
tovana::Result<QString> saveUserList(const QString& name, const QVariantList& rows, const tovana::Clock& clock);

// What a row is (see above).
RowKind kindOf(const QVariant& row);
// Whether the row's enabled flag is missing or the boolean true. A damaged
// row is never shown.
bool isShown(const QVariant& row);
// The row's title (element 0 of a folder, element 1 of a link); empty for a
// damaged row.
QString titleOf(const QVariant& row);
// A link's address and description (element 0 and 2), empty when the row
// has none as a text.
QString addressOf(const QVariant& row);
QString descriptionOf(const QVariant& row);
// The enabled flag as the editor's check box shows it: true when it is
// missing (or the row is damaged), else whether it is the boolean true.
bool enabledOf(const QVariant& row);

// The row with its enabled flag flipped (a missing flag counts as true, so
// it becomes false): a folder's element 2, a link's element 3, with the
// elements before the flag filled in (an empty description) where the row is
// too short. A damaged row comes back unchanged.
QVariant withEnabledFlipped(const QVariant& row);
// The row with its title replaced; a damaged row comes back unchanged.
QVariant withTitle(const QVariant& row, const QString& title);
// A new link row, enabled.
QVariantList linkRow(const QString& address, const QString& title, const QString& description);

// One entry of a menu built from a list: the shown rows only, damaged rows
// left out.
struct MenuEntry {
    RowKind kind = RowKind::Link; // Link, Separator or Folder
    QString title;
    QString address;              // links
    QList<MenuEntry> children;    // folders
};
// The entries of rows for a menu. Each damaged row is logged as
// "Bug in URL file: <position>. <row>" (positions count from 0 in their own
// folder) and skipped; hidden rows are skipped without a word.
QList<MenuEntry> menuEntries(const QVariantList& rows);

} // namespace WebLinkList
