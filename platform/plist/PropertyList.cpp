/*
 * Turns property lists into QVariant trees and back. Reading goes by the leading bytes to the
 * binary or the XML reader, under the caller's limits; writing sends the tree through a recursive
 * XmlWriter and wraps the result in the plist header and footer. The file functions add StoredFile
 * and name the path in their own errors. kindOf() and leafProblem() serve both the writer and
 * check(), so isPropertyList() tells beforehand what toXml() will accept; a change to the rules of
 * one has to be made in the other.
 */
#include "plist/PropertyList.h"
#include "plist/PropertyListReaders.h"
#include "storage/StoredFile.h"

#include <QDateTime>
#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>


using namespace Qt::StringLiterals;

namespace tovana::PropertyList {
namespace {

// StringList is kept apart from Array because its storage differs, though both are written as an
// array. Float is kept apart from Double for its shorter text.
enum class Kind { Dictionary, Array, StringList, String, Boolean, Signed, Unsigned, Double, Float, Date, Data, Other };

// Goes by the exact stored type and converts nothing, so a type without a case here, such as short
// or QVariantHash, is Other and is refused.
Kind kindOf(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QVariantMap: return Kind::Dictionary;
    case QMetaType::QVariantList: return Kind::Array;
    case QMetaType::QStringList: return Kind::StringList;
    case QMetaType::QString: return Kind::String;
    case QMetaType::Bool: return Kind::Boolean;
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong: return Kind::Signed;
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong: return Kind::Unsigned;
    case QMetaType::Double: return Kind::Double;
    case QMetaType::Float: return Kind::Float;
    case QMetaType::QDateTime: return Kind::Date;
    case QMetaType::QByteArray: return Kind::Data;
    default: return Kind::Other;
    }
}

// Reads the stored value in place, without a copy or a conversion. T must be exactly the type that
// kindOf() found, as the cast is unchecked, and the reference is good only while the QVariant
// lives unchanged.
template <typename T>
const T& held(const QVariant& value)
{
    return *static_cast<const T*>(value.constData());
}

// What we write must read back with the default limits.
const int kWriteDepth = Limits{}.maxDepth;

// Why a leaf value cannot be written, or empty when it can.
QString leafProblem(const QVariant& value, Kind kind)
{
    // Each text continues the sentence that XmlWriter::error() begins, as in "the value at /a/1 is
    // an invalid date", so a new one has to start with a verb.
    switch (kind) {
    case Kind::String:
        // A lone surrogate has no UTF-8 form; writing U+FFFD would change the text silently.
        if (!QStringView(held<QString>(value)).isValidUtf16())
            return u"is a text with a broken UTF-16 sequence"_s;
        return {};
    case Kind::StringList:
        for (const QString& item : held<QStringList>(value)) {
            if (!QStringView(item).isValidUtf16())
                return u"holds a text with a broken UTF-16 sequence"_s;
        }
        return {};
    case Kind::Date: {
        const QDateTime& date = held<QDateTime>(value);
        if (!date.isValid())
            return u"is an invalid date"_s;
        // The year is taken in UTC because that is how the date is written: 23:30 on the last day
        // of 9999 at UTC-1 is already in the year 10000 and is refused.
        const int year = date.toUTC().date().year();
        if (year < 1 || year > 9999)
            return u"is a date outside the years 1 to 9999"_s;
        return {};
    }
    case Kind::Other:
        // Tested first, since an invalid QVariant has no type name to put into the message below.
        if (!value.isValid())
            return u"is an empty QVariant"_s;
        return u"is a %1, which a property list cannot hold"_s.arg(QString::fromLatin1(value.metaType().name()));
    default:
        return {};
    }
}

// Applies the rules of XmlWriter::write() without producing output. depth is the number of
// containers around value, 0 for the root.
bool check(const QVariant& value, int depth)
{
    const Kind kind = kindOf(value);
    if (kind == Kind::Dictionary || kind == Kind::Array) {
        // Only containers use up levels: with a limit of 3 they may stand at depths 0, 1 and 2,
        // and a number at depth 3 still passes.
        if (depth >= kWriteDepth)
            return false;
        if (kind == Kind::Dictionary) {
            const QVariantMap& map = held<QVariantMap>(value);
            return std::all_of(map.begin(), map.end(), [&](const QVariant& item) { return check(item, depth + 1); })
                && std::all_of(map.keyBegin(), map.keyEnd(),
                               [](const QString& key) { return QStringView(key).isValidUtf16(); });
        }
        const QVariantList& list = held<QVariantList>(value);
        return std::all_of(list.begin(), list.end(), [&](const QVariant& item) { return check(item, depth + 1); });
    }
    // A string list becomes an array element and so counts as a level, but its items cannot nest,
    // which leaves the rest to leafProblem().
    if (kind == Kind::StringList && depth >= kWriteDepth)
        return false;
    return leafProblem(value, kind).isEmpty();
}

// Good for one value: call write() with depth 0, then takeOutput() if it returned true or error()
// if it returned false. After a failure the output holds a partial document and is of no use.
class XmlWriter {
public:
    XmlWriter() { m_out.reserve(4096); }

