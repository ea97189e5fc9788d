/*
 * Lists the programs that desktop entries in the autostart folder start, and removes such entries.
 * list() reads each file, parseEntry() picks out the keys that matter and undoes the value
 * escapes, and desktopEntryProgram() then undoes the Exec quoting to get the program; the two
 * rounds must keep that order. remove() checks the path afresh instead of relying on an earlier
 * list(). Nothing is cached, so each call sees the folder as it is.
 */
#include "session/LoginItems.h"

#include "log/Log.h"
#include "paths/Paths.h"
#include "storage/StoredFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringView>

using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcSession, "tovana.session")

} // namespace

namespace tovana {

namespace {

// Desktop entries are a few hundred bytes; anything far larger is not one.
constexpr qsizetype maxEntryBytes = 64 * 1024;

QString autostartFolder()
{
    // Cleaned so that remove() can compare it as text with an item's folder.
    return QDir::cleanPath(Paths::configHome() + u"/autostart"_s);
}

// A string value with its escapes read: \s \n \t \r \\. Any other backslash
// stays, for the Exec key's own quoting to read.
QString unescapedValue(QStringView value)
{
    // Inside a quoted Exec, four backslashes in the file become two here and one in
    // desktopEntryProgram().
    QString text;
    text.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c != u'\\' || i + 1 == value.size()) {
            text += c;
            continue;
        }
        switch (value[i + 1].unicode()) {
        case 's': text += u' '; break;
        case 'n': text += u'\n'; break;
        case 't': text += u'\t'; break;
        case 'r': text += u'\r'; break;
        case '\\': text += u'\\'; break;
        // Keeps the backslash and skips the ++i below, so the next character gets its own turn: \"
        // stays \".
        default: text += c; continue;
        }
        ++i;
    }
    return text;
}

struct DesktopEntry {
    QString type;
    QString exec;
    bool hidden = false;
};

// The keys of the [Desktop Entry] group that tell what a login item starts.
DesktopEntry parseEntry(const QByteArray& bytes)
{
    DesktopEntry entry;
    bool inMainGroup = false;
    for (const QByteArray& rawLine : bytes.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            // Another group's header turns this off, so the Exec of a [Desktop Action] group does
            // not replace the main one.
            inMainGroup = line == u"[Desktop Entry]";
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (!inMainGroup || equals < 0)
            continue;
        const QStringView key = QStringView(line).left(equals).trimmed();
        // Trimmed before unescaping, so a space written as \s at either end survives. A repeated
        // key overwrites the earlier value.
        const QString value = unescapedValue(QStringView(line).mid(equals + 1).trimmed());
        if (key == u"Type")
            entry.type = value;
        else if (key == u"Exec")
            entry.exec = value;
        else if (key == u"Hidden")
            entry.hidden = value == u"true";
    }
    return entry;
}

class AutostartLoginItems final : public LoginItems {
public:
    QList<Item> list() override
    {
        const QString folder = autostartFolder();
        QList<Item> items;
        const QStringList names = QDir(folder).entryList({u"*.desktop"_s}, QDir::Files, QDir::Name);
        for (const QString& name : names) {
            if (name == menuBarEntryName())
                continue;
            const QString file = folder + u'/' + name;
            const StoredFile::Read read = StoredFile::read(file, maxEntryBytes);
            if (read.state != StoredFile::State::Good) {
                // Gone since the listing: nothing to say.
                if (read.state != StoredFile::State::Missing)
                    logLine(lcSession(), u"The login item %1 is left alone: %2"_s.arg(file, read.reason));
                continue;
            }
            const DesktopEntry entry = parseEntry(read.bytes);
            // A missing Type is let through; only a different one rules the entry out.
            if (entry.hidden || (!entry.type.isEmpty() && entry.type != u"Application"))
                continue;
            const QString program = desktopEntryProgram(entry.exec);
            if (program.isEmpty()) {
                logLine(lcSession(), u"The login item \"%1\" starts no program; left alone"_s.arg(file));
                continue;
            }
            items.append({file, program});
        }
        return items;
    }

    Status remove(const Item& item) override
    {
        const QFileInfo info(item.file);
        // The folder is compared after cleaning, so a path that climbs out with .. is refused, and
        // so is a file in a subfolder.
        if (QDir::cleanPath(info.absolutePath()) != autostartFolder() || info.suffix() != u"desktop")
            return Status::failure(u"\"%1\" is not an entry of the autostart folder"_s.arg(item.file));
        if (info.fileName() == menuBarEntryName())
            return Status::failure(u"the menu bar's own entry is left alone"_s);
        // isFile() follows a link: removing the link removes the entry and
        // leaves what it points to alone.
        if (!info.isFile())
            return Status::failure(u"\"%1\" is not a regular file"_s.arg(item.file));
        QFile file(info.absoluteFilePath());
        if (!file.remove())
            return Status::failure(u"cannot remove \"%1\": %2"_s.arg(item.file, file.errorString()));
        logLine(lcSession(), u"Removed the login item \"%1\" (%2)"_s.arg(item.file, item.program));
        return {};
    }
};

} // namespace

// Reads the first word of an Exec value, unquoted: "/opt/My App/run" --bg %U gives /opt/My
// App/run. The result is empty when there is no word or a quote is left open, and list() skips
// such an entry.
QString desktopEntryProgram(const QString& exec)
{
    QString program;
    bool quoted = false;
    qsizetype i = 0;
    while (i < exec.size() && (exec[i] == u' ' || exec[i] == u'\t' || exec[i] == u'\n'))
        ++i;
    for (; i < exec.size(); ++i) {
        const QChar c = exec[i];
        // A backslash escapes only these four characters, and only inside quotes; elsewhere it is
        // kept as it stands.
        if (quoted && c == u'\\' && i + 1 < exec.size()) {
            const QChar next = exec[i + 1];
            if (next == u'"' || next == u'`' || next == u'$' || next == u'\\') {
                program += next;
                ++i;
                continue;
            }
        }
        if (c == u'"') {
            // Quotes toggle without ending the word: /opt/"My App"/run gives /opt/My App/run.
            quoted = !quoted;
            continue;
        }
        if (!quoted && (c == u' ' || c == u'\t' || c == u'\n'))
            break;
        if (c == u'%' && i + 1 < exec.size()) {
            // "%%" is a percent sign; any other field code stands for
            // arguments, not for part of the program.
            if (exec[i + 1] == u'%')
                program += u'%';
            // Steps over the code letter: a%%b gives a%b, and a%fb gives ab. A percent sign at the
            // very end is kept.
            ++i;
            continue;
        }
        program += c;
    }
    return quoted ? QString() : program;
}

LoginItems& LoginItems::system()
{
    static AutostartLoginItems items;
    return items;
}

} // namespace tovana
