/*
 * Turns the text of a desktop file into a DesktopEntry, and its Exec line into an argument list. A
 * file passes through a size-limited read, a UTF-8 decode and a line scan that gathers the raw
 * values of one group; fields are then picked from these and unescaped. The language list comes
 * from the locale and decides which translated values win. The Exec text is unescaped here but
 * split into arguments only on request, so a parsed entry can still fail at launch. Failures are
 * returned as text, and no state is kept between calls.
 */
#include "applications/DesktopEntry.h"

#include "storage/StoredFile.h"

#include <QHash>
#include <QStringConverter>

using namespace Qt::StringLiterals;

namespace tovana {

namespace {

// The string escapes of desktop entries; any other backslash stays.
QString unescapeString(QStringView raw)
{
    QString out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        // A backslash that ends the text has nothing to escape and is kept as it is.
        if (c != u'\\' || i + 1 == raw.size()) {
            out += c;
            continue;
        }
        const QChar next = raw[++i];
        switch (next.unicode()) {
        case u's': out += u' '; break;
        case u'n': out += u'\n'; break;
        case u't': out += u'\t'; break;
        case u'r': out += u'\r'; break;
        case u'\\': out += u'\\'; break;
        // Unknown escapes keep both characters, so Exec's own quoting escapes, such as \" and \$,
        // survive for launchArguments().
        default:
            out += c;
            out += next;
        }
    }
    return out;
}

// A list value: ";"-separated, "\;" a semicolon inside an element, the last
// separator optional.
QStringList unescapeList(QStringView raw)
{
    QStringList items;
    QString current;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        if (c == u'\\' && i + 1 < raw.size() && raw[i + 1] == u';') {
            current += u";"_s;
            ++i;
        } else if (c == u';') {
            items << unescapeString(current);
            current.clear();
        } else {
            current += c;
            if (c == u'\\' && i + 1 < raw.size())
                current += raw[++i];
        }
    }
    if (!current.isEmpty())
        items << unescapeString(current);
    // Empty elements, as from ";;", are dropped, so a list never holds an empty string.
    items.removeAll(QString());
    return items;
}

// Values stay raw here because lists must be split at their separators before the escapes are
// undone, while plain strings are unescaped directly.
struct Group {
    // key (with its locale suffix, "Name[de]") -> raw value; the first of a
    // key written twice wins.
    QHash<QString, QString> values;
};

// The first language whose key exists wins, even if its value is empty; without one the plain key
// is used, and a missing key gives an empty string.
QString localised(const Group& group, const QString& key, const QStringList& languages)
{
    for (const QString& language : languages) {
        const auto found = group.values.constFind(key + u'[' + language + u']');
        if (found != group.values.constEnd())
            return unescapeString(*found);
    }
    return unescapeString(group.values.value(key));
}

// Only the exact lower-case word counts: "True", "1" and a missing key are all false.
bool isTrue(const Group& group, const QString& key)
{
    return group.values.value(key).trimmed() == u"true"_s;
}

QString invalidFieldCode(QChar code)
{
    // Only %1 is replaced and the percent sign before it stays, so the code z is reported as %z.
    return u"its Exec line has the field code %%1, which means nothing here"_s.arg(code);
}

} // namespace

