/*
 * Turns calendar bytes into lists of components and writes components back as one file. Reading
 * runs from decode() to arrayFromVCALENDAR(), which joins folded lines, splits each into name,
 * parameters and value, and tracks the open components on a stack; an item reaches its list when
 * its END closes it. Writing runs from write() through appendComponent() to appendContentLine(),
 * each encoding straight into one byte array and then folding the line just added at its end.
 * Property values pass through both ways with their escapes intact, so callers use escapeText(),
 * unescapeText() and the parameter helpers to take them apart.
 */
#include "ICalendarText.h"

#include "ToDoLog.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

void logLine(const QString& line)
{
    tovana::logLine(lcToDo(), line);
}

void debugLine(const QString& line)
{
    tovana::debugLine(lcToDo(), line);
}

bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'\n' || u == u'\r' || u == 0x2028 || u == 0x2029;
}

// Calls handle with every unfolded line of text. A line without continuations
// is handed over as a view into text; only a folded one is copied, once,
// into a buffer that grows as its continuations arrive, so a line folded
// twenty thousand times costs no more than its length.
template <typename Handle>
void forEachUnfoldedLine(QStringView text, Handle&& handle)
{
    const QChar* const begin = text.data();
    const qsizetype size = text.size();
    QStringView pending;
    bool havePending = false;
    QString folded;
    bool pendingIsFolded = false;

    // The view given to handle may point into folded, which the next folded line overwrites, so
    // handle must copy whatever it keeps beyond the call.
    const auto flush = [&] {
        if (!havePending)
            return;
        if (pendingIsFolded)
            handle(QStringView(folded));
        else
            handle(pending);
        havePending = false;
        pendingIsFolded = false;
    };

    qsizetype start = 0;
    // start may equal size: an empty text, or one that ends in a line break, gives one last empty
    // line, which is dropped. The loop is left by the break below, once end reaches size.
    while (start <= size) {
        qsizetype end = start;
        while (end < size && !isLineBreak(begin[end]))
            ++end;
        const QStringView line(begin + start, end - start);
        // A continuation needs a line to continue. An empty line flushes the pending one, so an
        // indented line after it stands alone, and splitLine() then refuses it because a space is
        // not a name character.
        if (!line.isEmpty() && (line.front() == u' ' || line.front() == u'\t') && havePending) {
            if (!pendingIsFolded) {
                folded = pending.toString();
                pendingIsFolded = true;
            }
            // Nothing is put between the parts: "SUMM" followed by " ARY:x" gives "SUMMARY:x". A
            // space that belongs to the text has to be there in addition to the one removed.
            folded.append(line.sliced(1));
        } else {
            flush();
            if (!line.isEmpty()) {
                pending = line;
                havePending = true;
            }
        }
        if (end >= size)
            break;
        // CR LF is one line end.
        start = end + ((begin[end] == u'\r' && end + 1 < size && begin[end + 1] == u'\n') ? 2 : 1);
    }
    flush();
}

// The names that nearly every item carries, shared instead of copied.
const QString& sharedName(QStringView name, bool& found)
{
    // The table lives until the program ends, so the returned reference stays valid. The
    // comparison is exact, which is why upperName() asks here only for names that hold no small
    // letters.
    static const std::array<QString, 24> names = {
        u"SUMMARY"_s,  u"UID"_s,      u"DTSTART"_s,  u"DTSTAMP"_s,     u"DUE"_s,         u"COMPLETED"_s,
        u"PRIORITY"_s, u"SEQUENCE"_s, u"STATUS"_s,   u"DESCRIPTION"_s, u"URL"_s,         u"CLASS"_s,
        u"CREATED"_s,  u"BEGIN"_s,    u"END"_s,      u"LAST-MODIFIED"_s, u"TRIGGER"_s,   u"ACTION"_s,
        u"DTEND"_s,    u"DURATION"_s, u"LOCATION"_s, u"CATEGORIES"_s,  u"PERCENT-COMPLETE"_s, u"ATTACH"_s,
    };
    for (const QString& known : names)
        if (known == name) {
            found = true;
            return known;
        }
    found = false;
    static const QString none;
    return none;
}

