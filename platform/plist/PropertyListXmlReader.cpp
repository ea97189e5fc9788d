/*
 * Turns XML property-list text into a QVariant tree in one forward pass, with no document tree in
 * between. parseXml settles the encoding and hands UTF-8 bytes to XmlReader, whose read() walks
 * the prolog, the root element and whatever trails it. readValue chooses by element name, and
 * readDict and readArray call it again for their children, so the call stack mirrors the nesting
 * and depth is checked on the way down. The methods share the cursor m_pos and the scratch buffer
 * m_text. The first failure is recorded by fail() and travels up as false until read() turns it
 * into a failed Result.
 */
#include "plist/PropertyListReaders.h"

#include <QDate>
#include <QDateTime>
#include <QStringDecoder>
#include <QTime>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

using namespace Qt::StringLiterals;

// A small XML reader for exactly what property lists use: a prolog, elements
// without namespaces, text, CDATA and comments. It has no notion of entity
// declarations at all, so nothing can make it expand or fetch one: a DOCTYPE
// with an internal subset and any reference other than the five predefined
// entities and character references are refused outright.
//
// It is also more forgiving than a general XML parser where files written by
// the original platform need it: raw control characters in text are kept as
// they are, because that platform writes them unescaped.
namespace tovana::PropertyList::detail {
namespace {

// Exactly the four characters XML counts as white space. std::isspace would also take form feed
// and vertical tab and depends on the locale.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Bytes from 0x80 up are accepted undecoded, so names in other scripts pass as UTF-8 sequences.
// The cast matters where char is signed: such bytes would otherwise compare as negative.
bool isNameStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':'
        || static_cast<unsigned char>(c) >= 0x80;
}

bool isNameChar(char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// The result is a view into the same buffer as text, so it lives only as long as that buffer. Text
// made of white space alone gives an empty view.
std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// Used for error messages only: bytes that are not valid UTF-8 become replacement characters here
// instead of causing a second failure.
QString quoted(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Expects a code point that UTF-8 can carry; appendReference rules out surrogates and values above
// 0x10FFFF before calling. Example: 0x20AC takes the three-byte branch and gives 0xE2 0x82 0xAC.
void appendUtf8(QByteArray& out, char32_t cp)
{
    if (cp < 0x80) {
        out.append(char(cp));
    } else if (cp < 0x800) {
        out.append(char(0xC0 | (cp >> 6)));
        out.append(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.append(char(0xE0 | (cp >> 12)));
        out.append(char(0x80 | ((cp >> 6) & 0x3F)));
        out.append(char(0x80 | (cp & 0x3F)));
    } else {
        out.append(char(0xF0 | (cp >> 18)));
        out.append(char(0x80 | ((cp >> 12) & 0x3F)));
        out.append(char(0x80 | ((cp >> 6) & 0x3F)));
        out.append(char(0x80 | (cp & 0x3F)));
    }
}

// Appends text with its line ends normalised to "\n", as XML requires.
void appendNormalised(QByteArray& out, std::string_view text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            out.append(text[i]);
        } else {
            out.append('\n');
            // A "\r\n" pair is one line end, so its '\n' is stepped over: "a\r\nb" gives "a\nb",
            // while "a\r\rb" keeps two line ends.
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        }
    }
}

// Decimal or "0x" hexadecimal, optionally signed. Values above INT64_MAX
// (up to UINT64_MAX) come back as qulonglong.
bool parseInteger(std::string_view text, QVariant& out)
{
    // The sign is taken off first so that the digits can be parsed as an unsigned magnitude, which
    // covers the whole range up to UINT64_MAX. A second sign is refused, because from_chars takes
    // none for an unsigned type.
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    // Needs at least one character after the prefix. A bare "0x" stays decimal, parsing stops at
    // the 'x', and the end check below refuses it. "-0x10" gives -16.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty())
        return false;
    quint64 magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    // The end test refuses trailing characters such as "12a"; the error test also catches
    // magnitudes above UINT64_MAX.
    if (error != std::errc() || end != text.data() + text.size())
        return false;
    constexpr quint64 int64Max = quint64(std::numeric_limits<qint64>::max());
    if (negative) {
        // The negative range reaches one further than the positive one, so 9223372036854775808 is
        // accepted with a minus sign and becomes INT64_MIN.
        if (magnitude > int64Max + 1)
            return false;
        // The subtraction is done unsigned, where wrapping is defined. Negating a signed value
        // would overflow for INT64_MIN. A magnitude of 5 wraps to 2^64 - 5, which converts to -5.
        out = QVariant(qlonglong(0 - magnitude));
    } else if (magnitude > int64Max) {
        out = QVariant(qulonglong(magnitude));
    } else {
        out = QVariant(qlonglong(magnitude));
    }
    return true;
}

// Only a is folded, and only its ASCII letters, so b must be given in lower case.
bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const char x = (a[i] >= 'A' && a[i] <= 'Z') ? char(a[i] - 'A' + 'a') : a[i];
        if (x != b[i])
            return false;
    }
    return true;
}

