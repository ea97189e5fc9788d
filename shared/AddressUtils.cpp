/*
 * Starts local programs in place of applications and settings panes known by historic keys, and
 * finds and sorts rows of address data. Both launchers take the same path: look the key up in a
 * fixed table, pick the first installed candidate, and hand its full path and arguments to
 * DesktopServices. The sorting half settles the column and the comparison mode once for the whole
 * list, then compares rows pair by pair.
 */
#include "AddressUtils.h"

#include "AddressMultiValue.h"
#include "desktop/DesktopServices.h"
#include "SharedLog.h"
#include "plist/PropertyList.h"

#include <QStandardPaths>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

struct Program {
    const char16_t* name;
    QStringList arguments;
};

struct Counterpart {
    const char16_t* key;
    QList<Program> programs; // tried in order; the first installed one is started
};

// The programs that do here what the named applications did on the suite's
// original desktop.
const QList<Counterpart>& creatorPrograms()
{
    static const QList<Counterpart> table{
        {u"Snvt", {{u"snipvault", {}}}},
        // iCal: the desktops' calendars, then the calendar of a mail program.
        {u"wrbt",
         {{u"gnome-calendar", {}},
          {u"korganizer", {}},
          {u"merkuro-calendar", {}},
          {u"evolution", {u"--component=calendar"_s}}}},
        // Entourage, mail and calendar in one: the mail programs.
        {u"OPIM",
         {{u"evolution", {u"--component=mail"_s}},
          {u"thunderbird", {}},
          {u"kontact", {}},
          {u"kmail", {}},
          {u"geary", {}}}},
    };
    return table;
}

// The desktop settings pages standing in for system preference panes. GNOME
// first, then Plasma 6 and Plasma 5.
const QList<Counterpart>& panePrograms()
{
    static const QList<Counterpart> table{
        {u"DateAndTime.prefPane",
         {{u"gnome-control-center", {u"datetime"_s}},
          {u"systemsettings", {u"kcm_clock"_s}},
          {u"systemsettings5", {u"clock"_s}}}},
    };
    return table;
}

// Keys match exactly, case included. The result points into the table, which stays valid after the
// call because both tables are function-local statics.
const Counterpart* counterpartFor(const QList<Counterpart>& table, const QString& key)
{
    for (const Counterpart& entry : table) {
        if (key == QStringView(entry.key))
            return &entry;
    }
    return nullptr;
}

// The first program of the entry that PATH holds, with its full path.
std::optional<Program> installedProgram(const Counterpart& entry, QString* path)
{
    for (const Program& program : entry.programs) {
        const QString found = QStandardPaths::findExecutable(QString::fromUtf16(program.name));
        // Searches PATH and gives an empty string when nothing is found, so *path is written only
        // on success. With thunderbird and kmail installed but not evolution, "OPIM" yields
        // thunderbird.
        if (!found.isEmpty()) {
            *path = found;
            return program;
        }
    }
    return std::nullopt;
}

// The column number as the historic tables wrote it: a leading integer,
// anything else reads as 0.
int columnNumber(const QString& text)
{
    const QString trimmed = text.trimmed();
    qsizetype end = 0;
    if (end < trimmed.size() && (trimmed[end] == u'-' || trimmed[end] == u'+'))
        ++end;
    // QChar::isDigit() also accepts digits of other scripts; the 0x80 bound keeps the scan to
    // ASCII 0-9.
    while (end < trimmed.size() && trimmed[end].isDigit() && trimmed[end].unicode() < 0x80)
        ++end;
    bool ok = false;
    // " 12abc" gives 12 and "-3" gives -3. No digits, a lone sign or a number too large for int
    // makes toInt() fail, which yields 0, the first column.
    const int number = trimmed.left(end).toInt(&ok);
    return ok ? number : 0;
}

const QVariant* cellOf(const QVariantList& row, int column)
{
    // Rows may differ in length: a negative or too large column gives null, not an error. The
    // pointer refers into the row and lasts only as long as the row stays unchanged.
    return column >= 0 && column < row.size() ? &row.at(column) : nullptr;
}

QString nameOf(const QVariant& value)
{
    return QString::fromLatin1(value.metaType().name() ? value.metaType().name() : "invalid");
}

} // namespace