bool isNameCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'-';
}

// Looking for a to z is enough, since splitLine() lets only ASCII letters, digits and "-" through.
// A name already in upper case can share the table's string; "summary" takes the slower path and
// gets a string of its own.
QString upperName(QStringView name)
{
    bool upper = true;
    for (QChar c : name)
        if (c.unicode() >= u'a' && c.unicode() <= u'z') {
            upper = false;
            break;
        }
    if (upper) {
        bool found = false;
        const QString& shared = sharedName(name, found);
        if (found)
            return shared;
        return name.toString();
    }
    return name.toString().toUpper();
}

// The kinds whose BEGIN shows that an open item was never ended. VALARM is not among them, so it
// nests inside the open VTODO. VJOURNAL and VFREEBUSY count although close() keeps neither: what
// follows them must not end up in the item before.
bool isTopLevelKind(QStringView name)
{
    return name == u"VTODO" || name == u"VEVENT" || name == u"VJOURNAL" || name == u"VFREEBUSY" ||
           name == u"VTIMEZONE";
}

// Splits one unfolded line into its name and the rest. False for a line with
// neither ":" nor ";", or whose name is not a name.
bool splitLine(QStringView line, QStringView& name, ICalProperty& property)
{
    // "DTSTART;TZID=Europe/Paris:20240301T093000" gives the name "DTSTART", the parameters
    // "TZID=Europe/Paris" and the value "20240301T093000". The name stays a view into line and
    // property.name is left unset; the caller fills it in for lines it keeps.
    qsizetype sep = 0;
    const qsizetype size = line.size();
    while (sep < size && line[sep] != u':' && line[sep] != u';')
        ++sep;
    if (sep == size || sep == 0)
        return false;
    name = line.first(sep);
    for (QChar c : name)
        if (!isNameCharacter(c))
            return false;
    if (line[sep] == u':') {
        property.value = line.sliced(sep + 1).toString();
        return true;
    }
    // Parameters end at the first ":" outside double quotes.
    bool quoted = false;
    qsizetype colon = -1;
    for (qsizetype i = sep + 1; i < size; ++i) {
        const QChar c = line[i];
        if (c == u'"')
            quoted = !quoted;
        else if (c == u':' && !quoted) {
            colon = i;
            break;
        }
    }
    if (colon < 0) {
        const qsizetype anyColon = line.indexOf(u':', sep + 1);
        if (anyColon < 0) {
            // "DTSTART;20050101T120000", as older writers left it.
            property.value = line.sliced(sep + 1).toString();
            // Lets appendContentLine() put the ";" back, so that the line is written in the form
            // it was read.
            property.bareSemicolon = true;
            return true;
        }
        // An unbalanced quote: the first ":" ends the parameters after all.
        colon = anyColon;
    }
    property.parameters = line.sliced(sep + 1, colon - sep - 1).toString();
    property.value = line.sliced(colon + 1).toString();
    return true;
}

// With escapeBreaks set, each line break becomes the two characters "\n", CR LF counting as one
// break. Otherwise a break inside a value would end the content line, and the rest would be read
// as a line of its own.
void appendUtf8(QByteArray& out, QStringView text, bool escapeBreaks)
{
    const qsizetype n = text.size();
    const char16_t* s = reinterpret_cast<const char16_t*>(text.data());
    for (qsizetype i = 0; i < n; ++i) {
        char32_t u = s[i];
        if (u < 0x80) {
            if (escapeBreaks && (u == u'\r' || u == u'\n')) {
                if (u == u'\r' && i + 1 < n && s[i + 1] == u'\n')
                    ++i;
                out.append("\\n", 2);
                continue;
            }
            out.append(char(u));
            continue;
        }
        if (escapeBreaks && (u == 0x2028 || u == 0x2029)) {
            out.append("\\n", 2);
            continue;
        }
        // A surrogate pair is one character and has to be joined before encoding: D83D DE00
        // becomes U+1F600, written F0 9F 98 80. A half without its partner has no UTF-8 form and
        // is replaced by U+FFFD, which keeps the output valid.
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(s[i + 1])) {
            u = QChar::surrogateToUcs4(char16_t(u), s[i + 1]);
            ++i;
        } else if (QChar::isSurrogate(u)) {
            u = 0xFFFD;
        }
        if (u < 0x800) {
            out.append(char(0xC0 | (u >> 6)));
            out.append(char(0x80 | (u & 0x3F)));
        } else if (u < 0x10000) {
            out.append(char(0xE0 | (u >> 12)));
            out.append(char(0x80 | ((u >> 6) & 0x3F)));
            out.append(char(0x80 | (u & 0x3F)));
        } else {
            out.append(char(0xF0 | (u >> 18)));
            out.append(char(0x80 | ((u >> 12) & 0x3F)));
            out.append(char(0x80 | ((u >> 6) & 0x3F)));
            out.append(char(0x80 | (u & 0x3F)));
        }
    }
}