bool parseReal(std::string_view text, double& out)
{
    bool negative = false;
    std::string_view unsignedText = text;
    if (!unsignedText.empty() && (unsignedText.front() == '-' || unsignedText.front() == '+')) {
        negative = unsignedText.front() == '-';
        unsignedText.remove_prefix(1);
    }
    // The special names are matched before the number parser runs, with or without a sign. The
    // sign of a NaN is dropped; that of an infinity is kept.
    if (equalsIgnoringCase(unsignedText, "nan")) {
        out = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    if (equalsIgnoringCase(unsignedText, "inf") || equalsIgnoringCase(unsignedText, "infinity")) {
        out = negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
        return true;
    }
    // from_chars is locale-independent but takes no leading '+'.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty() || text.front() == '+')
        return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The whole text must be used up, so "1.5x" fails. A value too large for a double, such as
    // 1e999, is reported as an error and does not turn into infinity.
    return error == std::errc() && end == text.data() + text.size();
}

// Takes exactly count digits off the front: "2024-05" with count 4 gives 2024 and leaves "-05". On
// failure text is unchanged, though out may already have been written. Callers ask for at most
// four digits, so the int cannot overflow.
bool takeDigits(std::string_view& text, int count, int& out)
{
    if (text.size() < size_t(count))
        return false;
    out = 0;
    for (int i = 0; i < count; ++i) {
        if (text[size_t(i)] < '0' || text[size_t(i)] > '9')
            return false;
        out = out * 10 + (text[size_t(i)] - '0');
    }
    text.remove_prefix(size_t(count));
    return true;
}

// Consumes only on a match, so it serves both for required separators and for probing an optional
// one, as parseDate does with the '.' of a fraction.
bool takeChar(std::string_view& text, char c)
{
    if (text.empty() || text.front() != c)
        return false;
    text.remove_prefix(1);
    return true;
}

// "YYYY-MM-DDTHH:MM:SS", optional fractional seconds (kept to the
// millisecond), then "Z", a "+HH:MM"/"-HH:MM" offset, or nothing for UTC.
bool parseDate(std::string_view text, QDateTime& out)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // Each call removes its part from the front of text and the chain stops at the first mismatch,
    // so the order of the calls is the format itself.
    if (!takeDigits(text, 4, year) || !takeChar(text, '-') || !takeDigits(text, 2, month)
        || !takeChar(text, '-') || !takeDigits(text, 2, day) || !takeChar(text, 'T')
        || !takeDigits(text, 2, hour) || !takeChar(text, ':') || !takeDigits(text, 2, minute)
        || !takeChar(text, ':') || !takeDigits(text, 2, second))
        return false;
    int msec = 0;
    if (takeChar(text, '.')) {
        int digits = 0;
        while (!text.empty() && text.front() >= '0' && text.front() <= '9') {
            // Digits after the third are consumed but dropped, not rounded: ".123987" gives 123.
            if (digits < 3)
                msec = msec * 10 + (text.front() - '0');
            ++digits;
            text.remove_prefix(1);
        }
        if (digits == 0)
            return false;
        // Scales short fractions up to milliseconds: ".5" was collected as 5 and becomes 50, then
        // 500.
        for (int i = digits; i < 3; ++i)
            msec *= 10;
    }
    int offsetSeconds = 0;
    if (!text.empty()) {
        // Compares all that is left, so anything after the 'Z' falls through to the refusal below.
        if (text == "Z") {
            text.remove_prefix(1);
        } else if (text.front() == '+' || text.front() == '-') {
            const int sign = text.front() == '-' ? -1 : 1;
            text.remove_prefix(1);
            int offsetHours = 0, offsetMinutes = 0;
            // The test for empty text comes after both numbers have been taken, so nothing may
            // follow the offset.
            if (!takeDigits(text, 2, offsetHours) || !takeChar(text, ':')
                || !takeDigits(text, 2, offsetMinutes) || !text.empty() || offsetHours > 23 || offsetMinutes > 59)
                return false;
            offsetSeconds = sign * (offsetHours * 3600 + offsetMinutes * 60);
        } else {
            return false;
        }
    }
    const QDate date(year, month, day);
    const QTime time(hour, minute, second, msec);
    // Field ranges are left to Qt: 30 February, month 13, year 0, hour 24 and second 60 are all
    // refused here.
    if (!date.isValid() || !time.isValid())
        return false;
    // The written time is local to its offset, so the offset is subtracted to get UTC:
    // 12:00:00+02:00 becomes 10:00:00.
    out = QDateTime(date, time, Qt::UTC).addSecs(-offsetSeconds);
    // An offset can move a date past the years the writer accepts.
    const int utcYear = out.date().year();
    // For example, 9999-12-31T23:00:00-02:00 is a valid date that lands in the year 10000 in UTC,
    // so it is refused.
    return out.isValid() && utcYear >= 1 && utcYear <= 9999;
}