    bool write(const QVariant& value, int depth);
    QByteArray takeOutput() { return std::move(m_out); }
    QString error() const;

private:
    // Called only where the fault is found; the containers around it add their step to m_path and
    // leave the reason alone. It returns false so that callers can return its result directly.
    bool fail(QString why)
    {
        m_reason = std::move(why);
        return false;
    }
    void indent(int depth) { m_out.append(depth, '\t'); }
    bool appendEscaped(QStringView text);
    void appendNumber(const char* begin, const char* end) { m_out.append(begin, end - begin); }
    void appendReal(double value);
    void appendFloat(float value);
    void appendDate(const QDateTime& date);
    void appendData(const QByteArray& data, int depth);

    QByteArray m_out;
    QString m_reason;
    QStringList m_path; // innermost first, filled while a failure unwinds
};

QString XmlWriter::error() const
{
    QStringList path = m_path;
    std::reverse(path.begin(), path.end());
    // For a bad second item in the array under key "a", m_path holds "1" and then "a", which gives
    // /a/1. Both texts go into a single arg() call, so a "%2" inside a key is not taken for a
    // placeholder.
    return u"the value at /%1 %2"_s.arg(path.join(u'/'), m_reason);
}

// UTF-8 with &, < and > escaped, in one pass that also finds a broken UTF-16
// sequence (a lone surrogate has no UTF-8 form; writing U+FFFD would change
// the text silently): false then, and nothing is appended.
bool XmlWriter::appendEscaped(QStringView text)
{
    // Kept so that a broken sequence can cut the output back to where this text began.
    const qsizetype start = m_out.size();
    // No unit takes more than five bytes ("&amp;", "&#13;"; a pair takes four).
    m_out.resize(start + 5 * text.size());
    // The raw pointer stays valid because the buffer is not resized again until writing through it
    // has ended.
    char* out = m_out.data() + start;
    const char16_t* p = text.utf16();
    const char16_t* const end = p + text.size();
    const auto put = [&out](const char* replacement, size_t length) {
        std::memcpy(out, replacement, length);
        out += length;
    };
    while (p < end) {
        const char16_t c = *p++;
        if (c < 0x80) {
            switch (c) {
            case u'&': put("&amp;", 5); break;
            case u'<': put("&lt;", 4); break;
            case u'>': put("&gt;", 4); break;
            // Every XML reader turns a raw CR into LF, so it is written as a reference.
            case u'\r': put("&#13;", 5); break;
            // Quotes can stay as they are, since the text goes between tags and not into an
            // attribute.
            default: *out++ = char(c); break;
            }
        } else if (c < 0x800) {
            *out++ = char(0xC0 | (c >> 6));
            *out++ = char(0x80 | (c & 0x3F));
        } else if (QChar::isSurrogate(c)) {
            // The test for the end has to come before *p is read, as a high surrogate may be the
            // last unit.
            if (!QChar::isHighSurrogate(c) || p == end || !QChar::isLowSurrogate(*p)) {
                m_out.resize(start);
                return false;
            }
            // The pair D83D DE00 gives U+1F600, written as the bytes F0 9F 98 80.
            const char32_t u = QChar::surrogateToUcs4(c, *p++);
            *out++ = char(0xF0 | (u >> 18));
            *out++ = char(0x80 | ((u >> 12) & 0x3F));
            *out++ = char(0x80 | ((u >> 6) & 0x3F));
            *out++ = char(0x80 | (u & 0x3F));
        } else {
            *out++ = char(0xE0 | (c >> 12));
            *out++ = char(0x80 | ((c >> 6) & 0x3F));
            *out++ = char(0x80 | (c & 0x3F));
        }
    }
    // Drops the unused part of the worst-case space: "a&b" reserves 15 bytes and uses 7.
    m_out.resize(out - m_out.constData());
    return true;
}

void XmlWriter::appendReal(double value)
{
    if (std::isnan(value)) {
        m_out.append("nan");
    } else if (std::isinf(value)) {
        // Spelled out because std::to_chars would write "inf", without a plus sign.
        m_out.append(value < 0 ? "-infinity" : "+infinity");
    } else {
        // The shortest text that reads back as the same double, in the C locale whatever the process's is.
        char buffer[64];
        // The shortest form of a double takes at most 24 characters, so the buffer cannot run out.
        // No terminating zero is written; result.ptr marks the end.
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        appendNumber(buffer, result.ptr);
    }
}

// A float is written in the shortest form that reads back as the same float,
// so 0.1f is written "0.1" rather than its double expansion.
void XmlWriter::appendFloat(float value)
{
    if (std::isnan(value) || std::isinf(value)) {
        appendReal(double(value));
        return;
    }
    char buffer[64];
    // The argument has to stay a float: it selects the overload that looks for the shortest float
    // text.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    appendNumber(buffer, result.ptr);
}

// Whole seconds: the format has no fractions, and the original platform drops them too.
void XmlWriter::appendDate(const QDateTime& date)
{
    // The closing Z promises UTC, so 00:30 at UTC+1 is written as 23:30 of the day before.
    // leafProblem() has already limited the year to four digits.
    const QDateTime utc = date.toUTC();
    const QDate day = utc.date();
    const QTime time = utc.time();
    char buffer[32];
    const int length = std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02dZ", day.year(), day.month(),
                                     day.day(), time.hour(), time.minute(), time.second());
    m_out.append(buffer, length);
}

