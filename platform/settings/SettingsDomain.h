#pragma once

#include "core/Result.h"
#include "storage/StoredFile.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

class QTimer;

namespace tovana {

class SettingsStore;

// One named settings domain ("com.norvane.Tovana2", the menu-bar server's own
// domain, "loginwindow", ...), stored as an XML property list at
// "<preferences folder>/<name>.plist" (Paths::userPreferences() in every
// deliverable) and kept through StoredFile.
//
// Several processes share a domain: the main application writes most keys,
// the plug-ins and helper programs read them and write a few. So:
//  - setValue() and remove() are seen at once in this process, and remembered
//    as this process's own pending changes;
//  - synchronise() takes the file lock, re-reads the file when another
//    process changed it, applies only this process's pending changes and
//    removals on top of what is there, writes the result atomically and
//    releases the lock. Keys written by another process since the last
//    synchronise are kept and become visible here. Without pending changes it
//    only re-reads;
//  - whether another process changed the file is told by its FileStamp
//    (device, inode, size and times to the nanosecond), so an unchanged file
//    costs one stat() and is neither read nor parsed again; under the lock,
//    before writing, the file's bytes are compared with the last ones seen
//    as well, so no write ever starts from a stale view;
//  - registered defaults answer reads of absent keys and are never written.
//
// Domains belong to a SettingsStore (one object per name there, living as
// long as the store). Code that is not handed a store or a domain yet
// reaches the process's store through named() and standard(). All use is on
// the thread that made the store (the main thread).
class SettingsDomain : public QObject {
    Q_OBJECT

public:
    ~SettingsDomain() override;

    // SettingsStore::process().domain(name).
    static SettingsDomain& named(const QString& name);

    // SettingsStore::process().standard(), and its name.
    static SettingsDomain& standard();
    static void setStandardDomainName(const QString& name);
    static QString standardDomainName();

    // Drops every domain object of the process's store (pending changes are
    // lost) so the next named() reads afresh. For test fixtures that point
    // the paths elsewhere.
    static void forgetAllForTesting();

    QString name() const { return m_name; }
    // Fixed when the domain is created; empty for a refused name.
    QString filePath() const;

    // The stored value, else the registered default, else std::nullopt.
    std::optional<QVariant> value(const QString& key) const;
    bool contains(const QString& key) const { return value(key).has_value(); }

    // Typed reads: std::nullopt when the key is absent or holds another type
    // (a boolean is not an integer and an integer is not a boolean; real()
    // accepts integers).
    std::optional<QString> string(const QString& key) const;
    std::optional<qint64> integer(const QString& key) const;
    std::optional<double> real(const QString& key) const;
    std::optional<bool> boolean(const QString& key) const;
    std::optional<QVariantMap> dictionary(const QString& key) const;
    std::optional<QVariantList> array(const QString& key) const;

    // Keys with stored values (defaults not included).
    QStringList keys() const;
    // Stored values merged over the registered defaults.
    QVariantMap dictionaryRepresentation() const;

    // A value that is not a property list is refused and logged.
    void setValue(const QString& key, const QVariant& value);
    void remove(const QString& key);

    // Defaults for absent keys; later registrations override earlier ones.
    void registerDefaults(const QVariantMap& defaults);

    // Removes every stored key of this domain (a pending removal each, so the
    // next synchronise() removes them from the file too).
    void reset();

    // See the class comment. Never waits for the file lock: when another
    // process holds it, this fails at once with the pending changes kept, and
    // tries again by itself from the event loop (a few times a second at
    // first, then once a second) until they are written. Fails too (and
    // keeps the pending changes for the next try) when the file cannot be
    // read or written; a file that is not a regular file, or cannot be read,
    // is never written over.
    //
    // A file that does not parse (or whose top level is not a dictionary) is
    // logged and left alone by a plain re-read, which keeps the last good view.
    // Before it is replaced, it is copied to "<name>.plist.damaged-<yyyyMMdd-HHmmss>"
    // beside itself (in the store clock's local time), and the replacement
    // starts from the last good contents this process saw, so a damaged file
    // costs no keys this process knew. An empty file is an empty domain.
    Status synchronise();

    // synchronise(), but waits up to two seconds for another process to
    // release the lock. For programs without windows (tools, helpers) and
    // worker threads: on the GUI thread it refuses at once (logged), with
    // the pending changes kept and nothing read or written.
    Status synchroniseBlocking();

    // Re-reads the file when its stamp says another process changed it, and
    // writes nothing: what readers call before they read a key. Fails only
    // when the file cannot be read.
    Status refresh();

    // Why the file as last looked at could not be used (it is damaged, is not
    // a regular file or cannot be read), or nothing when it could.
    std::optional<QString> fileProblem() const;

signals:
    // A key's visible value changed, through this process or a re-read.
    void changed(const QString& key);

private:
    friend class SettingsStore;
    SettingsDomain(const QString& name, const SettingsStore& store);

    enum class LockWait { None, Bounded };

    // Each returns the keys whose visible value changed; the caller emits.
    QStringList adoptFileValues(QVariantMap fileValues);
    Status reread(QStringList& changedKeys);
    Status writePending(QStringList& changedKeys, LockWait wait);
    Status synchroniseWith(LockWait wait);
    void retryLater();
    void emitChanged(const QStringList& keys);
    // The value this process sees stored (the file's, under its own changes).
    std::optional<QVariant> stored(const QString& key) const;
    std::optional<QVariant> defaultOf(const QString& key) const;

    QString m_name;
    const SettingsStore& m_store;
    QString m_filePath;            // empty for a refused name: such a domain never touches a file
    // What this process sees is the file's values with its own changes laid
    // over them; a key is in at most one of the two sets of changes.
    QVariantMap m_fileValues;      // the file as last read or written (the last good one if it is damaged)
    QVariantMap m_pending;         // keys this process set since the last sync, with their values
    QSet<QString> m_pendingRemove; // keys this process removed since the last sync
    QVariantMap m_defaults;

    // The file as last looked at: its stamp (none: there was no file, or it
    // could not be read), its bytes (what m_fileValues came from) and what
    // was wrong with it.
    bool m_looked = false;
    std::optional<FileStamp> m_fileStamp;
    QByteArray m_fileBytes;
    bool m_fileDamaged = false;
    std::optional<QString> m_fileProblem;

    QTimer* m_retry = nullptr;     // armed while a write waits for another process's lock
    int m_retries = 0;
};

} // namespace tovana
