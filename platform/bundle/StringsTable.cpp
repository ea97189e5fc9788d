/*
 * Turns the bytes of a strings table into a map from key to text, accepting a property list or the
 * plain text form. readFile() fetches the bytes and passes them to parse(), which decodes them and
 * picks PropertyList or TextReader by how the content begins. Problems travel back as failures
 * with a reason, to which readFile() adds the path. A syntax error fails the whole table, so no
 * caller gets half of one.
 */
#include "bundle/StringsTable.h"

#include "plist/PropertyList.h"
#include "storage/StoredFile.h"

#include <QStringDecoder>
#include <QVariantMap>

#include <optional>

using namespace Qt::StringLiterals;

namespace tovana {
namespace {

// A byte order mark decides the encoding and is cut off, so it does not become part of the first
// key. Without a mark, the first two bytes are examined.
Result<QString> decodeText(const QByteArray& bytes)
{
    auto decode = [](QStringDecoder::Encoding encoding, QByteArrayView raw) -> Result<QString> {
        // UTF-16 units take two bytes each, so an odd length means the text was cut short or is
        // something else.
        if (encoding != QStringDecoder::Utf8 && raw.size() % 2 != 0)
            return Result<QString>::failure(u"UTF-16 text with an odd number of bytes"_s);
        QStringDecoder decoder(encoding);
        QString text = decoder(raw);
        if (decoder.hasError())
            return Result<QString>::failure(encoding == QStringDecoder::Utf8 ? u"not valid UTF-8 text"_s
                                                                               : u"not valid UTF-16 text"_s);
        return text;
    };

    const QByteArrayView raw(bytes);
    if (raw.startsWith("\xEF\xBB\xBF"))
        return decode(QStringDecoder::Utf8, raw.sliced(3));
    if (raw.startsWith("\xFF\xFE"))
        return decode(QStringDecoder::Utf16LE, raw.sliced(2));
    if (raw.startsWith("\xFE\xFF"))
        return decode(QStringDecoder::Utf16BE, raw.sliced(2));
    // Text tables never hold a NUL, so a NUL in the first character means
    // UTF-16 written without a mark.
    if (raw.size() >= 2 && (raw[0] == 0) != (raw[1] == 0))
        return decode(raw[0] == 0 ? QStringDecoder::Utf16BE : QStringDecoder::Utf16LE, raw);
    // An opening quote is 00 22 in big-endian and 22 00 in little-endian UTF-16, so exactly one
    // zero byte gives the order away. Anything else without a mark is read as UTF-8, which covers
    // plain ASCII.
    return decode(QStringDecoder::Utf8, raw);
}

// The characters a word may hold without quotes. The slash is among them, so readString() has to
// watch for comments itself.
bool isUnquotedChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_'
        || u == u'$' || u == u'+' || u == u'/' || u == u':' || u == u'.' || u == u'-';
}

// Gives -1 for anything but a hexadecimal digit, including the null character peek() returns at
// the end, which stops the loop over an escape's digits.
int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// A recursive-descent reader for the text form. Every loop advances m_pos, so
// no input can make it spin, and it keeps no recursion that input can deepen.
class TextReader {
public:
    // Keeps only a view, so the text must outlive the reader.
    explicit TextReader(QStringView text) : m_text(text) {}

