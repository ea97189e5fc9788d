/*
 * Finds, reads, edits and saves lists of web links, and turns their rows into menu entries. A row
 * stays a plain QVariant list throughout, and kindOf decides from its first two elements what it
 * is; the accessors and editing functions all rely on that answer. Usually findListFile picks the
 * file, readList loads the rows, menuEntries builds the menu, and saveUserList writes changed rows
 * to the user's copy. Damaged rows survive editing unchanged but are left out of menus.
 */
#include "WebLinkList.h"

#include "SharedLog.h"
#include "kelPaths.h"

#include "bundle/Bundle.h"
#include "paths/Paths.h"
#include "plist/PropertyList.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;
using tovana::StoredFile;

namespace WebLinkList {

namespace {

// A menu list is a few dozen links; anything near this is no list.
constexpr qsizetype largestListFile = 4 * 1024 * 1024;

QString fileName(const QString& name) { return name + u".plist"_s; }

bool isText(const QVariant& value) { return value.typeId() == QMetaType::QString; }
bool isList(const QVariant& value) { return value.typeId() == QMetaType::QVariantList; }

// A row as a log line shows it: short, on one line.
QString describe(const QVariant& row)
{
    // Nested lists are shown only as "(list)", so a folder row reads like "(News, (list), true)"
    // however much it holds.
    if (!row.isValid())
        return u"(nothing)"_s;
    QString text;
    if (isList(row)) {
        QStringList parts;
        for (const QVariant& element : row.toList())
            parts << (isList(element) ? u"(list)"_s : element.toString());
        text = u"("_s + parts.join(u", "_s) + u')';
    } else {
        text = row.toString();
        // A value with no text form is shown by its type name, so the log line is not blank.
        if (text.isEmpty())
            text = QString::fromLatin1(row.typeName());
    }
    text = text.simplified();
    return text.size() > 120 ? text.left(120) + u"…"_s : text;
}

QString existingFile(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isDir() ? path : QString();
}

QList<MenuEntry> entriesOf(const QVariantList& rows, int depth)
{
    QList<MenuEntry> entries;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QVariant& row = rows.at(i);
        const RowKind kind = kindOf(row);
        // This test comes before isShown, which is false for damaged rows too; in the other order
        // they would vanish without a log line. The logged index counts from 0 within the current
        // folder.
        if (kind == RowKind::Damaged) {
            tovana::logLine(lcShared(), u"Bug in URL file: %1. %2"_s.arg(i).arg(describe(row)));
            continue;
        }
        // A hidden folder takes all its children with it.
        if (!isShown(row))
            continue;
        MenuEntry entry;
        entry.kind = kind;
        entry.title = titleOf(row);
        if (kind == RowKind::Folder) {
            // Folders nest as deep as a file says, but a menu only so deep.
            if (depth >= 16) {
                tovana::logLine(lcShared(), u"Bug in URL file: %1. %2 nests too deep"_s.arg(i).arg(entry.title));
                continue;
            }
            // kindOf has already established that element 1 of a folder is a list.
            entry.children = entriesOf(row.toList().at(1).toList(), depth + 1);
        } else if (kind == RowKind::Link) {
            entry.address = addressOf(row);
        }
        entries.append(entry);
    }
    return entries;
}

} // namespace

QString userListPath(const QString& name)
{
    // Resolving links here makes saveUserList write to the file a link points to instead of
    // replacing the link.
    return tovana::Paths::resolveSymlinks(QDir(kelPaths::userSupportFolder()).filePath(fileName(name)));
}

QString machineListPath(const QString& name)
{
    return tovana::Paths::resolveSymlinks(QDir(kelPaths::machineListFolder()).filePath(fileName(name)));
}

// The choice goes by existence, not content: a damaged user's file is still returned and hides the
// machine's and the bundles' copies. Null bundles are skipped, and an empty result means no copy
// was found.
QString findListFile(const QString& name, const QList<const tovana::Bundle*>& defaults)
{
    for (const QString& path : {userListPath(name), machineListPath(name)})
        if (const QString found = existingFile(path); !found.isEmpty())
            return found;
    for (const tovana::Bundle* bundle : defaults)
        if (bundle)
            if (const QString path = bundle->pathForResource(name, u"plist"_s); !path.isEmpty())
                return path;
    return {};
}

Read readList(const QString& path)
{
    Read out;
    const StoredFile::Read read = StoredFile::read(path, largestListFile);
    out.state = read.state;
    out.reason = read.reason;
    if (read.state != StoredFile::State::Good)
        return out;
    const tovana::Result<QVariant> parsed = tovana::PropertyList::parse(read.bytes);
    // A file that reads well but does not parse, or parses to something other than a list, becomes
    // Damaged. Rows are filled in only when the state is Good.
    if (!parsed || !isList(*parsed)) {
        out.state = StoredFile::State::Damaged;
        out.reason = parsed ? u"%1 holds no list"_s.arg(path) : parsed.error();
        return out;
    }
    out.rows = parsed->toList();
    return out;
}