// Reads one document and is used once, since the position, the value count and the error carry
// over. It holds pointers into the caller's bytes, which must outlive it. A skip or read method
// that returns false has already recorded the reason.
class XmlReader {
public:
    XmlReader(const char* begin, const char* end, const Limits& limits)
        : m_begin(begin), m_pos(begin), m_end(end), m_maxDepth(effectiveMaxDepth(limits)),
          m_maxObjects(limits.maxObjects)
    {
    }

    Result<QVariant> read();

private:
    // The name is a view into the input, not a copy. When empty is set no end tag follows, so a
    // reader must not look for one.
    struct Tag {
        std::string_view name;
        bool empty = false; // <name/>
    };

    bool fail(const QString& why);
    bool at(std::string_view literal) const;
    bool skipPast(std::string_view terminator, const QString& what);
    bool skipMisc(bool inProlog);
    bool skipContentMisc(std::string_view container);
    bool skipDoctype();
    bool readTag(Tag& tag);
    bool readEndTag(std::string_view expected);
    bool appendReference(QByteArray& out);
    bool readText(const Tag& tag, QByteArray& out);
    bool readString(const Tag& tag, QString& out);
    bool countValue();
    bool readValue(const Tag& tag, int depth, QVariant& out);
    bool readDict(const Tag& tag, int depth, QVariant& out);
    bool readArray(const Tag& tag, int depth, QVariant& out);

    const char* m_begin;
    const char* m_pos;
    const char* m_end;
    // A limit of 0 refuses any container but still lets a single scalar through.
    int m_maxDepth;
    // Zero or a negative limit refuses even the first value, because the count is raised before it
    // is compared.
    qsizetype m_maxObjects;
    qsizetype m_count = 0;
    bool m_seenDoctype = false;
    // Holds one element's text at a time and is overwritten by the next readText(). Values must be
    // decoded or copied out of it before another element is read.
    QByteArray m_text; // scratch buffer for element text
    QString m_error;
};

bool XmlReader::fail(const QString& why)
{
    if (m_error.isEmpty()) {
        const char* stop = std::min(m_pos, m_end);
        const qsizetype line = 1 + std::count(m_begin, stop, '\n');
        m_error = u"line %1: %2"_s.arg(line).arg(why);
    }
    return false;
}

// Looks ahead without consuming. The length is compared first so that memcmp cannot read beyond
// the end of the input.
bool XmlReader::at(std::string_view literal) const
{
    return size_t(m_end - m_pos) >= literal.size() && std::memcmp(m_pos, literal.data(), literal.size()) == 0;
}

