#include "plist/PropertyListReaders.h"

#include <QDateTime>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using namespace Qt::StringLiterals;

// The binary format: "bplist00", the objects, a table of object offsets and
// a 32-byte trailer giving the widths of offsets and object references, the
// number of objects, the top object and where the table starts.
//
// Every object is decoded once and kept, so an object referenced from many
// places costs one decode and shares its storage in the result. Each object
// also remembers how many values it stands for and how deeply it nests, so a
// file that reuses small objects to describe an enormous tree is refused by
// the value count and the depth limit even though it decodes quickly.
//
// Null and fill objects, and the UIDs of keyed archives, are not property-list
// values: a file holding them is refused rather than read with holes in it.
namespace tovana::PropertyList::detail {
namespace {

constexpr qint64 kReferenceDate = 978307200000; // 2001-01-01T00:00:00Z in ms since 1970

class BinaryReader {
public:
    BinaryReader(const QByteArray& bytes, const Limits& limits)
        : m_data(reinterpret_cast<const uchar*>(bytes.constData())), m_size(quint64(bytes.size())),
          m_maxDepth(effectiveMaxDepth(limits)), m_maxObjects(quint64(std::max<qsizetype>(limits.maxObjects, 0)))
    {
    }

    Result<QVariant> read();

private:
    enum class State : quint8 { Unread, Reading, Done };
    struct Entry {
        QVariant value;
        quint64 count = 0; // values this object stands for, itself included
        int height = 0;    // containers nested in it, itself included
        State state = State::Unread;
    };

    bool fail(const QString& why)
    {
        if (m_error.isEmpty())
            m_error = why;
        return false;
    }
    quint64 bigEndian(quint64 at, int width) const
    {
        quint64 value = 0;
        for (int i = 0; i < width; ++i)
            value = (value << 8) | m_data[at + quint64(i)];
        return value;
    }
    // Whether count items of width bytes fit between at and the offset table.
    bool fits(quint64 at, quint64 count, quint64 width) const
    {
        return at <= m_tableOffset && count <= (m_tableOffset - at) / width;
    }
    bool readCount(quint64 index, quint8 marker, quint64& at, quint64& count);
    bool readObject(quint64 index, int level);
    bool readScalar(quint64 index, quint8 marker, quint64 at, Entry& entry);
    bool addChild(quint64 index, quint64 child, int level, Entry& entry);

