#pragma once

#include "contacts/AddressBook.h"

#include <QDateTime>
#include <QHash>
#include <QString>

namespace tovana {

class SettingsDomain;

// The address book kept as a folder of vCard files, the way KDE's personal
// contacts and the vdir tools keep it: "*.vcf" (or "*.vcard") files in the
// folder and in its sub-folders one level down (one per collection), each
// with one or several cards. Hidden entries are skipped.
//
// Files are read when asked and kept until they change (by modification time
// and size), so repeated questions cost one listing of the folder. Files are
// read in name order, folder by folder, which is the book's order. A file
// that is not a regular file, is larger than maxFileBytes or does not read is
// logged and skipped; the rest of the book still reads.
class VCardFolderAddressBook : public AddressBook {
public:
    static constexpr qint64 maxFileBytes = 16 * 1024 * 1024;

    // The settings key that names the folder (in the suite domain).
    static inline const QString folderKey = QStringLiteral("AddressBookFolder");

    // $XDG_DATA_HOME/contacts.
    static QString defaultFolder();

    // The folder named under folderKey in settings (a leading "~" expanded),
    // or defaultFolder() when the key is absent or empty.
    static QString folderFromSettings(const SettingsDomain& settings);

    explicit VCardFolderAddressBook(QString folder);

    QString folder() const { return m_folder; }

    QList<Person> people() const override;

private:
    struct CachedFile {
        QDateTime modified;
        qint64 size = -1;
        QList<Person> people;
    };

    QStringList cardFiles() const;

    QString m_folder;
    mutable QHash<QString, CachedFile> m_files;
};

} // namespace tovana