// On failure m_pos stays where it was, so the error names the line where the construct opened and
// not the end of the file.
bool XmlReader::skipPast(std::string_view terminator, const QString& what)
{
    const std::string_view rest(m_pos, size_t(m_end - m_pos));
    const size_t found = rest.find(terminator);
    if (found == std::string_view::npos)
        return fail(u"unterminated %1"_s.arg(what));
    m_pos += found + terminator.size();
    return true;
}

// Whitespace, comments and processing instructions (the XML declaration
// among them); in the prolog also the one DOCTYPE.
bool XmlReader::skipMisc(bool inProlog)
{
    for (;;) {
        while (m_pos < m_end && isSpace(*m_pos))
            ++m_pos;
        if (at("<!--")) {
            // Stepping over the opening first keeps its own dashes out of the search; otherwise
            // "<!-->" would count as a complete comment.
            m_pos += 4;
            if (!skipPast("-->", u"comment"_s))
                return false;
        } else if (at("<?")) {
            if (!skipPast("?>", u"processing instruction"_s))
                return false;
        } else if (at("<!DOCTYPE")) {
            if (!inProlog || m_seenDoctype)
                return fail(u"a DOCTYPE is only allowed once, before the root element"_s);
            if (!skipDoctype())
                return false;
        } else {
            // Success says nothing about what comes next: it may be the end of the input, text or
            // a tag, so callers check before they read *m_pos.
            return true;
        }
    }
}

// On success m_pos is at a '<' within the input. The container readers rely on that: they test for
// "</" and otherwise call readTag(), which steps over the '<' unchecked.
bool XmlReader::skipContentMisc(std::string_view container)
{
    if (!skipMisc(false))
        return false;
    if (m_pos >= m_end)
        return fail(u"<%1> is not closed"_s.arg(quoted(container)));
    if (*m_pos != '<')
        return fail(u"unexpected text inside <%1>"_s.arg(quoted(container)));
    return true;
}

// The DOCTYPE names the public DTD, which is never loaded. An internal subset
// is where entity declarations live, so one is refused rather than skipped:
// a document that relies on its own entities cannot be read correctly here.
bool XmlReader::skipDoctype()
{
    m_seenDoctype = true;
    // Steps over "<!DOCTYPE", which is nine characters.
    m_pos += 9;
    while (m_pos < m_end) {
        const char c = *m_pos;
        // Quoted identifiers are skipped whole, so a '>' or '[' inside one neither ends the
        // DOCTYPE nor passes for an internal subset.
        if (c == '"' || c == '\'') {
            const void* close = std::memchr(m_pos + 1, c, size_t(m_end - m_pos - 1));
            if (!close)
                break;
            m_pos = static_cast<const char*>(close) + 1;
        } else if (c == '[') {
            return fail(u"the DOCTYPE has an internal subset; entity declarations are refused"_s);
        } else if (c == '>') {
            ++m_pos;
            return true;
        } else {
            ++m_pos;
        }
    }
    return fail(u"unterminated DOCTYPE"_s);
}

