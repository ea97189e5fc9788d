#pragma once

#include "core/Result.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace tovana {

// One named settings domain ("com.norvane.Tovana2", the menu-bar server's own
// domain, "loginwindow", ...), stored as an XML property list at
// Paths::userPreferences() + "/<name>.plist".
//
// Several processes share a domain: the main application writes most keys,
// the plug-ins and helper programs read them and write a few. So:
//  - setValue() and remove() are seen at once in this process, and remembered
//    as this process's own pending changes;
//  - synchronise() takes the file lock, re-reads the file, applies only this
//    process's pending changes and removals on top of what is there, writes the
//    result atomically and releases the lock. Keys written by another process
//    since the last synchronise are kept and become visible here. Without
//    pending changes it only re-reads;
//  - registered defaults answer reads of absent keys and are never written.
//
// Domains are reached by name through named(); there is one object per name in
// a process, owned by the process-wide registry and living until exit (or
// until forgetAllForTesting()). All use is on the main thread.
class SettingsDomain : public QObject {
    Q_OBJECT

public:
    // The domain of that name, created (and read from disk) on first use.
    // Names become file names and may come from other processes, so a name
    // that is empty or holds "/", ".." or a NUL is refused (and logged): its
    // domain works in memory only, reads no file and its synchronise() fails.
    static SettingsDomain& named(const QString& name);

    // The process's own domain: the main application's is the suite domain,
    // a plug-in's is the one of the server that hosts it. Until a name is set
    // (or after an empty one), the name comes from the application object:
    // "<organizationDomain reversed>.<applicationName>" ("norvane.com" and
    // "Tovana2" give "com.norvane.Tovana2"), or the application name alone,
    // or "tovana.unnamed"; the choice is logged once.
    static SettingsDomain& standard();
    static void setStandardDomainName(const QString& name);
    static QString standardDomainName();

    // Drops every domain object (pending changes are lost) so the next
    // named() reads afresh. For test fixtures that point the paths elsewhere.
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

    // See the class comment. Fails (and keeps the pending changes for the next
    // try) when the file cannot be locked, read or written.
    //
    // A file that does not parse (or whose top level is not a dictionary) is
    // logged and left alone by a plain re-read, which keeps the last good view.
    // Before it is replaced, it is copied to "<name>.plist.damaged-<yyyyMMdd-HHmmss>"
    // beside itself, and the replacement starts from the last good contents
    // this process saw, so a damaged file costs no keys this process knew.
    // An empty file is an empty domain.
    Status synchronise();

signals:
    // A key's visible value changed, through this process or a re-read.
    void changed(const QString& key);

private:
    explicit SettingsDomain(const QString& name);

    // Each returns the keys whose visible value changed; the caller emits.
    QStringList adoptFileValues(QVariantMap fileValues);
    Status reread(QStringList& changedKeys);
    Status writePending(QStringList& changedKeys);
    void emitChanged(const QStringList& keys);
    std::optional<QVariant> visibleIn(const QVariantMap& values, const QString& key) const;

    QString m_name;
    QString m_filePath;            // empty for a refused name: such a domain never touches a file
    QVariantMap m_values;          // what this process sees (file + own changes)
    QVariantMap m_fileValues;      // the file as last read or written (the last good one if it is damaged)
    QVariantMap m_defaults;
    QSet<QString> m_pendingSet;    // keys this process changed since the last sync
    QSet<QString> m_pendingRemove; // keys this process removed since the last sync
    QByteArray m_lastFileDigest;   // to skip re-parsing an unchanged file
    bool m_fileDamaged = false;    // the file behind m_lastFileDigest did not parse
};

} // namespace tovana
