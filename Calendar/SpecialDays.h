#pragma once

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QString>

// The special days file: labels by month and day that the month grid shows
// on those days. One machine-wide text file that no part of the suite
// writes:
//   map("/Library/Application Support/Norvane Works/Holidays/SpecialDays.txt")
//
// Each line is a comment ("#..."), empty, too short (7 characters or fewer:
// ignored), or a six-character key, one separator character of any kind and
// the label: "xx1224 Christmas Eve". Keys are "xx" + month + day, two digits
// each, for every year ("xx0704"), or year, month and day, two digits each,
// for one year only ("251224" for 24 December 2025). A later line with the
// same key replaces an earlier one. Lengths count characters, not bytes.
class SpecialDays {
public:
    // Files beyond this are refused (and logged) rather than read.
    static constexpr qint64 maxBytes = 1024 * 1024;

    static QString defaultPath();

    // The text of the file's bytes: UTF-16 (either byte order) or UTF-8 when
    // it starts with that byte-order mark, else UTF-8 when the bytes are valid
    // UTF-8, else Latin-1.
    static QString decode(const QByteArray& bytes);

    // The labels of a file's text.
    static SpecialDays parse(const QString& text);

    // The labels of the file at path; none when it is missing or refused.
    static SpecialDays read(const QString& path);

    static QString everyYearKey(const QDate& date); // "xx1224"
    static QString yearKey(const QDate& date);      // "251224"

    // The label of date: its every-year key, else its one-year key, else empty.
    QString labelFor(const QDate& date) const;

    const QHash<QString, QString>& labels() const { return m_labels; }

private:
    QHash<QString, QString> m_labels;
};