// Folds the line that starts at lineStart in out (and runs to its end):
// after at most 75 octets a CR LF and a space, and the space counts towards
// the next 75. A fold never falls inside a UTF-8 sequence. Ends the line.
void foldAndEnd(QByteArray& out, qsizetype lineStart)
{
    // Must run before anything else is appended, because everything from lineStart to the end of
    // out is taken as one line. The length is in octets, so accented letters count more than once.
    const qsizetype length = out.size() - lineStart;
    if (length <= ICalendarText::maxLineOctets) {
        out.append("\r\n", 2);
        return;
    }
    thread_local QByteArray line;
    line = out.sliced(lineStart);
    out.truncate(lineStart);
    out.reserve(out.size() + length + length / 30 + 8);
    const char* p = line.constData();
    qsizetype at = 0;
    // A line of 200 ASCII octets is cut into pieces of 75, 74 and 51: the second and third each
    // follow a space, and that space uses up one of their 75.
    qsizetype room = ICalendarText::maxLineOctets;
    while (at < length) {
        qsizetype take = std::min(room, length - at);
        // p[at + take] is the first octet of the next piece; the last piece ends with the line and
        // needs no test. A two-octet character in octets 75 and 76 shortens the first piece to 74.
        // take stays at least 1, so the loop advances.
        if (at + take < length)
            // Never split a UTF-8 sequence: back up to the start of the one
            // the cut would fall in.
            while (take > 1 && (static_cast<unsigned char>(p[at + take]) & 0xC0) == 0x80)
                --take;
        out.append(p + at, take);
        at += take;
        out.append("\r\n", 2);
        if (at < length) {
            out.append(' ');
            room = ICalendarText::maxLineOctets - 1;
        }
    }
}

} // namespace

// The byte-order marks are tested first, since they settle the encoding. Without one, UTF-8 is
// tried before Latin-1: Latin-1 gives a character for any byte and so cannot fail, which makes it
// usable only as the last choice.
QString ICalendarText::decode(const QByteArray& bytes)
{
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    if (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF)
        return QString::fromUtf8(bytes.constData() + 3, n - 3);
    if (n >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF))) {
        QStringDecoder decoder(b[0] == 0xFF ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        return decoder.decode(QByteArrayView(bytes).sliced(2));
    }
    // Stateless treats bytes as the whole input: a sequence cut off at the end counts as an error
    // instead of being held back for a later call.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // The error state can be asked for only now, because the conversion happens when the result of
    // decode() is turned into a QString.
    if (!utf8.hasError())
        return text;
    debugLine(u"calendar text is not UTF-8; read as Latin-1"_s);
    return QString::fromLatin1(bytes);
}