// Expects m_pos at the '<'. Scanning uses the local p; m_pos moves past the tag on success, and
// most failures first set it to the offending character so that fail() reports the right line.
bool XmlReader::readTag(Tag& tag)
{
    const char* p = m_pos + 1;
    if (p >= m_end || !isNameStart(*p))
        return fail(u"expected an element"_s);
    const char* nameStart = p;
    while (p < m_end && isNameChar(*p))
        ++p;
    tag.name = std::string_view(nameStart, size_t(p - nameStart));
    for (;;) {
        while (p < m_end && isSpace(*p))
            ++p;
        if (p >= m_end) {
            m_pos = p;
            return fail(u"unterminated <%1> tag"_s.arg(quoted(tag.name)));
        }
        if (*p == '>') {
            m_pos = p + 1;
            tag.empty = false;
            return true;
        }
        if (*p == '/') {
            if (p + 1 < m_end && p[1] == '>') {
                m_pos = p + 2;
                tag.empty = true;
                return true;
            }
            m_pos = p;
            return fail(u"malformed <%1> tag"_s.arg(quoted(tag.name)));
        }
        // An attribute: only plist's version is expected and none is used, but
        // its value is still checked so that no reference slips through.
        if (!isNameStart(*p)) {
            m_pos = p;
            return fail(u"malformed attribute in <%1>"_s.arg(quoted(tag.name)));
        }
        while (p < m_end && isNameChar(*p))
            ++p;
        while (p < m_end && isSpace(*p))
            ++p;
        if (p >= m_end || *p != '=') {
            m_pos = p;
            return fail(u"malformed attribute in <%1>"_s.arg(quoted(tag.name)));
        }
        ++p;
        while (p < m_end && isSpace(*p))
            ++p;
        if (p >= m_end || (*p != '"' && *p != '\'')) {
            m_pos = p;
            return fail(u"malformed attribute in <%1>"_s.arg(quoted(tag.name)));
        }
        const char quote = *p++;
        QByteArray scratch;
        while (p < m_end && *p != quote) {
            if (*p == '<') {
                m_pos = p;
                return fail(u"'<' in an attribute value"_s);
            }
            if (*p == '&') {
                // appendReference() works on m_pos, so the position is handed over and taken back
                // afterwards. The text it resolves goes to scratch and is discarded.
                m_pos = p;
                if (!appendReference(scratch))
                    return false;
                p = m_pos;
            } else {
                ++p;
            }
        }
        if (p >= m_end) {
            m_pos = p;
            return fail(u"unterminated attribute value in <%1>"_s.arg(quoted(tag.name)));
        }
        ++p;
    }
}

// Expects m_pos at "</". Comparing the name with the element being read is what enforces proper
// nesting: "</array>" inside a dict fails here. White space is allowed after the name but not
// before it.
bool XmlReader::readEndTag(std::string_view expected)
{
    const char* p = m_pos + 2;
    const char* nameStart = p;
    while (p < m_end && isNameChar(*p))
        ++p;
    const std::string_view name(nameStart, size_t(p - nameStart));
    while (p < m_end && isSpace(*p))
        ++p;
    if (p >= m_end || *p != '>')
        return fail(u"malformed end tag"_s);
    if (name != expected)
        return fail(u"expected </%1>, found </%2>"_s.arg(quoted(expected), quoted(name)));
    m_pos = p + 1;
    return true;
}

// At '&': one of the five predefined entities or a character reference.
bool XmlReader::appendReference(QByteArray& out)
{
    const char* p = m_pos + 1;
    const char* nameStart = p;
    // The cap of 32 characters keeps a stray '&' from causing a scan through the rest of a long
    // text. The other stops show early that no reference was meant.
    while (p < m_end && p - nameStart < 32 && *p != ';' && !isSpace(*p) && *p != '<' && *p != '&')
        ++p;
    if (p >= m_end || *p != ';')
        return fail(u"'&' that does not start a reference (write it as &amp;)"_s);
    const std::string_view name(nameStart, size_t(p - nameStart));
    if (!name.empty() && name.front() == '#') {
        std::string_view digits = name.substr(1);
        int base = 10;
        // XML allows only a lower-case 'x' here. "&#x41;" leaves the digits "41", read in base 16
        // as 65, the letter A.
        if (!digits.empty() && digits.front() == 'x') {
            base = 16;
            digits.remove_prefix(1);
        }
        quint32 cp = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), cp, base);
        // Surrogates and values above 0x10FFFF have no valid UTF-8 form, and XML forbids character
        // 0. A number too big for 32 bits comes back as an error, so it cannot wrap round to an
        // acceptable one.
        if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || cp == 0
            || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return fail(u"invalid character reference &%1;"_s.arg(quoted(name)));
        appendUtf8(out, cp);
    } else if (name == "lt") {
        out.append('<');
    } else if (name == "gt") {
        out.append('>');
    } else if (name == "amp") {
        out.append('&');
    } else if (name == "quot") {
        out.append('"');
    } else if (name == "apos") {
        out.append('\'');
    } else {
        return fail(u"the entity reference &%1; is refused: entities are never expanded"_s.arg(quoted(name)));
    }
    // Moved only once the reference has been accepted, so an error is reported at the '&'.
    m_pos = p + 1;
    return true;
}