    // Reads entries of the form key = value; with optional braces around the whole table. The
    // helpers store a message in m_error before they report failure, so failed() only has to wrap
    // it.
    Result<QHash<QString, QString>> read()
    {
        QHash<QString, QString> entries;
        if (!skipSpace())
            return failed();
        const bool braced = peek() == u'{';
        if (braced) {
            ++m_pos;
            if (!skipSpace())
                return failed();
        }
        while (!atEnd() && !(braced && peek() == u'}')) {
            std::optional<QString> key = readString();
            if (!key || !skipSpace())
                return failed();
            QString value;
            if (peek() == u'=') {
                ++m_pos;
                if (!skipSpace())
                    return failed();
                std::optional<QString> read = readString();
                if (!read || !skipSpace())
                    return failed();
                value = std::move(*read);
            } else {
                // A key on its own stands for its own text: "OK"; maps OK to OK.
                value = *key;
            }
            // The semicolon may be missing after the last entry, before the end or the closing
            // brace, but not between two entries.
            if (peek() == u';') {
                ++m_pos;
                if (!skipSpace())
                    return failed();
            } else if (!atEnd() && !(braced && peek() == u'}')) {
                return failedAt(u"expected ';' after the entry for \"%1\""_s.arg(*key));
            }
            // A key that occurs twice keeps its last value.
            entries.insert(std::move(*key), std::move(value));
        }
        if (braced) {
            if (atEnd())
                return failedAt(u"missing '}' at the end"_s);
            ++m_pos;
            if (!skipSpace())
                return failed();
        }
        // Only a braced table can get here with text left, as the loop above otherwise runs to the
        // end.
        if (!atEnd())
            return failedAt(u"unexpected text after the table"_s);
        return entries;
    }

private:
    bool atEnd() const { return m_pos >= m_text.size(); }
    QChar peek(qsizetype ahead = 0) const
    {
        // Past the end this gives a null character, which matches none of the characters compared
        // with, so callers can look ahead without checking the length.
        return m_pos + ahead < m_text.size() ? m_text[m_pos + ahead] : QChar();
    }

    Result<QHash<QString, QString>> failed() const { return Result<QHash<QString, QString>>::failure(m_error); }
    Result<QHash<QString, QString>> failedAt(const QString& what)
    {
        setError(what, m_pos);
        return failed();
    }

    void setError(const QString& what, qsizetype at)
    {
        const qsizetype line = QStringView(m_text).first(qMin(at, m_text.size())).count(u'\n') + 1;
        // The line number goes in first, because what may quote a key from the table, and a "%1"
        // in that key must not be taken for a place to fill.
        m_error = u"line %1: %2"_s.arg(line).arg(what);
    }

    // Skips white space and comments; false for a comment that never ends.
    bool skipSpace()
    {
        while (!atEnd()) {
            const QChar c = peek();
            if (c.isSpace()) {
                ++m_pos;
            } else if (c == u'/' && peek(1) == u'/') {
                // Stops at the line break, which the next round skips as white space.
                while (!atEnd() && peek() != u'\n' && peek() != u'\r')
                    ++m_pos;
            } else if (c == u'/' && peek(1) == u'*') {
                const qsizetype start = m_pos;
                const qsizetype end = m_text.indexOf(u"*/", m_pos + 2);
                if (end < 0) {
                    // Reports where the comment starts, since the end of the text would not help
                    // to find it.
                    setError(u"comment never ends"_s, start);
                    return false;
                }
                m_pos = end + 2;
            } else {
                break;
            }
        }
        return true;
    }

    std::optional<QString> readString()
    {
        const QChar c = peek();
        if (c == u'"' || c == u'\'')
            return readQuoted(c);
        const qsizetype start = m_pos;
        // "//" and "/*" start a comment even right after a word.
        while (!atEnd() && isUnquotedChar(peek()) && !(peek() == u'/' && (peek(1) == u'/' || peek(1) == u'*')))
            ++m_pos;
        // No character fitted, so there is no word. Without this failure read() would take an
        // empty key and make no progress.
        if (m_pos == start) {
            setError(atEnd() ? u"unexpected end of the table"_s
                             : u"unexpected character '%1'"_s.arg(c),
                     start);
            return std::nullopt;
        }
        return m_text.sliced(start, m_pos - start).toString();
    }

