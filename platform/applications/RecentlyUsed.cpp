/*
 * Turns the desktop's record of recently used files into a list of the applications that used
 * them, and finds the program in a recorded command line. Reading loads the file within a size
 * limit and hands its bytes to the parser, which merges repeated names and sorts by time. The
 * command line stays as recorded in each result; recentlyUsedProgram() takes it apart separately.
 */
#include "applications/RecentlyUsed.h"

#include "paths/Paths.h"
#include "storage/StoredFile.h"

#include <QHash>
#include <QXmlStreamReader>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tovana {

namespace {

const QString bookmarkNamespace = u"http://www.freedesktop.org/standards/desktop-bookmarks"_s;

// The first shell word of text: single quotes literal, double quotes with
// backslash escapes, a backslash outside quotes escaping one character.
// *end: where the text after it starts.
QString firstShellWord(const QString& text, qsizetype* end = nullptr)
{
    // Adjacent quoted and plain pieces join into one word: a'b c'd gives "ab cd". The started flag
    // tells leading blanks, which are skipped, from a quoted empty word, which a following blank
    // ends.
    QString word;
    bool started = false;
    qsizetype i = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\'') {
            started = true;
            const qsizetype close = text.indexOf(u'\'', i + 1);
            // Without a closing quote the length of -1 takes all the remaining text into the word.
            word += text.mid(i + 1, close < 0 ? -1 : close - i - 1);
            if (close < 0) {
                i = text.size();
                break;
            }
            i = close;
        } else if (c == u'"') {
            started = true;
            // The loop stops on the closing quote, and the outer loop's increment then steps past
            // it. A backslash is dropped and the character after it kept, so an escaped quote does
            // not end the piece.
            for (++i; i < text.size() && text[i] != u'"'; ++i) {
                if (text[i] == u'\\' && i + 1 < text.size())
                    ++i;
                word += text[i];
            }
        } else if (c == u'\\' && i + 1 < text.size()) {
            started = true;
            word += text[++i];
        } else if (c.isSpace()) {
            if (started)
                break;
        } else {
            started = true;
            word += c;
        }
    }
    if (end)
        *end = i;
    return word;
}

} // namespace

Result<QList<RecentlyUsedApplication>> parseRecentlyUsed(const QByteArray& xml)
{
    using R = Result<QList<RecentlyUsedApplication>>;
    QXmlStreamReader reader(xml);
    QList<RecentlyUsedApplication> found;
    // Maps a name to its position in found. The positions hold while entries are only appended or
    // replaced in place, so the sort must come after the last lookup.
    QHash<QString, qsizetype> byName;
    bool sawRoot = false;
    // The reader also reports its end after an XML error, which is why hasError() is checked
    // below. Applications found before the error are then discarded.
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (!sawRoot) {
            if (reader.name() != u"xbel"_s)
                return R::failure(u"its root element is <%1>, not <xbel>"_s.arg(reader.qualifiedName()));
            sawRoot = true;
            continue;
        }
        // Accepts the element by its namespace whatever its prefix, or by the literal prefixed
        // name whatever its namespace.
        const bool isApplication =
            reader.name() == u"application"_s &&
            (reader.namespaceUri() == bookmarkNamespace || reader.qualifiedName() == u"bookmark:application"_s);
        if (!isApplication)
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        RecentlyUsedApplication application;
        application.name = attributes.value(u"name"_s).toString().trimmed();
        application.exec = attributes.value(u"exec"_s).toString();
        application.modified = QDateTime::fromString(attributes.value(u"modified"_s).toString(), Qt::ISODateWithMs);
        if (application.name.isEmpty())
            continue;
        // The same application can be recorded under many files. Records of one name at 10:00 and
        // 12:00 leave only the 12:00 one, with its command line; on equal times the earlier record
        // stays.
        const auto known = byName.constFind(application.name);
        if (known == byName.constEnd()) {
            byName.insert(application.name, found.size());
            found << application;
        } else if (application.modified > found[*known].modified) {
            found[*known] = application;
        }
    }
    if (reader.hasError())
        return R::failure(u"it is not well-formed XML (line %1: %2)"_s.arg(reader.lineNumber()).arg(reader.errorString()));
    if (!sawRoot)
        return R::failure(u"it holds no XML element"_s);
    // Newest first; the stable sort leaves applications with equal times in the order their names
    // first appeared.
    std::stable_sort(found.begin(), found.end(), [](const RecentlyUsedApplication& a, const RecentlyUsedApplication& b) {
        return a.modified > b.modified;
    });
    return found;
}

QString recentlyUsedPath()
{
    return Paths::dataHome() + u"/recently-used.xbel"_s;
}

Result<QList<RecentlyUsedApplication>> readRecentlyUsed(const QString& path)
{
    using R = Result<QList<RecentlyUsedApplication>>;
    const StoredFile::Read read = StoredFile::read(path, maxRecentlyUsedBytes);
    switch (read.state) {
    case StoredFile::State::Missing:
        // A missing file counts as success with an empty list, so callers can tell "nothing
        // recorded" from a file that could not be read.
        return QList<RecentlyUsedApplication>();
    case StoredFile::State::Damaged:
    case StoredFile::State::Unreadable:
        return R::failure(read.reason);
    case StoredFile::State::Good:
        break;
    }
    R parsed = parseRecentlyUsed(read.bytes);
    if (!parsed)
        return R::failure(u"%1: %2"_s.arg(path, parsed.error()));
    return parsed;
}

QString recentlyUsedProgram(const QString& exec)
{
    // "gimp %u" gives gimp at once, with text left over. "'gimp %u'" gives the single word "gimp
    // %u" with nothing after it, so that word is split again. In "'/opt/my app/run' %u" the text
    // left over prevents the second split, and the path keeps its space.
    qsizetype end = 0;
    QString word = firstShellWord(exec, &end);
    // Recorders quote the whole command line as one word ("'gimp %u'").
    if (exec.mid(end).trimmed().isEmpty() && word.contains(u' '))
        word = firstShellWord(word);
    return word;
}

} // namespace tovana