Result<DesktopEntry> parseDesktopEntry(const QByteArray& bytes, const QString& id, const QString& path,
                                       const QStringList& languages)
{
    using R = Result<DesktopEntry>;
    // Stateless makes a sequence cut off at the end of the bytes an error too, instead of being
    // held back for a next call.
    auto decode = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decode(bytes);
    if (decode.hasError())
        return R::failure(u"it is not UTF-8 text"_s);

    Group entryGroup;
    bool inEntry = false;
    bool entrySeen = false;
    bool sawGroup = false;
    for (QStringView line : QStringView(text).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QStringView trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
            continue;
        if (trimmed.startsWith(u'[')) {
            const bool isEntry = trimmed == u"[Desktop Entry]";
            if (!sawGroup && !isEntry)
                return R::failure(u"its first group is %1, not [Desktop Entry]"_s.arg(trimmed));
            sawGroup = true;
            // Only the first [Desktop Entry] counts; a second one is another group.
            inEntry = isEntry && !entrySeen;
            // Set after inEntry is worked out, or the first [Desktop Entry] would already count as
            // a repeat.
            entrySeen = entrySeen || isEntry;
            continue;
        }
        if (!sawGroup)
            return R::failure(u"it holds values before its [Desktop Entry] group"_s);
        if (!inEntry)
            continue;
        // The split is at the first "=", so a value may hold more of them. A line without one, or
        // starting with one, is skipped and does not fail the file.
        const qsizetype equals = line.indexOf(u'=');
        if (equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed().toString();
        const QString value = line.mid(equals + 1).trimmed().toString();
        // QHash::insert() would overwrite, so the check is what lets the first of two equal keys
        // win.
        if (!entryGroup.values.contains(key))
            entryGroup.values.insert(key, value);
    }
    if (!sawGroup)
        return R::failure(u"it has no [Desktop Entry] group"_s);

    DesktopEntry entry;
    entry.id = id;
    entry.path = path;
    // Tested before Type, Name and Exec, since an entry that only marks a deletion may lack them.
    // Such an entry carries just its id, path and the hidden flag.
    entry.hidden = isTrue(entryGroup, u"Hidden"_s);
    if (entry.hidden)
        return entry;

    const QString type = entryGroup.values.value(u"Type"_s).trimmed();
    if (type != u"Application"_s)
        return R::failure(type.isEmpty() ? u"it names no Type"_s : u"it is of Type %1, not an application"_s.arg(type));
    entry.name = localised(entryGroup, u"Name"_s, languages).trimmed();
    if (entry.name.isEmpty())
        return R::failure(u"it has no Name"_s);
    // This undoes only the first of two escape layers. Written in the file as "\\$5" with its
    // quotes, the text becomes "\$5" here, and launchArguments() makes $5 of it.
    entry.exec = unescapeString(entryGroup.values.value(u"Exec"_s));
    if (entry.exec.trimmed().isEmpty())
        return R::failure(u"it has no Exec line"_s);
    entry.genericName = localised(entryGroup, u"GenericName"_s, languages);
    entry.icon = localised(entryGroup, u"Icon"_s, languages).trimmed();
    entry.tryExec = unescapeString(entryGroup.values.value(u"TryExec"_s)).trimmed();
    entry.startupWMClass = unescapeString(entryGroup.values.value(u"StartupWMClass"_s)).trimmed();
    entry.categories = unescapeList(entryGroup.values.value(u"Categories"_s));
    entry.onlyShowIn = unescapeList(entryGroup.values.value(u"OnlyShowIn"_s));
    entry.notShowIn = unescapeList(entryGroup.values.value(u"NotShowIn"_s));
    entry.noDisplay = isTrue(entryGroup, u"NoDisplay"_s);
    entry.terminal = isTrue(entryGroup, u"Terminal"_s);
    return entry;
}

Result<DesktopEntry> readDesktopEntry(const QString& path, const QString& id, const QStringList& languages)
{
    const StoredFile::Read read = StoredFile::read(path, maxDesktopEntryBytes);
    switch (read.state) {
    case StoredFile::State::Good:
        break;
    case StoredFile::State::Missing:
        return Result<DesktopEntry>::failure(u"there is no file at %1"_s.arg(path));
    case StoredFile::State::Damaged:
    case StoredFile::State::Unreadable:
        return Result<DesktopEntry>::failure(read.reason);
    }
    // The parser's messages begin with "it" or "its" and name no file, so the path is put in front
    // below.
    Result<DesktopEntry> entry = parseDesktopEntry(read.bytes, id, path, languages);
    if (!entry)
        return Result<DesktopEntry>::failure(u"%1: %2"_s.arg(path, entry.error()));
    return entry;
}

QStringList desktopEntryLanguages(const QString& posixLocale)
{
    // For example, sr_RS.UTF-8@latin is cut to sr_RS with the modifier latin, and gives
    // sr_RS@latin, sr_RS, sr@latin, sr. The modifier is taken off first because it follows the
    // encoding.
    QString locale = posixLocale.trimmed();
    QString modifier;
    if (const qsizetype at = locale.indexOf(u'@'); at >= 0) {
        modifier = locale.mid(at + 1);
        locale.truncate(at);
    }
    if (const qsizetype dot = locale.indexOf(u'.'); dot >= 0)
        locale.truncate(dot);
    if (locale.isEmpty() || locale == u"C"_s || locale == u"POSIX"_s)
        return {};
    QString language = locale;
    QString country;
    if (const qsizetype underscore = locale.indexOf(u'_'); underscore >= 0) {
        language = locale.left(underscore);
        country = locale.mid(underscore + 1);
    }
    QStringList keys;
    if (!country.isEmpty() && !modifier.isEmpty())
        keys << language + u'_' + country + u'@' + modifier;
    if (!country.isEmpty())
        keys << language + u'_' + country;
    if (!modifier.isEmpty())
        keys << language + u'@' + modifier;
    keys << language;
    return keys;
}

QStringList desktopEntryLanguages()
{
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        // The first variable that is not empty decides alone: LC_ALL=C gives no languages even
        // when LANG names one.
        const QString value = qEnvironmentVariable(variable);
        if (!value.isEmpty())
            return desktopEntryLanguages(value);
    }
    return {};
}