// Base64 in lines of 76 characters less 8 for each tab of indentation, every
// line indented like the element, as the original platform lays it out. Past
// eight tabs the indentation stops growing, so lines keep at least 12 characters.
void XmlWriter::appendData(const QByteArray& data, int depth)
{
    const int tabs = std::min(depth, 8);
    // One tab leaves 68 characters, eight or more leave 12. Each width is a multiple of four, so
    // no base64 group is split across lines.
    const qsizetype width = 76 - 8 * tabs;
    const QByteArray base64 = data.toBase64();
    // Empty data yields no lines at all. 100 bytes make 136 characters, which at depth 1 is two
    // full lines.
    for (qsizetype at = 0; at < base64.size(); at += width) {
        indent(tabs);
        m_out.append(base64.constData() + at, std::min(width, base64.size() - at));
        m_out.append('\n');
    }
}

// Containers are finished and returned from in the first switch, calling write() again for their
// items; leaves fall through to the second one.
bool XmlWriter::write(const QVariant& value, int depth)
{
    const Kind kind = kindOf(value);
    switch (kind) {
    case Kind::Dictionary: {
        if (depth >= kWriteDepth)
            return fail(u"is nested deeper than %1 levels"_s.arg(kWriteDepth));
        const QVariantMap& map = held<QVariantMap>(value);
        indent(depth);
        if (map.isEmpty()) {
            m_out.append("<dict/>\n");
            return true;
        }
        m_out.append("<dict>\n");
        // QVariantMap is ordered by key, so equal dictionaries come out in the same order each
        // time.
        for (auto it = map.begin(); it != map.end(); ++it) {
            indent(depth + 1);
            m_out.append("<key>");
            if (!appendEscaped(it.key())) {
                m_path.append(it.key());
                return fail(u"has a key with a broken UTF-16 sequence"_s);
            }
            m_out.append("</key>\n");
            // The nested call has already set the reason; only this key is added on the way out.
            if (!write(it.value(), depth + 1)) {
                m_path.append(it.key());
                return false;
            }
        }
        indent(depth);
        m_out.append("</dict>\n");
        return true;
    }
    case Kind::Array:
    case Kind::StringList: {
        if (depth >= kWriteDepth)
            return fail(u"is nested deeper than %1 levels"_s.arg(kWriteDepth));
        if (kind == Kind::StringList) {
            // Checked as a whole before anything is written, so the error names the list and not
            // the index of the item.
            if (const QString problem = leafProblem(value, kind); !problem.isEmpty())
                return fail(problem);
        }
        // toList() wraps each string in a QVariant, which lets one loop serve both kinds.
        const QVariantList list = kind == Kind::Array ? held<QVariantList>(value) : value.toList();
        indent(depth);
        if (list.isEmpty()) {
            m_out.append("<array/>\n");
            return true;
        }
        m_out.append("<array>\n");
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (!write(list.at(i), depth + 1)) {
                m_path.append(QString::number(i));
                return false;
            }
        }
        indent(depth);
        m_out.append("</array>\n");
        return true;
    }
    default:
        break;
    }

    // Texts are checked as they are written.
    if (kind != Kind::String) {
        if (const QString problem = leafProblem(value, kind); !problem.isEmpty())
            return fail(problem);
    }
    indent(depth);
    // Enough for both integer cases: the longest 64-bit value takes 20 characters, sign included.
    char buffer[32];
    switch (kind) {
    case Kind::String:
        m_out.append("<string>");
        // appendEscaped() fails on the same fault that leafProblem() describes, so the second scan
        // is made only to fetch the reason.
        if (!appendEscaped(held<QString>(value)))
            return fail(leafProblem(value, kind));
        m_out.append("</string>\n");
        break;
    case Kind::Boolean:
        m_out.append(value.toBool() ? "<true/>\n" : "<false/>\n");
        break;
    case Kind::Signed: {
        m_out.append("<integer>");
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value.toLongLong());
        appendNumber(buffer, result.ptr);
        m_out.append("</integer>\n");
        break;
    }
    case Kind::Unsigned: {
        m_out.append("<integer>");
        // Needs the unsigned conversion, as values above 9223372036854775807 do not fit a signed
        // 64-bit integer.
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value.toULongLong());
        appendNumber(buffer, result.ptr);
        m_out.append("</integer>\n");
        break;
    }
    case Kind::Double:
        m_out.append("<real>");
        appendReal(held<double>(value));
        m_out.append("</real>\n");
        break;
    case Kind::Float:
        m_out.append("<real>");
        appendFloat(held<float>(value));
        m_out.append("</real>\n");
        break;
    case Kind::Date:
        m_out.append("<date>");
        appendDate(held<QDateTime>(value));
        m_out.append("</date>\n");
        break;
    case Kind::Data:
        // The opening tag ends its line here because appendData() indents every base64 line itself
        // and ends it with a newline.
        m_out.append("<data>\n");
        appendData(held<QByteArray>(value), depth);
        indent(depth);
        m_out.append("</data>\n");
        break;
    default:
        break;
    }
    return true;
}

} // namespace