// Properties go to the innermost open component, the last in open. BEGIN:VCALENDAR empties the
// stack first, so a calendar can sit only at the bottom, and a to-do, event or time zone lies
// directly on it, or at the bottom itself when the text has no calendar.
ICalendarText::Contents ICalendarText::arrayFromVCALENDAR(QStringView text)
{
    Contents contents;
    struct Open {
        ICalComponent component;
        bool heldComponent = false; // a VCALENDAR that held a finished component
    };
    std::vector<Open> open;
    // The components skipped for being nested too deep, innermost last.
    std::vector<QString> skipped;
    bool toldTooDeep = false;

    // Moves the component out of the entry, which must not be used afterwards: close() has already
    // taken it off the stack, and dropAbove() does so next.
    const auto finishCalendar = [&](Open& calendar) {
        calendar.component.components.clear();
        contents.calendars.append(std::move(calendar.component));
    };
    // Closes the innermost open component and puts it where it belongs.
    const auto close = [&] {
        // Needs at least one open component. The entry is taken off before parent is looked up, so
        // that open.back() is then the component around it.
        Open done = std::move(open.back());
        open.pop_back();
        ICalComponent& c = done.component;
        Open* parent = open.empty() ? nullptr : &open.back();
        // Having no parent counts as calendar level, so a VTODO in a text without any VCALENDAR is
        // still kept.
        const bool atCalendarLevel = !parent || parent->component.name == u"VCALENDAR";
        if (c.name == u"VCALENDAR") {
            finishCalendar(done);
            return;
        }
        if (atCalendarLevel && (c.name == u"VTODO" || c.name == u"VEVENT" || c.name == u"VTIMEZONE")) {
            if (parent)
                parent->heldComponent = true;
            if (c.name == u"VTODO")
                contents.todos.append(std::move(c));
            else if (c.name == u"VEVENT")
                contents.events.append(std::move(c));
            else
                contents.timeZones.append(std::move(c));
            return;
        }
        if (parent && !atCalendarLevel) {
            parent->component.components.append(std::move(c));
            return;
        }
        // A component that is not kept still marks its calendar, which dropAbove() then saves even
        // if END:VCALENDAR never comes.
        if (parent)
            parent->heldComponent = true;
        debugLine(u"Begin: %1 (not kept)"_s.arg(c.name));
    };
    // Drops the open components above depth, which never ended.
    const auto dropAbove = [&](std::size_t depth) {
        // Works from the innermost outwards. In a text cut off in the middle of a to-do, that
        // to-do is lost, but the calendar's own properties survive if a component in it had ended;
        // items finished earlier are already in contents.
        while (open.size() > depth) {
            Open& unended = open.back();
            if (unended.component.name == u"VCALENDAR" && unended.heldComponent) {
                logLine(u"arrayFromVCALENDAR: VCALENDAR never ended"_s);
                finishCalendar(unended);
            } else {
                logLine(u"arrayFromVCALENDAR: %1 never ended; left out"_s.arg(unended.component.name));
            }
            open.pop_back();
        }
    };

    forEachUnfoldedLine(text, [&](QStringView line) {
        QStringView name;
        ICalProperty property;
        if (!splitLine(line, name, property)) {
            debugLine(u"arrayFromVCALENDAR: not a content line: %1"_s.arg(line.left(80)));
            return;
        }
        const bool begins = name.compare(u"BEGIN", Qt::CaseInsensitive) == 0;
        const bool ends = !begins && name.compare(u"END", Qt::CaseInsensitive) == 0;
        if (begins || ends) {
            const QString kind = property.value.trimmed().toUpper();
            // Inside a skipped component only BEGIN and END matter, to find where it stops. The
            // innermost skipped one is compared first, as an open component may have the same
            // name. An END that matches neither it nor an open component is ignored.
            if (!skipped.empty()) {
                if (begins) {
                    skipped.push_back(kind);
                    return;
                }
                if (skipped.back() == kind) {
                    skipped.pop_back();
                    return;
                }
                const bool namesAnOpenOne = std::any_of(open.cbegin(), open.cend(), [&kind](const Open& o) {
                    return o.component.name == kind;
                });
                if (!namesAnOpenOne)
                    return;
                // It ends something the skipped ones are inside of.
                skipped.clear();
            }
            if (ends) {
                // at ends up one past the innermost component of this kind. With VCALENDAR, VTODO
                // and VALARM open, END:VTODO gives 2: dropAbove(2) discards the unended alarm, and
                // close() then stores the to-do without it.
                std::size_t at = open.size();
                while (at > 0 && open[at - 1].component.name != kind)
                    --at;
                if (at == 0) {
                    logLine(u"arrayFromVCALENDAR: END:%1 without its BEGIN"_s.arg(kind));
                    return;
                }
                dropAbove(at);
                close();
                return;
            }
            if (kind.isEmpty()) {
                logLine(u"arrayFromVCALENDAR: BEGIN without a component name"_s);
                return;
            }
            // With 16 components open, the next BEGIN goes to skipped instead, so open never grows
            // past maxNesting. The log line appears once per text, however many are skipped.
            if (int(open.size()) >= maxNesting) {
                if (!toldTooDeep)
                    logLine(u"arrayFromVCALENDAR: components nested deeper than %1 are skipped"_s.arg(maxNesting));
                toldTooDeep = true;
                skipped.push_back(kind);
                return;
            }
            if (kind == u"VCALENDAR") {
                // A calendar inside another: the one before never ended.
                dropAbove(0);
            } else if (isTopLevelKind(kind)) {
                // An item cannot hold another item: the open one never ended.
                std::size_t at = 0;
                // Steps over the calendar at the bottom. With VCALENDAR, VTODO and VALARM open,
                // BEGIN:VTODO gives 1: the alarm and the unended to-do are dropped, and the new
                // one starts directly in the calendar.
                while (at < open.size() && open[at].component.name == u"VCALENDAR")
                    ++at;
                dropAbove(at);
            }
            open.push_back({ICalComponent{kind, {}, {}}, false});
            return;
        }
        // Without this, the properties of a skipped component would be added to the open component
        // around it.
        if (!skipped.empty())
            return;
        if (open.empty()) {
            logLine(u"arrayFromVCAL ? (%1):\r %2 - %3"_s.arg(line.left(80), name, property.value.left(80)));
            return;
        }
        // name is a view that may not outlive this call, so the property gets a string of its own
        // or the shared one.
        property.name = upperName(name);
        open.back().component.properties.append(std::move(property));
    });
    // Whatever is still open when the text ends was never ended.
    dropAbove(0);
    return contents;
}