tovana::Result<QString> saveUserList(const QString& name, const QVariantList& rows, const tovana::Clock& clock)
{
    const QString path = userListPath(name);
    const tovana::Result<QByteArray> xml = tovana::PropertyList::toXml(rows);
    if (!xml)
        return tovana::Result<QString>::failure(xml.error());
    // The file is read again at the moment of saving, so the replacement goes by its present state
    // and not by that of an earlier load. A folder at the path counts as unreadable.
    const StoredFile::State current =
        QFileInfo(path).isDir() ? StoredFile::State::Unreadable : readList(path).state;
    const auto replaced = StoredFile::replaceAfterRead(path, *xml, current, clock);
    if (!replaced)
        return tovana::Result<QString>::failure(replaced.error());
    if (!replaced->damagedCopy.isEmpty())
        tovana::logLine(lcShared(), u"The damaged %1 is kept as %2"_s.arg(path, replaced->damagedCopy));
    return path;
}

// A folder is [title, list of rows, flag]; a link is [address, title, description, flag]; a
// separator is laid out like a link with the title "-". Only the first two elements are required,
// and the type of the second tells folders from links.
RowKind kindOf(const QVariant& row)
{
    if (!isList(row))
        return RowKind::Damaged;
    const QVariantList elements = row.toList();
    if (elements.size() < 2 || !isText(elements.at(0)))
        return RowKind::Damaged;
    if (isList(elements.at(1)))
        return RowKind::Folder;
    if (!isText(elements.at(1)))
        return RowKind::Damaged;
    return elements.at(1).toString() == u"-"_s ? RowKind::Separator : RowKind::Link;
}

namespace {

// Where the enabled flag of a row of that kind stands.
qsizetype flagIndex(RowKind kind) { return kind == RowKind::Folder ? 2 : 3; }

} // namespace

bool isShown(const QVariant& row)
{
    const RowKind kind = kindOf(row);
    if (kind == RowKind::Damaged)
        return false;
    const QVariantList elements = row.toList();
    const qsizetype flag = flagIndex(kind);
    // A row too short to carry a flag is shown. A flag that is present must be a real boolean
    // true, so the number 1 or the text "true" hides the row.
    if (elements.size() <= flag)
        return true;
    return elements.at(flag).typeId() == QMetaType::Bool && elements.at(flag).toBool();
}

// Unlike isShown, this reports damaged rows as enabled, so the two are not interchangeable.
bool enabledOf(const QVariant& row) { return kindOf(row) == RowKind::Damaged || isShown(row); }

QString titleOf(const QVariant& row)
{
    switch (kindOf(row)) {
    case RowKind::Damaged: return {};
    case RowKind::Folder: return row.toList().at(0).toString();
    case RowKind::Link:
    case RowKind::Separator: return row.toList().at(1).toString();
    }
    return {};
}

// Separators also return their first element here, although entriesOf fills in an address for
// links only.
QString addressOf(const QVariant& row)
{
    const RowKind kind = kindOf(row);
    if (kind != RowKind::Link && kind != RowKind::Separator)
        return {};
    return row.toList().at(0).toString();
}

QString descriptionOf(const QVariant& row)
{
    const RowKind kind = kindOf(row);
    if (kind != RowKind::Link && kind != RowKind::Separator)
        return {};
    const QVariantList elements = row.toList();
    // A third element that is not text counts as no description.
    return elements.size() > 2 && isText(elements.at(2)) ? elements.at(2).toString() : QString();
}

QVariant withEnabledFlipped(const QVariant& row)
{
    const RowKind kind = kindOf(row);
    if (kind == RowKind::Damaged)
        return row;
    const bool shown = isShown(row);
    QVariantList elements = row.toList();
    const qsizetype flag = flagIndex(kind);
    // A short link needs filler so that the flag lands at index 3: [address, title] becomes
    // [address, title, ""] and then gains false. A folder of two elements needs none, since its
    // flag stands at index 2.
    while (elements.size() < flag)
        elements.append(QString());
    if (elements.size() == flag)
        elements.append(!shown);
    else
        elements[flag] = !shown;
    return elements;
}

QVariant withTitle(const QVariant& row, const QString& title)
{
    const RowKind kind = kindOf(row);
    if (kind == RowKind::Damaged)
        return row;
    QVariantList elements = row.toList();
    // The title decides the kind of a row that is not a folder: renaming a link to "-" makes it a
    // separator, and giving a separator another title makes it a link.
    elements[kind == RowKind::Folder ? 0 : 1] = title;
    return elements;
}

QVariantList linkRow(const QString& address, const QString& title, const QString& description)
{
    // The order must match what kindOf and flagIndex expect; the final true makes the new row
    // shown.
    return {address, title, description, true};
}

QList<MenuEntry> menuEntries(const QVariantList& rows) { return entriesOf(rows, 0); }

} // namespace WebLinkList