    const uchar* m_data;
    quint64 m_size;
    int m_maxDepth;
    quint64 m_maxObjects;
    int m_offsetWidth = 0;
    int m_refWidth = 0;
    quint64 m_objectCount = 0;
    quint64 m_tableOffset = 0;
    std::vector<Entry> m_entries;
    QString m_error;
};

Result<QVariant> BinaryReader::read()
{
    constexpr quint64 headerSize = 8, trailerSize = 32;
    if (m_size < headerSize + 1 + trailerSize)
        return Result<QVariant>::failure(u"the binary property list is too short"_s);
    const quint64 trailer = m_size - trailerSize;
    m_offsetWidth = m_data[trailer + 6];
    m_refWidth = m_data[trailer + 7];
    m_objectCount = bigEndian(trailer + 8, 8);
    const quint64 top = bigEndian(trailer + 16, 8);
    m_tableOffset = bigEndian(trailer + 24, 8);

    if (m_offsetWidth < 1 || m_offsetWidth > 8 || m_refWidth < 1 || m_refWidth > 8)
        return Result<QVariant>::failure(u"the binary property list's trailer is damaged (field widths %1 and %2)"_s
                                             .arg(m_offsetWidth)
                                             .arg(m_refWidth));
    if (m_objectCount == 0)
        return Result<QVariant>::failure(u"the binary property list has no objects"_s);
    if (top >= m_objectCount)
        return Result<QVariant>::failure(u"the binary property list's trailer is damaged (top object %1 of %2)"_s
                                             .arg(top)
                                             .arg(m_objectCount));
    if (m_tableOffset < headerSize + 1 || m_tableOffset > trailer
        || m_objectCount > (trailer - m_tableOffset) / quint64(m_offsetWidth))
        return Result<QVariant>::failure(u"the binary property list's offset table lies outside the file"_s);
    if (m_objectCount > m_maxObjects)
        return Result<QVariant>::failure(
            u"the binary property list has %1 objects, more than the limit of %2"_s.arg(m_objectCount).arg(m_maxObjects));

    // Bounded by the file size through the table check above.
    m_entries.resize(m_objectCount);
    if (!readObject(top, 0))
        return Result<QVariant>::failure(m_error);
    return m_entries[top].value;
}

bool BinaryReader::readCount(quint64 index, quint8 marker, quint64& at, quint64& count)
{
    if ((marker & 0x0F) != 0x0F) {
        count = marker & 0x0F;
        return true;
    }
    // A longer count follows as an integer object of 1, 2, 4 or 8 bytes.
    if (!fits(at, 1, 1) || (m_data[at] >> 4) != 0x1 || (m_data[at] & 0x0F) > 3)
        return fail(u"object %1 has a damaged length"_s.arg(index));
    const int width = 1 << (m_data[at] & 0x0F);
    if (!fits(at + 1, 1, quint64(width)))
        return fail(u"object %1 has a damaged length"_s.arg(index));
    count = bigEndian(at + 1, width);
    if (count > quint64(std::numeric_limits<qint64>::max()))
        return fail(u"object %1 has a damaged length"_s.arg(index));
    at += 1 + quint64(width);
    return true;
}

bool BinaryReader::readScalar(quint64 index, quint8 marker, quint64 at, Entry& entry)
{
    const int kind = marker >> 4;
    const int low = marker & 0x0F;
    const auto truncated = [&] { return fail(u"object %1 runs past the end of the objects"_s.arg(index)); };
    switch (kind) {
    case 0x0:
        if (low == 0x8 || low == 0x9) {
            entry.value = QVariant(low == 0x9);
            return true;
        }
        if (low == 0x0)
            return fail(u"object %1 is a null, which a property list cannot hold"_s.arg(index));
        if (low == 0xF)
            return fail(u"object %1 is a fill byte, which a property list cannot hold"_s.arg(index));
        break;
    case 0x1: {
        if (low > 4)
            break;
        const int width = 1 << low;
        if (!fits(at, 1, quint64(width)))
            return truncated();
        if (width < 8) {
            entry.value = QVariant(qlonglong(bigEndian(at, width)));
        } else if (width == 8) {
            entry.value = QVariant(qlonglong(qint64(bigEndian(at, 8))));
        } else {
            // Sixteen bytes carry values that need more than a signed 64-bit
            // integer: unsigned ones above INT64_MAX, or a sign extension.
            const quint64 high = bigEndian(at, 8);
            const quint64 lowHalf = bigEndian(at + 8, 8);
            constexpr quint64 signBit = quint64(1) << 63;
            if (high == 0 && lowHalf >= signBit)
                entry.value = QVariant(qulonglong(lowHalf));
            else if ((high == 0 && lowHalf < signBit) || (high == ~quint64(0) && lowHalf >= signBit))
                entry.value = QVariant(qlonglong(qint64(lowHalf)));
            else
                return fail(u"object %1 is an integer outside 64 bits"_s.arg(index));
        }
        return true;
    }
    case 0x2:
        if (low == 2) {
            if (!fits(at, 1, 4))
                return truncated();
            entry.value = QVariant(double(std::bit_cast<float>(quint32(bigEndian(at, 4)))));
            return true;
        }
        if (low == 3) {
            if (!fits(at, 1, 8))
                return truncated();
            entry.value = QVariant(std::bit_cast<double>(bigEndian(at, 8)));
            return true;
        }
        break;
    case 0x3: {
        if (low != 3)
            break;
        if (!fits(at, 1, 8))
            return truncated();
        const double seconds = std::bit_cast<double>(bigEndian(at, 8));
        // Keeps the arithmetic below far from overflowing.
        if (!std::isfinite(seconds) || std::fabs(seconds) > 1e13)
            return fail(u"object %1 is a date out of range"_s.arg(index));
        const qint64 msecs = std::llround(seconds * 1000.0) + kReferenceDate;
        const QDateTime date = QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
        // The years the XML form can carry, so that whatever is read can be written again.
        if (const int year = date.date().year(); year < 1 || year > 9999)
            return fail(u"object %1 is a date outside the years 1 to 9999"_s.arg(index));
        entry.value = QVariant(date);
        return true;
    }
    case 0x4:
    case 0x5:
    case 0x6: {
        quint64 count = 0;
        if (!readCount(index, marker, at, count))
            return false;
        const quint64 width = kind == 0x6 ? 2 : 1;
        if (!fits(at, count, width))
            return truncated();
        const char* bytes = reinterpret_cast<const char*>(m_data + at);
        if (kind == 0x4) {
            entry.value = QVariant(QByteArray(bytes, qsizetype(count)));
        } else if (kind == 0x5) {
            // Meant to be ASCII; any stray high bytes are taken as Latin-1.
            entry.value = QVariant(QString::fromLatin1(bytes, qsizetype(count)));
        } else {
            QString text(qsizetype(count), Qt::Uninitialized);
            QChar* out = text.data();
            for (quint64 i = 0; i < count; ++i)
                out[i] = QChar(char16_t(bigEndian(at + 2 * i, 2)));
            // A lone surrogate has no form a writer can put back, so taking
            // it would change the text silently on the next write; the XML
            // reader refuses it too.
            if (!QStringView(text).isValidUtf16())
                return fail(u"object %1 is a text with a broken UTF-16 sequence"_s.arg(index));
            entry.value = QVariant(std::move(text));
        }
        return true;
    }
    case 0x8:
        return fail(u"object %1 is a keyed-archive UID, which a property list cannot hold"_s.arg(index));
    default:
        break;
    }
    return fail(u"object %1 has an unknown type (marker 0x%2)"_s.arg(index).arg(uint(marker), 2, 16, QChar(u'0')));
}

// Reads child (if not read yet) as part of the container entry at level.
bool BinaryReader::addChild(quint64 index, quint64 child, int level, Entry& entry)
{
    if (child >= m_objectCount)
        return fail(u"object %1 refers to object %2 of %3"_s.arg(index).arg(child).arg(m_objectCount));
    if (!readObject(child, level + 1))
        return false;
    const Entry& read = m_entries[child];
    if (level + 1 + read.height > m_maxDepth)
        return fail(u"nested deeper than %1 levels"_s.arg(m_maxDepth));
    entry.height = std::max(entry.height, 1 + read.height);
    // Both terms are at most m_maxObjects, so the sum cannot overflow.
    entry.count += read.count;
    if (entry.count > m_maxObjects)
        return fail(u"more than %1 values"_s.arg(m_maxObjects));
    return true;
}

bool BinaryReader::readObject(quint64 index, int level)
{
    Entry& entry = m_entries[index];
    if (entry.state == State::Done)
        return true;
    if (entry.state == State::Reading)
        return fail(u"object %1 contains itself"_s.arg(index));
    entry.state = State::Reading;
    entry.count = 1;

    const quint64 offset = bigEndian(m_tableOffset + index * quint64(m_offsetWidth), m_offsetWidth);
    if (offset < 8 || offset >= m_tableOffset)
        return fail(u"object %1 lies outside the objects (offset %2)"_s.arg(index).arg(offset));
    const quint8 marker = m_data[offset];
    quint64 at = offset + 1;
    const int kind = marker >> 4;

    if (kind != 0xA && kind != 0xB && kind != 0xC && kind != 0xD) {
        if (!readScalar(index, marker, at, entry))
            return false;
        entry.state = State::Done;
        return true;
    }

    if (level >= m_maxDepth)
        return fail(u"nested deeper than %1 levels"_s.arg(m_maxDepth));
    quint64 count = 0;
    if (!readCount(index, marker, at, count))
        return false;
    const quint64 refs = kind == 0xD ? 2 : 1;
    if (count > std::numeric_limits<quint64>::max() / refs || !fits(at, count * refs, quint64(m_refWidth)))
        return fail(u"object %1 runs past the end of the objects"_s.arg(index));
    entry.height = 1;
    const auto refAt = [&](quint64 i) { return bigEndian(at + i * quint64(m_refWidth), m_refWidth); };

    if (kind == 0xD) {
        QVariantMap map;
        for (quint64 i = 0; i < count; ++i) {
            const quint64 keyRef = refAt(i);
            const quint64 valueRef = refAt(count + i);
            if (!addChild(index, keyRef, level, entry))
                return false;
            const QVariant& key = m_entries[keyRef].value;
            if (key.typeId() != QMetaType::QString)
                return fail(u"object %1 is a dictionary with a key that is not text"_s.arg(index));
            if (!addChild(index, valueRef, level, entry))
                return false;
            map.insert(*static_cast<const QString*>(key.constData()), m_entries[valueRef].value);
        }
        entry.value = QVariant(std::move(map));
    } else {
        // Sets and ordered sets are read as arrays.
        QVariantList list;
        list.reserve(qsizetype(count));
        for (quint64 i = 0; i < count; ++i) {
            const quint64 ref = refAt(i);
            if (!addChild(index, ref, level, entry))
                return false;
            list.append(m_entries[ref].value);
        }
        entry.value = QVariant(std::move(list));
    }
    entry.state = State::Done;
    return true;
}

} // namespace

Result<QVariant> parseBinary(const QByteArray& bytes, const Limits& limits)
{
    return BinaryReader(bytes, limits).read();
}

} // namespace tovana::PropertyList::detail