// The components are only read, and null entries are passed over. Their order is kept as given, so
// the caller must put the time zones before the items that refer to them.
QByteArray ICalendarText::write(const Header& header, const QList<const ICalComponent*>& components)
{
    QByteArray out;
    out.reserve(512 + components.size() * 400);
    out.append("BEGIN:VCALENDAR\r\nCALSCALE:GREGORIAN\r\n");
    // The header texts are plain and are escaped here, because appendContentLine() deals with line
    // breaks but leaves "\", ";" and "," alone. The description "Home, work" is written as
    // "X-WR-CALDESC:Home\, work".
    appendContentLine(out, {u"X-WR-TIMEZONE"_s, {}, escapeText(header.timeZoneName), false});
    appendContentLine(out, {u"X-WR-CALDESC"_s, {}, escapeText(header.description), false});
    out.append("PRODID:-//Norvane//Tovana 2.2//EN\r\n");
    appendContentLine(out, {u"X-WR-CALNAME"_s, {}, escapeText(header.name), false});
    out.append("VERSION:2.0\r\n");
    for (const ICalComponent* component : components)
        if (component)
            appendComponent(out, *component);
    out.append("END:VCALENDAR\r\n");
    return out;
}

// Calls itself for nested components and writes a component's properties before them, so a
// property that stood after a nested component in the file moves ahead of it. start is taken anew
// for END, since each line is folded from its own beginning.
void ICalendarText::appendComponent(QByteArray& out, const ICalComponent& component)
{
    qsizetype start = out.size();
    out.append("BEGIN:");
    appendUtf8(out, component.name, true);
    foldAndEnd(out, start);
    for (const ICalProperty& property : component.properties)
        appendContentLine(out, property);
    for (const ICalComponent& nested : component.components)
        appendComponent(out, nested);
    start = out.size();
    out.append("END:");
    appendUtf8(out, component.name, true);
    foldAndEnd(out, start);
}

void ICalendarText::appendContentLine(QByteArray& out, const ICalProperty& property)
{
    const qsizetype start = out.size();
    appendUtf8(out, property.name, true);
    // Parameters are not written in this case; splitLine() leaves them empty when it sets the
    // flag.
    if (property.bareSemicolon) {
        out.append(';');
    } else {
        if (!property.parameters.isEmpty()) {
            out.append(';');
            appendUtf8(out, property.parameters, true);
        }
        out.append(':');
    }
    appendUtf8(out, property.value, true);
    foldAndEnd(out, start);
}