// Fails with a different message for an unknown creator and for one with nothing installed;
// otherwise the result is whatever startProgram() reports.
tovana::Status MyLaunchApplicationByCreator(const QString& creator, tovana::DesktopServices& desktop)
{
    const Counterpart* entry = counterpartFor(creatorPrograms(), creator);
    if (!entry)
        return tovana::Status::failure(u"no application is known by the creator \"%1\""_s.arg(creator));
    QString path;
    const std::optional<Program> program = installedProgram(*entry, &path);
    if (!program)
        return tovana::Status::failure(u"no application of the creator \"%1\" is installed"_s.arg(creator));
    return desktop.startProgram(path, program->arguments);
}

// Returns nothing to the caller: each failure, including one from startProgram(), ends up only in
// the log.
void TovanaOpenPreferencesPanel(const QString& paneName, tovana::DesktopServices& desktop)
{
    // Longer than a file name can be: no such pane anywhere.
    if (paneName.size() > 255) {
        tovana::logLine(lcShared(), u"TovanaOpenPreferencesPanel: pane name too long"_s);
        return;
    }
    const Counterpart* entry = counterpartFor(panePrograms(), paneName);
    if (!entry) {
        tovana::logLine(lcShared(), u"TovanaOpenPreferencesPanel: no settings page here for %1"_s.arg(paneName));
        return;
    }
    QString path;
    const std::optional<Program> program = installedProgram(*entry, &path);
    if (!program) {
        tovana::logLine(lcShared(),
                        u"TovanaOpenPreferencesPanel: no settings program installed for %1"_s.arg(paneName));
        return;
    }
    if (const tovana::Status started = desktop.startProgram(path, program->arguments); !started)
        tovana::logLine(lcShared(), u"TovanaOpenPreferencesPanel: %1"_s.arg(started.error()));
}

// Labels may repeat, so the lowest index wins. index may be null when only presence matters, and
// is left untouched when nothing matches.
bool FindFirstMatch(const AddressMultiValue& values, const QString& label, qsizetype* index)
{
    for (qsizetype i = 0; i < values.count(); ++i) {
        if (values.labelAt(i) == label) {
            if (index)
                *index = i;
            return true;
        }
    }
    return false;
}

std::weak_ordering ORDER_BY_CONTEXT2(const QVariantList& left, const QVariantList& right,
                                     const RowSortContext& context)
{
    if (context.column.isEmpty())
        return std::weak_ordering::equivalent;
    const int column = columnNumber(context.column);
    // Descending order swaps the operands instead of negating the result, so equal rows still
    // compare as equivalent.
    const QVariantList& firstRow = context.descending ? right : left;
    const QVariantList& secondRow = context.descending ? left : right;
    const QVariant* first = cellOf(firstRow, column);
    const QVariant* second = cellOf(secondRow, column);

    if (first && second && first->typeId() != second->typeId())
        tovana::debugLine(lcShared(), u"first %1 != second %2"_s.arg(nameOf(*first), nameOf(*second)));
    const std::weak_ordering order = compareCells(first, second, context.numbersAsText);
    if (tovana::debugEnabled()) {
        const int shown = order < 0 ? -1 : (order > 0 ? 1 : 0);
        // The last two values go in through one arg() call, so a cell whose text contains "%3" is
        // not itself taken for a placeholder.
        tovana::debugLine(lcShared(), u"order: %1, f %2, s %3"_s.arg(shown, 2)
                              .arg(first ? first->toString() : u"(none)"_s, second ? second->toString() : u"(none)"_s));
    }
    return order;
}

// Takes the context by value because it overwrites numbersAsText, whatever the caller had set
// there.
void sortRowsByContext(QList<QVariantList>& rows, RowSortContext context)
{
    if (context.column.isEmpty())
        return;
    const int column = columnNumber(context.column);
    // These pointers refer into rows, so they must be used before the sort starts moving rows
    // about.
    QList<const QVariant*> cells;
    cells.reserve(rows.size());
    for (const QVariantList& row : rows)
        cells.append(cellOf(row, column));
    // Decided from the whole column before sorting, so every comparison uses the same mode.
    // Switching between pairs could break the consistent ordering std::stable_sort requires: 9
    // comes before 10 as numbers, but "10" before "9" as text.
    context.numbersAsText = mixesNumbersAndOthers(cells);
    // Stable, so rows with equivalent cells keep their previous order, in descending sorts as
    // well.
    std::stable_sort(rows.begin(), rows.end(), [&context](const QVariantList& left, const QVariantList& right) {
        return ORDER_BY_CONTEXT2(left, right, context) < 0;
    });
}