// The text of a leaf element up to its end tag, references resolved, CDATA
// taken as it is, comments dropped.
bool XmlReader::readText(const Tag& tag, QByteArray& out)
{
    // Cleared before the test for an empty tag; otherwise "<string/>" would return the text of the
    // element read before it.
    out.clear();
    if (tag.empty)
        return true;
    for (;;) {
        const char* run = m_pos;
        // Plain text is copied in whole runs. Only three bytes need attention: markup, references
        // and the carriage return, which has to be normalised.
        while (m_pos < m_end && *m_pos != '<' && *m_pos != '&' && *m_pos != '\r')
            ++m_pos;
        out.append(run, m_pos - run);
        if (m_pos >= m_end)
            return fail(u"<%1> is not closed"_s.arg(quoted(tag.name)));
        // Only a raw carriage return is turned into a line feed. One written as "&#13;" goes
        // through appendReference() and stays, which is how toXml() keeps it across a round trip.
        if (*m_pos == '\r') {
            out.append('\n');
            ++m_pos;
            if (m_pos < m_end && *m_pos == '\n')
                ++m_pos;
        } else if (*m_pos == '&') {
            if (!appendReference(out))
                return false;
        } else if (at("</")) {
            return readEndTag(tag.name);
        } else if (at("<![CDATA[")) {
            m_pos += 9;
            const char* start = m_pos;
            if (!skipPast("]]>", u"CDATA section"_s))
                return false;
            // m_pos is already past "]]>", so three is taken off to leave the terminator out. An
            // '&' or '<' in the section is copied literally.
            appendNormalised(out, std::string_view(start, size_t(m_pos - 3 - start)));
        } else if (at("<!--")) {
            // The text on both sides is joined: "ab<!--x-->cd" reads as "abcd".
            m_pos += 4;
            if (!skipPast("-->", u"comment"_s))
                return false;
        } else if (at("<?")) {
            if (!skipPast("?>", u"processing instruction"_s))
                return false;
        } else {
            return fail(u"unexpected element inside <%1>"_s.arg(quoted(tag.name)));
        }
    }
}

// UTF-8 is validated here, on the collected text, because everything before this point handles raw
// bytes.
bool XmlReader::readString(const Tag& tag, QString& out)
{
    if (!readText(tag, m_text))
        return false;
    // Keep a leading U+FEFF: it is part of the value, not a byte-order mark.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    // The conversion happens on assignment to the QString, so hasError() means something only
    // after this line.
    out = decoder(m_text);
    if (decoder.hasError())
        return fail(u"text that is not valid UTF-8"_s);
    return true;
}

// Runs before the value is parsed, so a document over the limit stops without reading the extra
// one. A dict with two entries costs five: itself, two keys and two values.
bool XmlReader::countValue()
{
    if (++m_count > m_maxObjects)
        return fail(u"more than %1 values"_s.arg(m_maxObjects));
    return true;
}

// Expects the start tag to be consumed already; on success the end tag is consumed too. depth is
// the number of containers around this value, 0 at the top. out is set only on success.
bool XmlReader::readValue(const Tag& tag, int depth, QVariant& out)
{
    if (!countValue())
        return false;
    const std::string_view name = tag.name;
    if (name == "dict")
        return readDict(tag, depth, out);
    if (name == "array")
        return readArray(tag, depth, out);
    if (name == "string") {
        QString text;
        if (!readString(tag, text))
            return false;
        out = QVariant(std::move(text));
        return true;
    }
    if (name == "true" || name == "false") {
        if (!readText(tag, m_text))
            return false;
        // Both "<true/>" and "<true></true>" are accepted, and white space between the tags is
        // ignored.
        if (!trimmed(std::string_view(m_text.constData(), size_t(m_text.size()))).empty())
            return fail(u"<%1> holds text"_s.arg(quoted(name)));
        out = QVariant(name == "true");
        return true;
    }
    // Checked before the content is read, so the error names the unknown element and not something
    // nested inside it. A <key> outside its place in a dict ends up here as well.
    if (name != "integer" && name != "real" && name != "date" && name != "data")
        return fail(u"unknown element <%1>"_s.arg(quoted(name)));

    if (!readText(tag, m_text))
        return false;
    // A view into m_text, which must stay untouched until the value is built. Trimming lets a
    // number or date sit on its own line; strings are not trimmed.
    const std::string_view text = trimmed(std::string_view(m_text.constData(), size_t(m_text.size())));
    if (name == "integer") {
        if (!parseInteger(text, out))
            return fail(u"invalid <integer> \"%1\""_s.arg(quoted(text)));
    } else if (name == "real") {
        double real = 0;
        if (!parseReal(text, real))
            return fail(u"invalid <real> \"%1\""_s.arg(quoted(text)));
        out = QVariant(real);
    } else if (name == "date") {
        QDateTime date;
        if (!parseDate(text, date))
            return fail(u"invalid <date> \"%1\""_s.arg(quoted(text)));
        out = QVariant(date);
    } else {
        QByteArray base64;
        base64.reserve(m_text.size());
        // Base64 in XML is commonly wrapped and indented, and the strict decoding below would
        // count that white space as an error.
        for (char c : m_text) {
            if (!isSpace(c))
                base64.append(c);
        }
        // Without the abort flag Qt skips invalid characters, and damaged data would come out as
        // wrong bytes with no error. An empty <data/> gives an empty byte array.
        auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return fail(u"<data> that is not valid base64"_s);
        out = QVariant(std::move(decoded.decoded));
    }
    return true;
}

