/*
 * Loads, saves and interprets lists of short texts stored as property-list arrays. Loading tries
 * the user's, the machine's and the default copy in turn, and the text loaders then reduce the
 * entries to strings. Saving first examines the file already in place, because its state decides
 * how it may be replaced. The duration helpers at the end turn one entry into seconds and seconds
 * into a title.
 */
#include "WarnMeLists.h"

#include "SharedLog.h"
#include "kelPaths.h"

#include "plist/PropertyList.h"
#include "storage/StoredFile.h"
#include "text/FormatText.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Lists of a few dozen short texts; anything near this is not one.
constexpr qsizetype maxListBytes = 1024 * 1024;

QString fileNameOf(const QString& listName) { return listName + u".plist"_s; }

// The copy at path as the array holds it; nothing (with the reason) when it
// is missing or no array.
tovana::Result<QVariantList> readList(const QString& path)
{
    // Callers without a default pass an empty path, which gets its own reason in the log.
    if (path.isEmpty())
        return tovana::Result<QVariantList>::failure(u"no default copy"_s);
    tovana::PropertyList::Limits limits;
    limits.maxBytes = maxListBytes;
    const tovana::Result<QVariant> read = tovana::PropertyList::readFile(path, limits);
    if (!read)
        return tovana::Result<QVariantList>::failure(read.error());
    if (read->typeId() != QMetaType::QVariantList)
        return tovana::Result<QVariantList>::failure(u"%1 is not an array"_s.arg(path));
    return read->toList();
}

// The texts of a list: a number entry as its decimal text; entries of other
// kinds are left out.
QStringList textsOf(const QVariantList& entries)
{
    QStringList texts;
    texts.reserve(std::max<qsizetype>(entries.size(), 20));
    for (const QVariant& entry : entries) {
        if (entry.typeId() == QMetaType::QString)
            texts << entry.toString();
        else if (tovana::PropertyList::isIntegerType(entry.typeId()))
            texts << QString::number(entry.toLongLong());
    }
    return texts;
}

} // namespace

QString warnMeUserCopyPath(const QString& listName)
{
    return QDir(kelPaths::userSupportFolder()).filePath(fileNameOf(listName));
}

QString warnMeMachineCopyPath(const QString& listName)
{
    return QDir(kelPaths::machineListFolder()).filePath(fileNameOf(listName));
}

std::optional<QVariantList> loadWarnMeList(const QString& listName, const QString& defaultPath)
{
    // The order of this table is the precedence. The user's and the machine's copies are optional,
    // so their absence is passed over silently, while a default that is missing is logged as a
    // failure.
    const struct {
        QString path;
        bool onlyWhenThere;
        const char16_t* failure;
    } copies[] = {
        {warnMeUserCopyPath(listName), true, u"no user custom data loaded for %1"},
        {warnMeMachineCopyPath(listName), true, u"no global custom data loaded for system  %1"},
        {defaultPath, false, u"no default data loaded for %1"},
    };
    for (const auto& copy : copies) {
        if (copy.onlyWhenThere && !tovana::StoredFile::isRegularFile(copy.path))
            continue;
        const tovana::Result<QVariantList> entries = readList(copy.path);
        // Success means an array was read, not that it has entries: an empty user's list ends the
        // search and hides the other copies.
        if (entries)
            return *entries;
        // The list name is filled in before the error is appended, so a "%1" inside the error text
        // is not taken for a placeholder.
        tovana::logLine(lcShared(), QString::fromUtf16(copy.failure).arg(listName) + u": "_s + entries.error());
    }
    tovana::logLine(lcShared(), u"no data loaded for %1"_s.arg(listName));
    return std::nullopt;
}

QStringList loadWarnMeTitles(const QString& listName, const QString& defaultPath)
{
    return textsOf(loadWarnMeList(listName, defaultPath).value_or(QVariantList()));
}

QStringList loadWarnMeDefaults(const QString& listName, const QString& defaultPath)
{
    const tovana::Result<QVariantList> entries = readList(defaultPath);
    if (entries)
        return textsOf(*entries);
    tovana::logLine(lcShared(), u"no default data loaded for %1: "_s.arg(listName) + entries.error());
    return {};
}

