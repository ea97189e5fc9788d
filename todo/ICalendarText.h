#pragma once

#include "ICalComponent.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// The iCalendar text of the suite's to-do files (extension "ics"): a reader
// that turns a file into its components and a writer that turns to-do items
// back into a whole file.
//
// Values keep their parameters and their escapes as they stand in the file
// (see ICalProperty); readers of dates, addresses and texts take them apart
// (ICalDate, escapeText()/unescapeText()). Only the lines are taken apart
// here:
//  - Bytes: UTF-8 (a byte-order mark skipped), UTF-16 with a byte-order mark,
//    and otherwise Latin-1 when the bytes are not UTF-8. Written as UTF-8.
//  - Lines end at LF, CR, CR LF, U+2028 or U+2029. A line that begins with a
//    space or a tab continues the one above it (that one character removed).
//    Lines are written with CR LF and folded so that none is longer than 75
//    octets, never inside a UTF-8 sequence.
//  - Names are read in any case and kept in upper case. A parameter value in
//    double quotes may hold ":", ";" and ",".
//
// Pure functions; any thread.
class ICalendarText {
public:
    ICalendarText() = delete;

    static constexpr qsizetype maxLineOctets = 75;
    // Components nested deeper than this are skipped, with all they hold.
    static constexpr int maxNesting = 16;

    // What a file holds.
    struct Contents {
        // One per VCALENDAR: its own properties (no components), in file order.
        QList<ICalComponent> calendars;
        // The VTIMEZONE components, in file order.
        QList<ICalComponent> timeZones;
        // The VTODO components, in file order, each with its nested components
        // (alarms, and any others, kept as they were).
        QList<ICalComponent> todos;
        // The VEVENT components, in file order.
        QList<ICalComponent> events;
    };

    // The text of a file's bytes (see the encodings above).
    static QString decode(const QByteArray& bytes);

    // Reads a whole text. Never fails: a line that is not a content line, a
    // component that is never ended, an END without its BEGIN and components
    // nested too deep are logged and left out (an unended to-do is in no
    // list), and what is readable is kept. Runs in time linear in the text.
    static Contents arrayFromVCALENDAR(QStringView text);
    static Contents read(const QByteArray& bytes) { return arrayFromVCALENDAR(decode(bytes)); }

    // One calendar file: the header (the calendar's name and description,
    // given as plain text, and the time-zone name of the saving system), then
    // the components in the order given (the time zones the items refer to,
    // then the items), as UTF-8 with CR LF line ends.
    struct Header {
        QString name;
        QString description;
        QString timeZoneName;
    };
    static QByteArray write(const Header& header, const QList<const ICalComponent*>& components);

    // Appends one component (BEGIN, its properties, its components, END) or
    // one content line, folded, to out. Line breaks that a value should not
    // hold (it came from somewhere other than this reader) are written as
    // the escape "\n", so no value can end a line, and so a component, early.
    static void appendComponent(QByteArray& out, const ICalComponent& component);
    static void appendContentLine(QByteArray& out, const ICalProperty& property);

    // A TEXT value for the file: "\" ";" "," and line breaks (CR, LF, CR LF,
    // U+2028, U+2029) as "\\" "\;" "\," and "\n".
    static QString escapeText(QStringView text);
    // A TEXT value from the file for showing and editing: the escapes above
    // undone ("\N" too), each line break a LF.
    static QString unescapeText(QStringView value);

    // The value of the parameter named name (case-insensitive) in a
    // parameters text ("TZID="Europe/Paris";VALUE=DATE-TIME"), its quotes
    // removed; nothing when there is no such parameter.
    static std::optional<QString> parameterValue(QStringView parameters, QStringView name);

    // Splits "PARAMS:VALUE" (as ICalProperty::valueWithParameters() gives it)
    // at its first ":" outside double quotes, when the text before it looks
    // like parameters ("NAME=..."); otherwise the whole text is the value.
    static void splitValueWithParameters(QStringView text, QStringView& parameters, QStringView& value);
};