bool XmlReader::readDict(const Tag& tag, int depth, QVariant& out)
{
    // With a limit of 1, a dict of strings passes at depth 0, but a dict inside it arrives with
    // depth 1 and is refused. This check also bounds the recursion.
    if (depth >= m_maxDepth)
        return fail(u"nested deeper than %1 levels"_s.arg(m_maxDepth));
    QVariantMap map;
    if (!tag.empty) {
        for (;;) {
            if (!skipContentMisc("dict"))
                return false;
            if (at("</")) {
                if (!readEndTag("dict"))
                    return false;
                break;
            }
            Tag keyTag;
            if (!readTag(keyTag))
                return false;
            if (keyTag.name != "key")
                return fail(u"expected <key> in <dict>, found <%1>"_s.arg(quoted(keyTag.name)));
            QString key;
            // Keys count towards the limit like values. readString() returns its own QString, so
            // reading the value may overwrite m_text without harming the key.
            if (!countValue() || !readString(keyTag, key))
                return false;
            if (!skipContentMisc("dict"))
                return false;
            // Caught here because readTag() would take the end tag for a malformed element and
            // give a less useful message.
            if (at("</"))
                return fail(u"the key \"%1\" has no value"_s.arg(key));
            Tag valueTag;
            QVariant value;
            if (!readTag(valueTag) || !readValue(valueTag, depth + 1, value))
                return false;
            // A repeated key keeps its last value.
            map.insert(key, std::move(value));
        }
    }
    out = QVariant(std::move(map));
    return true;
}

// The same loop as readDict() without the keys: skip to the next tag, stop at the end tag,
// otherwise read one child a level deeper. Order is kept, and "<array/>" gives an empty list.
bool XmlReader::readArray(const Tag& tag, int depth, QVariant& out)
{
    if (depth >= m_maxDepth)
        return fail(u"nested deeper than %1 levels"_s.arg(m_maxDepth));
    QVariantList list;
    if (!tag.empty) {
        for (;;) {
            if (!skipContentMisc("array"))
                return false;
            if (at("</")) {
                if (!readEndTag("array"))
                    return false;
                break;
            }
            Tag valueTag;
            QVariant value;
            if (!readTag(valueTag) || !readValue(valueTag, depth + 1, value))
                return false;
            list.append(std::move(value));
        }
    }
    out = QVariant(std::move(list));
    return true;
}

