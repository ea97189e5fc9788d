#pragma once

#include "core/Result.h"

#include <QByteArray>
#include <QHash>
#include <QString>

namespace tovana {

// The entries of one strings table (a "<table>.strings" file in a bundle's
// resources): localised texts by key.
//
// Two file forms are read:
//  - the text form: entries `"key" = "value";`, with /* */ and // comments,
//    escapes \" \' \\ \n \t \r \a \b \f \v, \UXXXX and \uXXXX (one to four hex
//    digits, UTF-16 code units), \NNN (octal, one to three digits, a Latin-1
//    code point), keys and values either quoted or made of the characters
//    A-Z a-z 0-9 _ $ + / : . - , and a bare `"key";` meaning key = key. The
//    whole may be wrapped in { }. The last entry may omit its ';'. Encoded as
//    UTF-16 with a byte-order mark, UTF-8 (with or without a mark), or UTF-16
//    without a mark when the first character is ASCII.
//  - a property list (XML or binary) whose root is a dictionary; values that
//    are not strings are ignored.
// A later entry with the same key replaces an earlier one.
class StringsTable {
public:
    // Tables come from disk and may be damaged or hostile; anything larger
    // than this is refused rather than read.
    static constexpr qsizetype maxBytes = 16 * 1024 * 1024;

    StringsTable() = default;

    // Fails with a reason (and, for the text form, the line) when the bytes
    // are not a strings table.
    static Result<StringsTable> parse(const QByteArray& bytes);

    // Fails when the file is missing, unreadable, too large or damaged.
    static Result<StringsTable> readFile(const QString& path);

    bool contains(const QString& key) const { return m_entries.contains(key); }
    // The text for key; fallback when the table has no such key.
    QString value(const QString& key, const QString& fallback = {}) const { return m_entries.value(key, fallback); }
    qsizetype size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    const QHash<QString, QString>& entries() const { return m_entries; }

private:
    explicit StringsTable(QHash<QString, QString> entries) : m_entries(std::move(entries)) {}

    QHash<QString, QString> m_entries;
};

} // namespace tovana