Result<QVariant> parse(const QByteArray& bytes, const Limits& limits)
{
    // Tested ahead of the limit, so empty input gets this message whatever the limit is.
    if (bytes.isEmpty())
        return Result<QVariant>::failure(u"an empty input is not a property list"_s);
    if (bytes.size() > limits.maxBytes)
        return Result<QVariant>::failure(
            u"the input has %1 bytes, more than the limit of %2"_s.arg(bytes.size()).arg(limits.maxBytes));
    if (bytes.startsWith("bplist")) {
        // Another binary version is refused here rather than handed to the XML reader. Percent
        // encoding keeps the message readable when the version bytes are not printable: bytes 1
        // and 2 show as "%01%02".
        if (!bytes.startsWith("bplist00"))
            return Result<QVariant>::failure(u"unsupported binary property-list version \"%1\""_s.arg(
                QString::fromLatin1(bytes.left(8).toPercentEncoding())));
        return detail::parseBinary(bytes, limits);
    }
    return detail::parseXml(bytes, limits);
}

Result<QByteArray> toXml(const QVariant& value)
{
    static const char header[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                 "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                                 "<plist version=\"1.0\">\n";
    XmlWriter writer;
    if (!writer.write(value, 0))
        return Result<QByteArray>::failure(writer.error());
    const QByteArray body = writer.takeOutput();
    QByteArray out;
    // The 9 is the length of the closing tag with its newline; sizeof also counts the header's
    // terminating zero, so one byte is to spare.
    out.reserve(qsizetype(sizeof header) + body.size() + 9);
    out.append(header);
    out.append(body);
    out.append("</plist>\n");
    return out;
}

Result<QVariant> readFile(const QString& path, const Limits& limits)
{
    // A negative limit is passed on as 0. parse() then applies the limit unclamped to the bytes
    // that were read.
    const StoredFile::Read read = StoredFile::read(path, std::max<qsizetype>(limits.maxBytes, 0));
    switch (read.state) {
    case StoredFile::State::Good:
        break;
    case StoredFile::State::Missing:
        return Result<QVariant>::failure(u"%1: no such file"_s.arg(path));
    case StoredFile::State::Damaged:
    case StoredFile::State::Unreadable:
        // The reason is handed on as it stands, without the path put in front as in the other
        // failures here.
        return Result<QVariant>::failure(read.reason);
    }
    Result<QVariant> result = parse(read.bytes, limits);
    // parse() knows only the bytes, so the path is added to its error here.
    if (!result)
        return Result<QVariant>::failure(u"%1: %2"_s.arg(path, result.error()));
    return result;
}

Status writeFile(const QString& path, const QVariant& value)
{
    if (path.isEmpty())
        return Status::failure(u"no path to write the property list to"_s);
    // The whole document is built in memory before StoredFile is called, so a value that cannot be
    // written leaves an existing file as it was.
    const Result<QByteArray> xml = toXml(value);
    if (!xml)
        return Status::failure(u"%1: not written: %2"_s.arg(path, xml.error()));
    const Result<FileStamp> written = StoredFile::replace(path, *xml);
    if (!written)
        return Status::failure(written.error());
    return {};
}

// Visits the tree until the first fault, so on a large valid value it costs a full walk; toXml()
// makes the same tests itself and needs no call to this first.
bool isPropertyList(const QVariant& value)
{
    return check(value, 0);
}

// Answers for the type id alone, whatever the value. Bool is not counted, though QVariant can
// convert it to a number.
bool isIntegerType(int metaTypeId)
{
    switch (metaTypeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

bool isRealType(int metaTypeId)
{
    return metaTypeId == QMetaType::Double || metaTypeId == QMetaType::Float;
}

} // namespace tovana::PropertyList
