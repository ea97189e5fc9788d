/*
 * Builds the list of people from the card files on disk. people() lists the files afresh on each
 * call, reuses the parsed people of a file that has not changed, and otherwise loads it through
 * StoredFile and hands the bytes to VCardReader. The cache is changed inside a const method
 * without a lock, so calls belong on one thread.
 */
#include "contacts/VCardFolderAddressBook.h"

#include "contacts/VCardReader.h"
#include "log/Log.h"
#include "paths/Paths.h"
#include "settings/SettingsDomain.h"
#include "storage/StoredFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

using namespace Qt::StringLiterals;

namespace tovana {

namespace {

Q_LOGGING_CATEGORY(lcContacts, "tovana.contacts")

bool isCardFile(const QString& name)
{
    return name.endsWith(u".vcf"_s, Qt::CaseInsensitive) || name.endsWith(u".vcard"_s, Qt::CaseInsensitive);
}

} // namespace

QString VCardFolderAddressBook::defaultFolder()
{
    return Paths::dataHome() + u"/contacts"_s;
}

QString VCardFolderAddressBook::folderFromSettings(const SettingsDomain& settings)
{
    // A value of blanks alone is empty after the trim and falls back to the default folder too.
    const QString stored = settings.string(folderKey).value_or(QString()).trimmed();
    return stored.isEmpty() ? defaultFolder() : Paths::expandTilde(stored);
}

VCardFolderAddressBook::VCardFolderAddressBook(QString folder) : m_folder(std::move(folder)) {}

QStringList VCardFolderAddressBook::cardFiles() const
{
    QStringList files;
    const QDir top(m_folder);
    if (!top.exists()) {
        debugLine(lcContacts(), u"No address book folder at %1"_s.arg(m_folder));
        return files;
    }
    // Entries are listed, not opened: a FIFO or device among them is refused
    // later by the reader without blocking.
    const QDir::Filters filter = QDir::Files | QDir::System;
    for (const QString& name : top.entryList(filter, QDir::Name))
        if (isCardFile(name))
            files << top.filePath(name);
    for (const QString& sub : top.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QDir collection(top.filePath(sub));
        for (const QString& name : collection.entryList(filter, QDir::Name))
            if (isCardFile(name))
                files << collection.filePath(name);
    }
    return files;
}

QList<Person> VCardFolderAddressBook::people() const
{
    QList<Person> everyone;
    QSet<QString> seen;
    for (const QString& path : cardFiles()) {
        seen.insert(path);
        // Time and size are taken before the read, so a file rewritten after this point differs
        // from its cache entry and is read again on the next call.
        const QFileInfo info(path);
        const QDateTime modified = info.lastModified();
        const qint64 size = info.size();
        auto cached = m_files.find(path);
        if (cached == m_files.end() || cached->modified != modified || cached->size != size) {
            CachedFile file{modified, size, {}};
            const StoredFile::Read read = StoredFile::read(path, maxFileBytes);
            // A file deleted between the listing and the read is Missing, which is not worth a log
            // line.
            if (read.state != StoredFile::State::Good && read.state != StoredFile::State::Missing)
                logLine(lcContacts(), u"Cards not read: %1"_s.arg(read.reason));
            if (read.state == StoredFile::State::Good) {
                VCardReader::Outcome cards = VCardReader::read(read.bytes);
                for (const QString& problem : std::as_const(cards.problems))
                    logLine(lcContacts(), u"%1: %2"_s.arg(path, problem));
                file.people = std::move(cards.people);
            }
            // Stored even when the read failed, then with no people, so a bad file is not read and
            // logged again on every call.
            cached = m_files.insert(path, std::move(file));
        }
        everyone << cached->people;
    }
    m_files.removeIf([&seen](const auto& entry) { return !seen.contains(entry.key()); });
    return everyone;
}

} // namespace tovana