// One pass over the characters. current collects the argument being built, and the two flags
// beside it tell an argument that is empty on purpose from one that was never there.
Result<QStringList> launchArguments(const DesktopEntry& entry)
{
    using R = Result<QStringList>;
    QStringList arguments;
    QString current;
    bool inArgument = false; // something (perhaps an empty quoted text) has been seen
    bool quoted = false;
    bool onlyFieldCode = false; // the argument so far is a removed file code and nothing else

    const auto finish = [&] {
        // A quoted "" is passed on as an empty argument, while a lone %f leaves nothing behind.
        if (inArgument && !(onlyFieldCode && current.isEmpty()))
            arguments << current;
        current.clear();
        inArgument = false;
        onlyFieldCode = false;
    };

    const QString& line = entry.exec;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        // Quotes may open and close within an argument, so a"b c"d is the single argument ab cd.
        // Inside them a percent sign is an ordinary character.
        if (quoted) {
            if (c == u'"') {
                quoted = false;
            } else if (c == u'\\' && i + 1 < line.size() &&
                       QStringView(u"\"`$\\").contains(line[i + 1])) {
                current += line[++i];
            } else {
                current += c;
            }
            continue;
        }
        if (c == u' ' || c == u'\t' || c == u'\n') {
            finish();
            continue;
        }
        if (c == u'"') {
            quoted = true;
            inArgument = true;
            onlyFieldCode = false;
            continue;
        }
        if (c != u'%') {
            current += c;
            inArgument = true;
            onlyFieldCode = false;
            continue;
        }
        if (i + 1 == line.size())
            return R::failure(u"its Exec line ends in a lone %"_s);
        const QChar code = line[++i];
        // Taken before the code changes inArgument: true only if nothing of the current argument
        // has been seen yet.
        const bool alone = !inArgument;
        switch (code.unicode()) {
        case u'%':
            current += u'%';
            inArgument = true;
            onlyFieldCode = false;
            break;
        case u'f': case u'F': case u'u': case u'U':
        case u'd': case u'D': case u'n': case u'N': case u'v': case u'm':
            // No files are handed over, and the deprecated codes mean nothing.
            if (alone) {
                inArgument = true;
                onlyFieldCode = true;
            }
            break;
        case u'i':
            // %i adds whole arguments to the list directly, so it must stand by itself; inArgument
            // stays false and the following space adds nothing.
            if (!alone || (i + 1 < line.size() && line[i + 1] != u' '))
                return R::failure(u"its Exec line has %i inside an argument"_s);
            if (!entry.icon.isEmpty())
                arguments << u"--icon"_s << entry.icon;
            break;
        case u'c':
            // The name goes in as text already split, so spaces in it do not start new arguments
            // and a percent sign in it is not expanded.
            current += entry.name;
            inArgument = true;
            onlyFieldCode = false;
            break;
        case u'k':
            current += entry.path;
            inArgument = true;
            onlyFieldCode = false;
            break;
        default:
            return R::failure(invalidFieldCode(code));
        }
    }
    if (quoted)
        return R::failure(u"its Exec line has an unclosed quote"_s);
    finish();
    // Success therefore promises a first argument that is not empty, which execProgram() relies
    // on.
    if (arguments.isEmpty() || arguments.constFirst().isEmpty())
        return R::failure(u"its Exec line names no program"_s);
    return arguments;
}

QString execProgram(const QString& exec)
{
    // The probe has no icon, name or path, so %i, %c and %k add no text. A line that cannot be
    // split gives an empty string, and the reason is dropped.
    DesktopEntry probe;
    probe.exec = exec;
    const Result<QStringList> arguments = launchArguments(probe);
    return arguments ? arguments->constFirst() : QString();
}

} // namespace tovana
