#pragma once

#include <QString>

#include <map>
#include <memory>

namespace tovana {

class Clock;
class SettingsDomain;

// The settings domains of one preferences folder ("<folder>/<name>.plist"),
// one SettingsDomain object per name, owned by the store and living as long
// as it does. This is the settings service a deliverable hands to its parts:
// main() (or a plug-in's factory) makes one over Paths::userPreferences()
// with the process's clock, and everything that reads or writes settings
// takes the store or the domain it needs by reference. The clock stamps the
// copies of damaged domain files.
//
// A test makes its own over a temporary folder with a VirtualClock; nothing
// else is needed to fake it. Code that is not handed a store yet reaches the
// process's store through SettingsDomain::named() and standard(); see
// process().
//
// All use is on the thread that made the store (the main thread).
class SettingsStore {
public:
    SettingsStore(const QString& folder, const Clock& clock);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // The domain of that name, made (and read from disk) on first use. A
    // name that is empty or holds "/", ".." or a NUL is refused (and
    // logged): its domain works in memory only, reads no file and never
    // synchronises.
    SettingsDomain& domain(const QString& name);

    // The process's own domain: the main application's is the suite domain,
    // a plug-in's is the one of the server that hosts it. Until a name is set
    // (or after an empty one), the name comes from the application object:
    // "<organizationDomain reversed>.<applicationName>" ("norvane.com" and
    // "Tovana2" give "com.norvane.Tovana2"), or the application name alone,
    // or "tovana.unnamed"; the choice is logged once.
    SettingsDomain& standard();
    void setStandardName(const QString& name);
    QString standardName() const;

    // The folder the domain files are in.
    QString folder() const;
    // The clock that stamps the copies of damaged files.
    const Clock& clock() const;

    // Drops every domain object (pending changes are lost), so the next
    // domain() reads afresh.
    void forgetAll();

    // The store behind SettingsDomain::named() and standard(): the one
    // install() was given, else one made on first use that follows the
    // environment (each domain's folder is Paths::userPreferences() when the
    // domain is made, its clock the system clock), as tests and tools that
    // point XDG_CONFIG_HOME elsewhere expect.
    static SettingsStore& process();
    // Makes store the process's store until uninstall() (or the store's end).
    // For main() and plug-in factories, which make the store they hand in.
    static void install(SettingsStore& store);
    static void uninstall(SettingsStore& store);

private:
    struct FollowTheEnvironment {};
    explicit SettingsStore(FollowTheEnvironment);

    QString m_folder;
    const Clock* m_clock = nullptr; // null only in the store that follows the environment
    bool m_followsEnvironment = false;
    QString m_standardName;
    std::map<QString, std::unique_ptr<SettingsDomain>> m_domains;
};

} // namespace tovana