// For plain text only: a value that is already escaped would have its backslashes doubled.
// unescapeText() undoes the result, except that each kind of line break comes back as LF.
QString ICalendarText::escapeText(QStringView text)
{
    QString out;
    out.reserve(text.size() + 8);
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        switch (c.unicode()) {
        case u'\\':
            out.append(u"\\\\");
            break;
        case u';':
            out.append(u"\\;");
            break;
        case u',':
            out.append(u"\\,");
            break;
        case u'\r':
            if (i + 1 < n && text[i + 1] == u'\n')
                ++i;
            out.append(u"\\n");
            break;
        case u'\n':
        case 0x2028:
        case 0x2029:
            out.append(u"\\n");
            break;
        default:
            out.append(c);
        }
    }
    return out;
}

QString ICalendarText::unescapeText(QStringView value)
{
    if (!value.contains(u'\\'))
        return value.toString();
    QString out;
    out.reserve(value.size());
    const qsizetype n = value.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = value[i];
        // A backslash at the very end has nothing to escape and is kept.
        if (c != u'\\' || i + 1 == n) {
            out.append(c);
            continue;
        }
        // Both characters are consumed together, so an escaped backslash followed by "n" gives a
        // backslash and the letter "n", not a line break. Replacing the escapes one kind after
        // another would get this wrong.
        const QChar next = value[++i];
        switch (next.unicode()) {
        case u'n':
        case u'N':
            out.append(u'\n');
            break;
        case u'\\':
        case u';':
        case u',':
            out.append(next);
            break;
        default:
            // Not an escape this format knows: kept as it stands.
            out.append(c);
            out.append(next);
        }
    }
    return out;
}

// The first parameter of that name wins. "TZID=" gives an empty string, which differs from the
// nothing returned when the parameter is absent.
std::optional<QString> ICalendarText::parameterValue(QStringView parameters, QStringView name)
{
    qsizetype at = 0;
    const qsizetype n = parameters.size();
    while (at < n) {
        // One parameter runs to the next ";" outside double quotes.
        qsizetype end = at;
        bool quoted = false;
        while (end < n && (quoted || parameters[end] != u';')) {
            if (parameters[end] == u'"')
                quoted = !quoted;
            ++end;
        }
        const QStringView one = parameters.sliced(at, end - at);
        const qsizetype equals = one.indexOf(u'=');
        if (equals > 0 && one.first(equals).trimmed().compare(name, Qt::CaseInsensitive) == 0) {
            QStringView value = one.sliced(equals + 1);
            // Only a pair of quotes around the whole value is removed; a lone quote stays part of
            // it.
            if (value.size() >= 2 && value.front() == u'"' && value.back() == u'"')
                value = value.sliced(1, value.size() - 2);
            return value.toString();
        }
        at = end + 1;
    }
    return std::nullopt;
}

// Both results are views into text and are valid only as long as it is. "VALUE=DATE:20240301"
// gives "VALUE=DATE" and "20240301"; "20240301T093000" has no "=" and is all value.
void ICalendarText::splitValueWithParameters(QStringView text, QStringView& parameters, QStringView& value)
{
    parameters = {};
    value = text;
    const qsizetype equals = text.indexOf(u'=');
    if (equals <= 0)
        return;
    // Tells parameters from a value that merely contains "=": in "10:30 x=1" the text before "="
    // holds a colon and a space, so the whole text stays the value.
    for (QChar c : text.first(equals))
        if (!isNameCharacter(c))
            return;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'"')
            quoted = !quoted;
        else if (c == u':' && !quoted) {
            // A colon inside quotes does not split: TZID="A:B":20240301 gives the parameters
            // TZID="A:B" and the value 20240301. Later colons belong to the value.
            parameters = text.first(i);
            value = text.sliced(i + 1);
            return;
        }
    }
    // Parameters and no value: nothing to read.
    parameters = text;
    value = {};
}