Result<QVariant> XmlReader::read()
{
    QVariant value;
    // Reads m_error when called, so fail() has to run first.
    const auto failed = [this] { return Result<QVariant>::failure(m_error); };
    if (!skipMisc(true))
        return failed();
    if (m_pos >= m_end) {
        fail(u"no root element"_s);
        return failed();
    }
    if (*m_pos != '<') {
        fail(u"text before the root element"_s);
        return failed();
    }
    Tag tag;
    if (!readTag(tag))
        return failed();
    // The <plist> wrapper is optional: any other root goes straight to readValue(), so a bare
    // <dict> document is read as well.
    if (tag.name == "plist") {
        if (tag.empty) {
            fail(u"<plist> holds no value"_s);
            return failed();
        }
        if (!skipContentMisc("plist"))
            return failed();
        if (at("</")) {
            fail(u"<plist> holds no value"_s);
            return failed();
        }
        Tag valueTag;
        // The order matters: the last call leaves m_pos at the next tag, which must then be the
        // end of <plist>; anything else is a second value.
        if (!readTag(valueTag) || !readValue(valueTag, 0, value) || !skipContentMisc("plist"))
            return failed();
        if (!at("</")) {
            fail(u"<plist> holds more than one value"_s);
            return failed();
        }
        if (!readEndTag("plist"))
            return failed();
    } else if (!readValue(tag, 0, value)) {
        return failed();
    }
    // Comments and processing instructions may follow the root. Passing false makes a late DOCTYPE
    // an error.
    if (!skipMisc(false))
        return failed();
    if (m_pos != m_end) {
        fail(u"content after the end of the property list"_s);
        return failed();
    }
    return value;
}

// The encoding named by a leading XML declaration, or empty.
QByteArray declaredEncoding(const QByteArray& bytes)
{
    // Works on the raw bytes, so it finds a declaration only in encodings that write these
    // characters as ASCII does.
    if (!bytes.startsWith("<?xml"))
        return {};
    const qsizetype close = bytes.indexOf("?>");
    if (close < 0)
        return {};
    const QByteArray declaration = bytes.left(close);
    const qsizetype at = declaration.indexOf("encoding");
    if (at < 0)
        return {};
    // Steps over the word "encoding", then the '=' and any white space, up to the opening quote.
    // From encoding="UTF-8" the result is UTF-8. A declaration without a properly quoted name
    // gives an empty result, which parseXml() treats as UTF-8.
    qsizetype p = at + 8;
    while (p < declaration.size() && (isSpace(declaration[p]) || declaration[p] == '='))
        ++p;
    if (p >= declaration.size() || (declaration[p] != '"' && declaration[p] != '\''))
        return {};
    const qsizetype end = declaration.indexOf(declaration[p], p + 1);
    return end < 0 ? QByteArray() : declaration.mid(p + 1, end - p - 1);
}

} // namespace

Result<QVariant> parseXml(const QByteArray& bytes, const Limits& limits)
{
    // Anything not in UTF-8 is converted first; the reader then skips the XML
    // declaration like any other processing instruction.
    QByteArray converted;
    // Points at either bytes or converted, both of which outlive the reader below. The reader's
    // result holds its own strings, so nothing in it refers back to them.
    QByteArrayView text(bytes);
    // A byte-order mark decides before any declared encoding is looked at. It has to be removed,
    // as read() would refuse it as text before the root element.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        text = text.sliced(3);
    } else if (bytes.startsWith("\xFE\xFF") || bytes.startsWith("\xFF\xFE")) {
        QStringDecoder decoder(bytes.startsWith("\xFE\xFF") ? QStringDecoder::Utf16BE : QStringDecoder::Utf16LE);
        // Building the QString forces the decoding, so the error check that follows sees its
        // outcome.
        converted = QString(decoder(text.sliced(2))).toUtf8();
        if (decoder.hasError())
            return Result<QVariant>::failure(u"the UTF-16 text is damaged"_s);
        text = converted;
    } else {
        const QByteArray encoding = declaredEncoding(bytes).toLower();
        // ASCII is a subset of UTF-8, so these names need no conversion and no copy. Bytes that do
        // not fit are still caught when readString() decodes the text.
        if (!encoding.isEmpty() && encoding != "utf-8" && encoding != "us-ascii" && encoding != "ascii") {
            QStringDecoder decoder(encoding.constData());
            if (!decoder.isValid())
                return Result<QVariant>::failure(
                    u"the encoding \"%1\" is not supported"_s.arg(QString::fromLatin1(encoding)));
            converted = QString(decoder(bytes)).toUtf8();
            if (decoder.hasError())
                return Result<QVariant>::failure(u"the text does not match its encoding"_s);
            text = converted;
        }
    }
    return XmlReader(text.data(), text.data() + text.size(), limits).read();
}

} // namespace tovana::PropertyList::detail
