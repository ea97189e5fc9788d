#pragma once

#include "core/Result.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <memory>

namespace tovana {

// A bundle: a deliverable laid out as a folder
//   <Name>.<ext>/Contents/Info.plist           (a property-list dictionary)
//   <Name>.<ext>/Contents/MacOS/<executable>   (or a plug-in's shared library)
//   <Name>.<ext>/Contents/Resources/...
// and the lookups code does in it: Info keys, resources by name and type, and
// localised strings.
//
// A Bundle is a cheap value; copies share one loaded bundle, including its
// cache of strings tables. Bundles are read-only once loaded. All functions are
// safe to call from any thread.
//
// The registry of known bundles (for withIdentifier()) and the search path are
// per module: each executable and each plug-in links its own copy of this
// library, so a plug-in sets its own search path.
//
// Resource names often come from settings, so every name, type, subfolder and
// table that would leave the bundle (an absolute path, a ".." component, a NUL)
// is refused: lookups then find nothing and a line is logged. Symbolic links
// inside the bundle are followed as they are.
class Bundle {
public:
    // An empty bundle: no path, no Info; every lookup finds nothing and
    // localizedString() returns the default or the key.
    Bundle() = default;

    // The bundle at path (a folder with a readable Contents/Info.plist whose
    // root is a dictionary). A missing Resources folder is fine. Loaded bundles
    // become known to withIdentifier(). Loading the same folder again returns
    // the bundle already loaded.
    static Result<Bundle> atPath(const QString& path);

    // The bundle of the running program: the bundle whose Contents/MacOS
    // folder holds the executable. When the program does not run from a
    // bundle, a stand-in whose bundlePath() and resourcePath() are the
    // executable's folder and whose Info is empty (isStandIn() is true); this is
    // logged once.
    static Bundle mainBundle();

    // The innermost bundle that contains file (a file anywhere below a
    // bundle's Contents folder, e.g. a plug-in's shared library in
    // Contents/MacOS). Fails when no folder above it is a bundle.
    static Result<Bundle> containing(const QString& filePath);

    // The bundle of the executable or shared library that holds address (code
    // or data of a loaded module).
    static Result<Bundle> containingAddress(const void* address);

    // The bundle of the module this library is linked into: for a plug-in, its
    // own bundle rather than the host's.
    static Result<Bundle> forThisModule();

    // A bundle whose CFBundleIdentifier is identifier (compared exactly). Looks
    // at the bundles known so far (the main bundle and those loaded by path),
    // then at the bundle folders directly inside each folder of searchPath(),
    // then inside the main bundle's Resources folder. The first match wins.
    static Result<Bundle> withIdentifier(const QString& identifier);

    // Folders that hold bundles (e.g. the build's bundles folder), searched by
    // withIdentifier() in this order. Empty until the program sets it.
    static void setSearchPath(const QStringList& folders);
    static QStringList searchPath();

    bool isValid() const { return d != nullptr; }
    // Whether this is mainBundle()'s stand-in for a program outside a bundle.
    bool isStandIn() const;

    // The bundle folder, absolute with symbolic links resolved.
    QString bundlePath() const;
    // "CFBundleIdentifier"; empty when Info has none.
    QString identifier() const;
    QVariantMap infoDictionary() const;
    // An invalid QVariant when Info has no such key.
    QVariant infoValue(const QString& key) const;
    // Contents/MacOS/<CFBundleExecutable> when that file exists, else empty.
    // For the stand-in main bundle, the running executable.
    QString executablePath() const;
    // Whether name, a CFBundleExecutable from an Info.plist anyone may have
    // written, is a plain file name that stays inside Contents/MacOS: not
    // empty, no "/" or NUL, neither "." nor "..".
    static bool isPlainExecutableName(const QString& name);
    // "NSPrincipalClass"; empty when Info has none.
    QString principalClass() const;
    // "CFBundleShortVersionString", or "CFBundleVersion" when there is none.
    QString version() const;
    // Contents/Resources (whether or not it exists).
    QString resourcePath() const;

    // The absolute path of the file or folder "<name>.<type>" ("<name>" when
    // type is empty; a leading '.' in type is ignored) in
    // Resources/<subfolder>, else in Resources/<lang>.lproj/<subfolder> for
    // the languages of localizations() in order. Empty when there is none or
    // the name is refused.
    QString pathForResource(const QString& name, const QString& type, const QString& subfolder = {}) const;

    // Every file or folder named "*.<type>" (everything when type is empty) in
    // the same folders, in that order, sorted by name within each folder; a
    // name found in an earlier folder hides the same name in a later one. The
    // .lproj folders themselves are only listed when type is "lproj".
    QStringList pathsForResources(const QString& type, const QString& subfolder = {}) const;

    // The text for key in the strings table "<table>.strings" ("Localizable"
    // when table is empty), read from the first of Resources/<lang>.lproj for
    // the user's preferred languages, Resources itself, then the .lproj
    // folders for "en", "English" and "Base". When the table has no such key:
    // defaultValue when it is not empty, else key. A table is read once per
    // bundle and language list; a damaged table is logged and counts as empty.
    QString localizedString(const QString& key, const QString& defaultValue = {}, const QString& table = {}) const;

    // The .lproj folder names (without ".lproj") tried for the user's
    // preferred languages (QLocale().uiLanguages(), so QLocale::setDefault()
    // changes them), most wanted first, then "en", "English", "Base".
    static QStringList localizations();

    struct Data; // opaque: what a loaded bundle holds

private:
    explicit Bundle(std::shared_ptr<const Data> data) : d(std::move(data)) {}

    std::shared_ptr<const Data> d;
};

} // namespace tovana