    std::optional<QString> readQuoted(QChar quote)
    {
        // Kept so that a missing closing quote is reported at the opening one.
        const qsizetype start = m_pos;
        ++m_pos;
        QString out;
        while (true) {
            if (atEnd()) {
                setError(u"text never ends"_s, start);
                return std::nullopt;
            }
            const QChar c = m_text[m_pos++];
            // Only the kind of quote that opened the text closes it, so "it's" needs no backslash.
            // Line breaks inside the quotes are kept.
            if (c == quote)
                return out;
            if (c != u'\\') {
                out += c;
                continue;
            }
            if (atEnd()) {
                setError(u"text never ends"_s, start);
                return std::nullopt;
            }
            const QChar e = m_text[m_pos++];
            switch (e.unicode()) {
            case u'a': out += QChar(0x07); break;
            case u'b': out += QChar(0x08); break;
            case u'f': out += QChar(0x0C); break;
            case u'n': out += u'\n'; break;
            case u'r': out += u'\r'; break;
            case u't': out += u'\t'; break;
            case u'v': out += QChar(0x0B); break;
            case u'U':
            case u'u': {
                char16_t unit = 0;
                int digits = 0;
                for (; digits < 4 && hexValue(peek()) >= 0; ++digits)
                    unit = char16_t(unit * 16 + hexValue(m_text[m_pos++]));
                // Without digits the letter stands for itself, as any other
                // escaped character does.
                out += digits ? QChar(unit) : e;
                break;
            }
            default:
                // Up to three octal digits: \101 is 1 * 64 + 0 * 8 + 1 = 65, "A". The largest,
                // \777, is 511 and fits one unit.
                if (e >= u'0' && e <= u'7') {
                    int code = e.unicode() - u'0';
                    for (int digits = 1; digits < 3 && peek() >= u'0' && peek() <= u'7'; ++digits)
                        code = code * 8 + (m_text[m_pos++].unicode() - u'0');
                    out += QChar(char16_t(code));
                } else {
                    // Covers the escaped quote and backslash; an unknown escape just loses its
                    // backslash.
                    out += e;
                }
            }
        }
    }

    QStringView m_text;
    qsizetype m_pos = 0;
    QString m_error;
};

bool looksLikePropertyList(const QByteArray& bytes, const QString& text)
{
    if (bytes.startsWith("bplist"))
        return true;
    // The first character that is not white space decides. No entry of the text form can begin
    // with "<" outside quotes, so the two forms cannot be confused. Blank text is not a property
    // list and becomes an empty table.
    for (const QChar c : text) {
        if (!c.isSpace())
            return c == u'<';
    }
    return false;
}

} // namespace

Result<StringsTable> StringsTable::parse(const QByteArray& bytes)
{
    if (bytes.size() > maxBytes)
        return Result<StringsTable>::failure(u"larger than %1 bytes"_s.arg(maxBytes));

    // Binary property lists are not text, so they are recognised before any
    // decoding is tried.
    Result<QString> text = bytes.startsWith("bplist") ? Result<QString>(QString()) : decodeText(bytes);
    if (!text)
        return Result<StringsTable>::failure(text.error());

    if (looksLikePropertyList(bytes, *text)) {
        // Gets the original bytes rather than the decoded text, which is empty for a binary list.
        Result<QVariant> root = PropertyList::parse(bytes);
        if (!root)
            return Result<StringsTable>::failure(root.error());
        if (root->typeId() != QMetaType::QVariantMap)
            return Result<StringsTable>::failure(u"the property list is not a dictionary"_s);
        QHash<QString, QString> entries;
        const QVariantMap map = root->toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            // Values that are not strings are left out without failing the table, so a lookup of
            // such a key falls back as for a missing one.
            if (it.value().typeId() == QMetaType::QString)
                entries.insert(it.key(), it.value().toString());
        }
        return StringsTable(std::move(entries));
    }

    // The temporary reader views text, which lives until parse() returns.
    Result<QHash<QString, QString>> entries = TextReader(*text).read();
    if (!entries)
        return Result<StringsTable>::failure(entries.error());
    return StringsTable(std::move(entries).value());
}

Result<StringsTable> StringsTable::readFile(const QString& path)
{
    const StoredFile::Read read = StoredFile::read(path, maxBytes);
    if (read.state == StoredFile::State::Missing)
        return Result<StringsTable>::failure(u"cannot read %1: no such file"_s.arg(path));
    if (read.state != StoredFile::State::Good)
        return Result<StringsTable>::failure(read.reason);
    Result<StringsTable> table = parse(read.bytes);
    // parse() knows no file name, so the path is added here for whoever logs the failure.
    if (!table)
        return Result<StringsTable>::failure(u"%1: %2"_s.arg(path, table.error()));
    return table;
}

} // namespace tovana