bool hasCustomWarnMeFile(const QString& listName)
{
    // Presence alone counts here. The answer can be true while loadWarnMeList passes over the same
    // file as unreadable and returns the default.
    return tovana::StoredFile::isRegularFile(warnMeUserCopyPath(listName))
        || tovana::StoredFile::isRegularFile(warnMeMachineCopyPath(listName));
}

tovana::Status writeWarnMeList(const QStringList& entries, const QString& path, const tovana::Clock& clock)
{
    // Converting first means that entries which cannot be written fail before the file is looked
    // at or changed.
    const tovana::Result<QByteArray> xml = tovana::PropertyList::toXml(QVariant(entries));
    if (!xml)
        return tovana::Status::failure(xml.error());
    // What is there now decides: an array or nothing is replaced, anything
    // else is kept aside first, and what cannot be read stays.
    tovana::StoredFile::State current = tovana::StoredFile::State::Missing;
    if (QFileInfo::exists(path)) {
        tovana::PropertyList::Limits limits;
        limits.maxBytes = maxListBytes;
        const tovana::StoredFile::Read read = tovana::StoredFile::read(path, maxListBytes);
        current = read.state;
        // Only bytes that were read in full are parsed. Any other state from the read goes on
        // unchanged, so an unreadable file is not mistaken for a damaged one.
        if (read.state == tovana::StoredFile::State::Good) {
            const tovana::Result<QVariant> parsed = tovana::PropertyList::parse(read.bytes, limits);
            if (!parsed || parsed->typeId() != QMetaType::QVariantList)
                current = tovana::StoredFile::State::Damaged;
        }
    }
    const auto written = tovana::StoredFile::replaceAfterRead(path, *xml, current, clock);
    if (!written)
        return tovana::Status::failure(written.error());
    if (!written->damagedCopy.isEmpty())
        tovana::logLine(lcShared(), u"The damaged %1 is kept as %2"_s.arg(path, written->damagedCopy));
    return {};
}

int warnMeSeconds(const QVariant& entry)
{
    if (entry.typeId() == QMetaType::QString) {
        // The pattern is built once, at the first call. "300 s" gives 300 and " +5" gives 5, while
        // the separator "-" has no digits and gives 0.
        static const QRegularExpression leadingNumber(u"^\\s*([+-]?\\d+)"_s);
        const QRegularExpressionMatch match = leadingNumber.match(entry.toString());
        // A number too large for int makes toInt return 0.
        return match.hasMatch() ? match.captured(1).toInt() : 0;
    }
    return entry.toInt();
}

QString warnMeDurationTitle(int seconds, const WarnMeLookup& lookup)
{
    // An empty look-up is allowed, and testing it first avoids calling an empty std::function.
    const auto text = [&lookup](const QString& key, const QString& fallback) {
        return lookup ? lookup(key, fallback) : fallback;
    };
    // For 3725 seconds h is 1, m is (3725 % 3600) / 60 = 2 and r is 5, which gives "1 hours, 2
    // min. 5 sec".
    const int h = seconds / 3600;
    const int m = (seconds % 3600) / 60;
    const int r = seconds % 60;
    const auto fill = [](const QString& format, const QVariantList& arguments) {
        return tovana::fillFormat(format, arguments);
    };
    if (h != 0) {
        // The titles that combine a part with seconds are used as written; the others go through
        // the look-up.
        if (m != 0 && r != 0)
            return fill(u"%d hours, %d min. %d sec"_s, {h, m, r});
        if (m != 0)
            return fill(text(u"%d hours, %d min"_s, u"%d hours, %d min"_s), {h, m});
        if (r != 0)
            return fill(u"%d hours, %d sec"_s, {h, r});
        // The key and the fallback differ here: the strings table is asked for "%d hour", and
        // without an entry 7200 reads "2 hours".
        return fill(text(u"%d hour"_s, u"%d hours"_s), {h});
    }
    if (m != 0) {
        if (r != 0)
            return fill(u"%d min. %d sec"_s, {m, r});
        return fill(text(u"%d min"_s, u"%d min"_s), {m});
    }
    // Zero seconds also arrives here and reads "0 sec".
    return fill(text(u"%d sec"_s, u"%d sec"_s), {r});
}
