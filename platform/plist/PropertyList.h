#pragma once

#include "core/Result.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

// Property lists: the file format of settings domains, list files and
// notification payloads.
//
// A value is held in a QVariant of one of these types:
//   dictionary  QVariantMap (keys are texts)
//   array       QVariantList
//   string      QString
//   integer     qlonglong (qint64; unsigned values above INT64_MAX are kept as
//               qulonglong, as the binary format can carry them)
//   real        double
//   boolean     bool (never an integer: code that counts "true" sees only these)
//   date        QDateTime in UTC
//   data        QByteArray
// Writers also accept int, uint, qint64, quint64 and float and write them as
// integer or real, and QStringList as an array of strings. Any other type, an
// invalid date, a date outside the years 1 to 9999, a text with a broken
// UTF-16 sequence, or nesting deeper than Limits{}.maxDepth is refused.
//
// Reading accepts the XML format ("<plist version="1.0">") and the binary
// format ("bplist00"). Input may come from the network or a removable volume,
// so parsing is bounded by the limits below and never expands entities or
// loads external documents: a DOCTYPE with an internal subset, or a reference
// to any entity but the five predefined ones, is refused. Binary null, fill
// and UID objects are refused too. A repeated dictionary key keeps its last
// value. Whatever parse() returns under the default limits, toXml() can write.
namespace tovana::PropertyList {

struct Limits {
    qsizetype maxBytes = 64 * 1024 * 1024; // size of the whole input
    int maxDepth = 128;                    // nesting of arrays and dictionaries (at most 2048 is honoured)
    // Values in the whole document, dictionary keys included. A binary
    // sub-object referenced from several places counts every time, so a small
    // file cannot describe a huge tree.
    qsizetype maxObjects = 4 * 1024 * 1024;
};

// Parses XML or binary property-list bytes.
Result<QVariant> parse(const QByteArray& bytes, const Limits& limits = {});

// The standard XML form (XML 1.0 declaration, the PropertyList-1.0 DOCTYPE,
// tab indentation, dictionary keys in sorted order, reals in the shortest form
// that reads back exactly, dates as ISO 8601 UTC "YYYY-MM-DDTHH:MM:SSZ", data
// as base64). Fails for values that a property list cannot hold.
// Dates keep whole seconds only (the milliseconds are dropped, as the format
// has no fractions). Text goes out as UTF-8 with &, < and > escaped and a
// carriage return as "&#13;" (XML readers turn a raw one into a line feed);
// other control characters are written raw, as the original platform does.
Result<QByteArray> toXml(const QVariant& value);

// Reads a file in either format, through StoredFile: only a regular file is
// read (anything else fails at once, without blocking), and at most
// limits.maxBytes of it. Failures (a missing file included) give a reason
// that names the path.
Result<QVariant> readFile(const QString& path, const Limits& limits = {});

// Writes value as an XML property list with StoredFile::replace(): to a
// temporary file beside path, flushed to the disk, then renamed over path, so
// a reader sees either the old file or the new one and never half of one.
// Creates missing parent folders; a path that holds something other than a
// regular file is refused and left alone.
Status writeFile(const QString& path, const QVariant& value);

// Whether a QVariant holds one of the types above (recursively).
bool isPropertyList(const QVariant& value);

// Whether a QVariant type id is one of Qt's integer types (never bool), or a
// real (double or float): what readers of values from a property list or a
// settings domain test before they take a number.
bool isIntegerType(int metaTypeId);
bool isRealType(int metaTypeId);

} // namespace tovana::PropertyList
