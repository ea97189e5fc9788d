/*
 * Checks how bundles are opened, found and searched, and how strings tables are parsed. Bundles
 * come either from the prepared Fixture.app in the test data or from small ones written into
 * temporary folders; results are compared as canonical paths or relative to the fixture. The
 * default locale, the search path, the list of known bundles and the cached tables are shared by
 * the whole process. Scoped helpers put the first two back, while tests that write bundles use
 * fresh folders. The StringsTable tests at the end feed bytes straight to the parser without a
 * bundle.
 */
#include "bundle/Bundle.h"
#include "bundle/StringsTable.h"

#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>

using namespace Qt::StringLiterals;
using tovana::Bundle;
using tovana::StringsTable;

namespace {

// The macro has to expand to a string literal, because QStringLiteral builds its data at compile
// time.
const QString testData = QStringLiteral(TOVANA_BUNDLE_TESTDATA);

// The canonical form has symbolic links resolved, as tests compare it as plain text with the paths
// a bundle reports. If the fixture is missing, canonicalFilePath() gives an empty string.
QString fixturePath()
{
    return QFileInfo(testData + u"/Fixture.app"_s).canonicalFilePath();
}

// Loads the fixture afresh for each caller. A failure is recorded with EXPECT, since the fatal
// ASSERT macros work only in functions returning void, and the caller then gets an empty Bundle,
// on which lookups find nothing.
Bundle fixture()
{
    auto bundle = Bundle::atPath(fixturePath());
    EXPECT_TRUE(bundle.ok()) << bundle.error().toStdString();
    return bundle.valueOr(Bundle());
}

// Resource lookups follow the user's languages, so each test that depends on
// them says which it wants.
class ScopedDefaultLocale {
public:
    // m_previous is built before this body runs, and a default-constructed QLocale is the default
    // of that moment, so it holds the locale to restore.
    explicit ScopedDefaultLocale(const char* name) { QLocale::setDefault(QLocale(QString::fromLatin1(name))); }
    ~ScopedDefaultLocale() { QLocale::setDefault(m_previous); }
    ScopedDefaultLocale(const ScopedDefaultLocale&) = delete;
    ScopedDefaultLocale& operator=(const ScopedDefaultLocale&) = delete;

private:
    QLocale m_previous;
};

// Replaces the process-wide search path for one scope. The old list is read in the initializer,
// before the body overwrites it, and copying is disabled so that it is put back just once.
class ScopedSearchPath {
public:
    explicit ScopedSearchPath(const QStringList& folders) : m_previous(Bundle::searchPath())
    {
        Bundle::setSearchPath(folders);
    }
    ~ScopedSearchPath() { Bundle::setSearchPath(m_previous); }
    ScopedSearchPath(const ScopedSearchPath&) = delete;
    ScopedSearchPath& operator=(const ScopedSearchPath&) = delete;

private:
    QStringList m_previous;
};

// Creates missing parent folders first, so callers can name a file deep inside a bundle that does
// not exist yet. Truncating matters when a test rewrites a file with other content. A failed
// ASSERT leaves only this function; the calling test goes on. The file is flushed and closed when
// it goes out of scope, so it can be read as soon as the call returns.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

// Builds a property list whose values are all strings. Keys and values are pasted in without XML
// escaping, so they must not contain characters such as & or <. An empty list gives a valid, empty
// dictionary.
QByteArray infoPlist(const QList<std::pair<const char*, const char*>>& entries)
{
    QByteArray body;
    for (const auto& [key, value] : entries)
        body += "\t<key>" + QByteArray(key) + "</key>\n\t<string>" + QByteArray(value) + "</string>\n";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" + body
        + "</dict>\n</plist>\n";
}

// Makes <root>/<name> with the given Info.plist bytes and returns its path.
QString makeBundle(const QString& root, const QString& name, const QByteArray& info)
{
    const QString path = root + u'/' + name;
    writeFile(path + u"/Contents/Info.plist"_s, info);
    // Must come after the file is written, because canonicalFilePath() is empty for a path that
    // does not exist. It also resolves a temporary folder that is reached through a link.
    return QFileInfo(path).canonicalFilePath();
}

// An empty path stays empty, so that a resource not found compares equal to the empty "want" of a
// table row instead of becoming some relative path.
QString relativeToFixture(const QString& path)
{
    return path.isEmpty() ? QString() : QDir(fixturePath()).relativeFilePath(path);
}

} // namespace

TEST(Bundle, ReadsTheInfoOfABundleFoundByPath)
{
    const Bundle bundle = fixture();
    ASSERT_TRUE(bundle.isValid());
    EXPECT_FALSE(bundle.isStandIn());
    EXPECT_EQ(bundle.bundlePath(), fixturePath());
    EXPECT_EQ(bundle.identifier(), u"com.norvane.TovanaFixture"_s);
    EXPECT_EQ(bundle.principalClass(), u"FixtureController"_s);
    // The version differs from CFBundleVersion, which holds 201 here, so this shows that the build
    // version is not used while a better entry exists. The next test covers the fallback.
    EXPECT_EQ(bundle.version(), u"2.0.1"_s);
    EXPECT_EQ(bundle.infoValue(u"CFBundleVersion"_s), QVariant(u"201"_s));
    // The value keeps its type from the property list: a boolean, not the text "true".
    EXPECT_EQ(bundle.infoValue(u"LSUIElement"_s), QVariant(true));
    EXPECT_FALSE(bundle.infoValue(u"NoSuchKey"_s).isValid());
    EXPECT_EQ(bundle.infoDictionary().size(), 7);
    EXPECT_EQ(bundle.executablePath(), fixturePath() + u"/Contents/MacOS/Fixture"_s);
    EXPECT_EQ(bundle.resourcePath(), fixturePath() + u"/Contents/Resources"_s);
}

// Info.plist names an executable, Tool, but no such file is created, so the path must be empty
// rather than point at nothing. The identifier is left out of the list to show that a missing
// entry reads as an empty string and does not stop the bundle from loading.
TEST(Bundle, FallsBackToTheBuildVersionAndHasNoExecutableThatIsNotThere)
{
    QTemporaryDir root;
    const QString path = makeBundle(root.path(), u"Tool.app"_s,
                                    infoPlist({{"CFBundleVersion", "77"}, {"CFBundleExecutable", "Tool"}}));
    auto bundle = Bundle::atPath(path);
    ASSERT_TRUE(bundle.ok()) << bundle.error().toStdString();
    EXPECT_EQ(bundle->version(), u"77"_s);
    EXPECT_EQ(bundle->executablePath(), QString());
    EXPECT_EQ(bundle->identifier(), QString());
}

// Each row breaks one condition for a bundle: the path must name an existing folder, with an
// Info.plist that can be parsed and holds a dictionary. Every refusal must also carry an error
// text, which callers can show.
TEST(Bundle, RefusesFoldersThatAreNotBundles)
{
    QTemporaryDir root;
    const QString r = root.path();
    writeFile(r + u"/plain-file"_s, "not a folder");
    QDir().mkpath(r + u"/NoInfo.app/Contents/Resources"_s);
    makeBundle(r, u"Damaged.app"_s, "<?xml version=\"1.0\"?><plist><dict><key>CFBundleIdentifier</key>");
    // The length is given because the data starts with a zero byte; without it QByteArray would
    // stop there and this case would be the same as the empty file.
    makeBundle(r, u"Garbage.app"_s, QByteArray("\x00\xff\x13garbage", 10));
    makeBundle(r, u"Array.app"_s, "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>x</string></array></plist>");
    makeBundle(r, u"Empty.app"_s, QByteArray());

    const struct {
        const char* name;
        QString path;
    } cases[] = {
        {"empty path", QString()},
        {"missing folder", r + u"/Missing.app"_s},
        {"a file", r + u"/plain-file"_s},
        {"no Info.plist", r + u"/NoInfo.app"_s},
        {"damaged Info.plist", r + u"/Damaged.app"_s},
        {"binary garbage", r + u"/Garbage.app"_s},
        {"Info.plist holds an array", r + u"/Array.app"_s},
        {"empty Info.plist", r + u"/Empty.app"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto bundle = Bundle::atPath(c.path);
        EXPECT_FALSE(bundle.ok());
        EXPECT_FALSE(bundle.error().isEmpty());
    }
}

// Only Contents/Info.plist is written, so there is no folder to search. Lookups then come back
// empty, and a text falls back to its own key.
TEST(Bundle, ToleratesAMissingResourcesFolder)
{
    QTemporaryDir root;
    auto bundle = Bundle::atPath(makeBundle(root.path(), u"Bare.app"_s, infoPlist({{"CFBundleIdentifier", "bare"}})));
    ASSERT_TRUE(bundle.ok()) << bundle.error().toStdString();
    EXPECT_EQ(bundle->pathForResource(u"Anything"_s, u"plist"_s), QString());
    EXPECT_TRUE(bundle->pathsForResources(QString()).isEmpty());
    EXPECT_EQ(bundle->localizedString(u"Key"_s), u"Key"_s);
}

// The first folder holds a damaged bundle and one of two bundles with the same identifier; the
// second holds the other twin and a bundle found nowhere else. This lets one setup check the
// search order and that the search carries on past damage and into the next folder.
TEST(Bundle, FindsBundlesByIdentifierAmongLoadedOnesAndInTheSearchPath)
{
    QTemporaryDir first;
    QTemporaryDir second;
    makeBundle(first.path(), u"Menu.menu"_s, infoPlist({{"CFBundleIdentifier", "com.norvane.TestMenu"}}));
    makeBundle(first.path(), u"Broken.app"_s, "not a property list");
    const QString early = makeBundle(first.path(), u"Twin.app"_s, infoPlist({{"CFBundleIdentifier", "com.norvane.TestTwin"}}));
    makeBundle(second.path(), u"Twin.app"_s, infoPlist({{"CFBundleIdentifier", "com.norvane.TestTwin"}}));
    const QString app = makeBundle(second.path(), u"App.app"_s, infoPlist({{"CFBundleIdentifier", "com.norvane.TestApp"}}));

    // Declared after the temporary folders, so it is destroyed before them and the old search path
    // is back by the time they are deleted.
    ScopedSearchPath searchPath({first.path(), second.path()});

    // The fixture lies in neither search folder. Loading it here, even through a temporary object,
    // is what makes the lookup by identifier below succeed.
    ASSERT_TRUE(fixture().isValid());
    auto fixtureBundle = Bundle::withIdentifier(u"com.norvane.TovanaFixture"_s);
    ASSERT_TRUE(fixtureBundle.ok()) << "bundles loaded by path are known";
    EXPECT_EQ(fixtureBundle->bundlePath(), fixturePath());

    auto menu = Bundle::withIdentifier(u"com.norvane.TestMenu"_s);
    ASSERT_TRUE(menu.ok()) << menu.error().toStdString();
    EXPECT_EQ(menu->bundlePath(), QFileInfo(first.path() + u"/Menu.menu"_s).canonicalFilePath());

    auto twin = Bundle::withIdentifier(u"com.norvane.TestTwin"_s);
    ASSERT_TRUE(twin.ok());
    EXPECT_EQ(twin->bundlePath(), early) << "the search path is searched in order";

    auto inSecond = Bundle::withIdentifier(u"com.norvane.TestApp"_s);
    ASSERT_TRUE(inSecond.ok()) << "a damaged bundle does not stop the search";
    EXPECT_EQ(inSecond->bundlePath(), app);

    EXPECT_FALSE(Bundle::withIdentifier(u"com.norvane.Missing"_s).ok());
    // Identifiers are compared with case: com.norvane.TestMenu exists, com.norvane.testmenu does
    // not. An empty identifier matches nothing, not even a bundle without one.
    EXPECT_FALSE(Bundle::withIdentifier(u"com.norvane.testmenu"_s).ok());
    EXPECT_FALSE(Bundle::withIdentifier(QString()).ok());
}

TEST(Bundle, ForgetsABundleWhoseFolderWasRemoved)
{
    // Held by pointer so that the folder can be deleted in the middle of the test instead of at
    // its end.
    auto root = std::make_unique<QTemporaryDir>();
    auto bundle = Bundle::atPath(makeBundle(root->path(), u"Gone.app"_s, infoPlist({{"CFBundleIdentifier", "com.norvane.Gone"}})));
    ASSERT_TRUE(bundle.ok());
    ASSERT_TRUE(Bundle::withIdentifier(u"com.norvane.Gone"_s).ok());
    const QString path = bundle->bundlePath();
    // The local result still holds the bundle at this point, so the lookups below also show that a
    // live object does not keep a removed bundle findable. The lookup before the removal proves
    // that it was known at first.
    root.reset();
    EXPECT_FALSE(Bundle::withIdentifier(u"com.norvane.Gone"_s).ok());
    EXPECT_FALSE(Bundle::atPath(path).ok());
}

// The file itself need not exist, as the NotBuiltYet.so row shows; the enclosing folders decide.
// For a file in Nested.app, which lies inside Fixture.app, the nearer bundle wins. Secret.txt lies
// beside Fixture.app, so it belongs to no bundle and the call must fail.
TEST(Bundle, FindsTheInnermostBundleThatContainsAFile)
{
    const QString nested = fixturePath() + u"/Contents/Resources/Nested.app"_s;
    const struct {
        const char* name;
        QString file;
        QString bundle; // empty: no bundle
    } cases[] = {
        {"executable", fixturePath() + u"/Contents/MacOS/Fixture"_s, fixturePath()},
        {"resource in a subfolder", fixturePath() + u"/Contents/Resources/Sounds/Bell.aiff"_s, fixturePath()},
        {"file not yet there", fixturePath() + u"/Contents/MacOS/NotBuiltYet.so"_s, fixturePath()},
        {"nested bundle", nested + u"/Contents/MacOS/Nested"_s, QFileInfo(nested).canonicalFilePath()},
        {"outside any bundle", testData + u"/Secret.txt"_s, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto bundle = Bundle::containing(c.file);
        EXPECT_EQ(bundle.ok(), !c.bundle.isEmpty()) << bundle.error().toStdString();
        // A failed result has no bundle to read, and for the row outside any bundle failure is the
        // right outcome, so the path is compared only on success.
        if (bundle) {
            EXPECT_EQ(bundle->bundlePath(), c.bundle);
        }
    }
}

TEST(Bundle, MainBundleIsAStandInWhenTheProgramIsNotInABundle)
{
    const QString executable = QCoreApplication::applicationFilePath();
    const Bundle main = Bundle::mainBundle();
    ASSERT_TRUE(main.isValid());
    EXPECT_TRUE(main.isStandIn());
    EXPECT_EQ(main.bundlePath(), QFileInfo(executable).absolutePath());
    EXPECT_EQ(main.resourcePath(), main.bundlePath());
    EXPECT_EQ(main.executablePath(), executable);
    EXPECT_TRUE(main.infoDictionary().isEmpty());
    EXPECT_EQ(main.identifier(), QString());
    EXPECT_EQ(main.localizedString(u"Key"_s, u"Default"_s), u"Default"_s);

    // Nor is this module's code in one.
    EXPECT_FALSE(Bundle::forThisModule().ok());
    // A local variable lies in no loaded program or library, so its address leads to no file and
    // to no bundle.
    int onTheStack = 0;
    EXPECT_FALSE(Bundle::containingAddress(&onTheStack).ok());
}

// A default-constructed Bundle is not valid, yet its lookups may be called without a check first:
// paths come back empty and texts give the default or, without one, the key.
TEST(Bundle, AnEmptyBundleFindsNothing)
{
    const Bundle none;
    EXPECT_FALSE(none.isValid());
    EXPECT_EQ(none.pathForResource(u"README"_s, QString()), QString());
    EXPECT_TRUE(none.pathsForResources(QString()).isEmpty());
    EXPECT_EQ(none.localizedString(u"Key"_s), u"Key"_s);
    EXPECT_EQ(none.localizedString(u"Key"_s, u"Default"_s), u"Default"_s);
}

// The type may have a leading dot or be part of the name, but it is not guessed: "LocationsConfig"
// alone finds nothing. A folder counts as a resource, as with "Tovana Help". Subfolders are
// searched only when named, either in the third argument or in the name, so "Bell" alone is missed
// while "Sounds/Bell" is found. An empty name does not mean "anything of this type".
TEST(BundleResources, FindsResourcesByNameTypeAndSubfolder)
{
    ScopedDefaultLocale english("en_US");
    const Bundle bundle = fixture();
    const struct {
        const char* name;
        const char* type;
        const char* subfolder;
        const char* want; // relative to the bundle; "" for none
    } cases[] = {
        {"LocationsConfig", "plist", "", "Contents/Resources/LocationsConfig.plist"},
        {"LocationsConfig", ".plist", "", "Contents/Resources/LocationsConfig.plist"},
        {"LocationsConfig.plist", "", "", "Contents/Resources/LocationsConfig.plist"},
        {"LocationsConfig", "", "", ""},
        {"README", "", "", "Contents/Resources/README"},
        {"Tovana Help", "", "", "Contents/Resources/Tovana Help"},
        {"Nested", "app", "", "Contents/Resources/Nested.app"},
        {"Bell", "aiff", "Sounds", "Contents/Resources/Sounds/Bell.aiff"},
        {"Sounds/Bell", "aiff", "", "Contents/Resources/Sounds/Bell.aiff"},
        {"Bell", "aiff", "", ""},
        {"index", "html", "Tovana Help", "Contents/Resources/Tovana Help/index.html"},
        {"Missing", "plist", "", ""},
        {"", "plist", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.type + " / " + c.subfolder);
        const QString found = bundle.pathForResource(QString::fromUtf8(c.name), QString::fromUtf8(c.type),
                                                     QString::fromUtf8(c.subfolder));
        EXPECT_EQ(relativeToFixture(found), QString::fromUtf8(c.want));
    }
}

// Resources itself comes first, so "Shared" is found there even for a German user. Then come the
// user's language, en.lproj and Base.lproj. A Swiss German locale is served by de.lproj, and the
// old folder name German.lproj counts as German too. A French user gets "Only" from en.lproj but
// no "Legacy", which exists only in the German folder.
TEST(BundleResources, LooksInLocalizedFoldersAfterResourcesInTheUsersLanguageOrder)
{
    const struct {
        const char* locale;
        const char* name;
        const char* want; // relative to Resources; "" for none
    } cases[] = {
        {"de_DE", "Shared", "Shared.txt"},
        {"de_DE", "Only", "de.lproj/Only.txt"},
        {"de_CH", "Only", "de.lproj/Only.txt"},
        {"de_DE", "Legacy", "German.lproj/Legacy.txt"},
        {"de_DE", "BaseOnly", "Base.lproj/BaseOnly.txt"},
        {"fr_FR", "Only", "en.lproj/Only.txt"},
        {"fr_FR", "Legacy", ""},
        {"en_GB", "Only", "en.lproj/Only.txt"},
    };
    // One bundle serves all rows while the default locale changes around it, so the language has
    // to be read at each lookup and not fixed when the bundle is loaded.
    const Bundle bundle = fixture();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.name);
        ScopedDefaultLocale locale(c.locale);
        const QString found = bundle.pathForResource(QString::fromUtf8(c.name), u"txt"_s);
        EXPECT_EQ(found.isEmpty() ? QString() : QDir(bundle.resourcePath()).relativeFilePath(found),
                  QString::fromUtf8(c.want));
    }
}

// The expected lists are compared in order, which is the search order of the folders. en.lproj has
// an Only.txt as well, but the one in de.lproj comes earlier and hides it, so the name is listed
// once.
TEST(BundleResources, ListsResourcesOfATypeWithEarlierFoldersHidingLaterOnes)
{
    ScopedDefaultLocale german("de_DE");
    const Bundle bundle = fixture();
    auto relative = [&bundle](const QStringList& paths) {
        QStringList out;
        for (const QString& path : paths)
            out << QDir(bundle.resourcePath()).relativeFilePath(path);
        return out;
    };

    EXPECT_EQ(relative(bundle.pathsForResources(u"txt"_s)),
              (QStringList{u"Shared.txt"_s, u"de.lproj/Only.txt"_s, u"German.lproj/Legacy.txt"_s,
                           u"Base.lproj/BaseOnly.txt"_s}));
    EXPECT_EQ(relative(bundle.pathsForResources(QString(), u"Sounds"_s)),
              (QStringList{u"Sounds/Bell.aiff"_s, u"Sounds/Chime.aiff"_s}));
    EXPECT_EQ(relative(bundle.pathsForResources(u"app"_s)), QStringList{u"Nested.app"_s});

    // An empty type asks for everything, including files without an extension and folders. The
    // .lproj folders are left out of that list but are returned when their type is asked for by
    // name.
    const QStringList everything = relative(bundle.pathsForResources(QString()));
    EXPECT_TRUE(everything.contains(u"README"_s));
    EXPECT_TRUE(everything.contains(u"Tovana Help"_s));
    EXPECT_FALSE(everything.contains(u"de.lproj"_s)) << "localized folders are not resources themselves";
    EXPECT_TRUE(relative(bundle.pathsForResources(u"lproj"_s)).contains(u"de.lproj"_s));
}

// Secret.txt really exists beside Fixture.app, so an empty result means a refusal and not just a
// missing file. From Contents/Resources, three steps up lead to the folder that holds it:
// Contents, Fixture.app, test data. The rows try this through the name, the subfolder and the
// type, and with absolute paths.
TEST(BundleResources, RefusesNamesThatLeadOutOfTheBundle)
{
    ASSERT_TRUE(QFileInfo::exists(testData + u"/Secret.txt"_s));
    const Bundle bundle = fixture();
    const struct {
        const char* name;
        const char* type;
        const char* subfolder;
    } cases[] = {
        {"../../../Secret", "txt", ""},
        {"Sounds/../../../../Secret", "txt", ""},
        {"..", "", ""},
        {"Secret", "txt", "../../.."},
        {"Secret", "txt", "Sounds/../../../.."},
        {"passwd", "", "/etc"},
        {"/etc/passwd", "", ""},
        {"Secret", "txt/../../../../Secret.txt", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.type + " / " + c.subfolder);
        EXPECT_EQ(bundle.pathForResource(QString::fromUtf8(c.name), QString::fromUtf8(c.type),
                                         QString::fromUtf8(c.subfolder)),
                  QString());
        // Listing takes a subfolder but no name, so only rows that set one can be repeated with
        // it. An empty subfolder would list Resources itself, which is not empty.
        if (*c.subfolder) {
            EXPECT_TRUE(bundle.pathsForResources(QString(), QString::fromUtf8(c.subfolder)).isEmpty());
        }
    }
    // Table names are held to the same rule. One more step up is needed here because tables are
    // also looked for inside the .lproj folders.
    EXPECT_EQ(bundle.localizedString(u"Key"_s, QString(), u"../../../../Secret"_s), u"Key"_s);
}

// An empty table name means "Localizable", as the two Greeting rows for en_US show. The expected
// texts cover three encodings and the property-list form, so the fixture's files must keep their
// encodings when edited. For "Shared" the order differs from that of pathForResource(): the user's
// own language goes before Resources.
TEST(BundleStrings, ReadsTheTableForTheUsersLanguage)
{
    const struct {
        const char* locale;
        const char* table;
        const char* key;
        QString want;
    } cases[] = {
        // UTF-8, escapes and comments.
        {"en_US", "", "Greeting", u"Hello"_s},
        {"en_US", "", "Quote", u"She said \"hi\""_s},
        {"en_US", "", "Lines", u"one\ntwo\tand\\three"_s},
        {"en_US", "", "Unicode", u"café ☃"_s},
        {"en_US", "", "Unquoted", u"simple key"_s},
        {"en_US", "", "Bare", u"Bare"_s},
        {"en_US", "", "Slashes", u"http://example.com/*not a comment*/"_s},
        {"en_US", "", "Umlaut", u"Grüße"_s},
        {"en_US", "Localizable", "Greeting", u"Hello"_s},
        // UTF-16 little-endian with a mark.
        {"de_DE", "", "Greeting", u"Hallo"_s},
        {"de_DE", "", "Quote", u"Sie sagte \"hallo\""_s},
        {"de_DE", "", "Umlaut", u"Grüße"_s},
        // UTF-16 big-endian with a mark, found through the development language.
        {"fr_FR", "LocalizableMETovana2", "Alarm", u"Wecker ⏰"_s},
        // The user's language beats Resources itself, which beats the fallbacks.
        {"de_DE", "Shared", "Where", u"de.lproj"_s},
        {"en_US", "Shared", "Where", u"Resources"_s},
        // A property-list table; values that are not texts are ignored.
        {"en_US", "Xml", "Greeting", u"Hello from XML"_s},
        {"en_US", "Xml", "Count", u"Count"_s},
    };
    const Bundle bundle = fixture();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.table + " " + c.key);
        ScopedDefaultLocale locale(c.locale);
        EXPECT_EQ(bundle.localizedString(QString::fromUtf8(c.key), QString(), QString::fromUtf8(c.table)), c.want);
    }
}

// An empty default counts as no default, and the key is returned instead. A damaged table is
// dropped as a whole, so it behaves just like a missing one.
TEST(BundleStrings, MissingKeysAndTablesGiveTheDefaultOrTheKey)
{
    ScopedDefaultLocale english("en_US");
    const Bundle bundle = fixture();
    const struct {
        const char* name;
        const char* table;
        const char* key;
        const char* defaultValue;
        const char* want;
    } cases[] = {
        {"missing key with a default", "", "NoSuchKey", "Fallback", "Fallback"},
        {"missing key without a default", "", "NoSuchKey", "", "NoSuchKey"},
        {"present key ignores the default", "", "Greeting", "Fallback", "Hello"},
        {"missing table", "NoSuchTable", "Greeting", "", "Greeting"},
        {"missing table with a default", "NoSuchTable", "Greeting", "Hi", "Hi"},
        {"damaged table", "Damaged", "Greeting", "", "Greeting"},
        {"damaged table keeps nothing", "Damaged", "Other", "Fallback", "Fallback"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(bundle.localizedString(QString::fromUtf8(c.key), QString::fromUtf8(c.defaultValue),
                                         QString::fromUtf8(c.table)),
                  QString::fromUtf8(c.want));
    }
}

// The file is changed on disk after the first lookup, and the old text must still come back. The
// last check opens the same path again, so the cache belongs to the bundle's path rather than to
// one object.
TEST(BundleStrings, ReadsATableOnlyOnce)
{
    ScopedDefaultLocale english("en_US");
    QTemporaryDir root;
    const QString path = makeBundle(root.path(), u"Cached.app"_s, infoPlist({}));
    const QString table = path + u"/Contents/Resources/en.lproj/Localizable.strings"_s;
    writeFile(table, "\"Key\" = \"first\";");
    auto bundle = Bundle::atPath(path);
    ASSERT_TRUE(bundle.ok());
    EXPECT_EQ(bundle->localizedString(u"Key"_s), u"first"_s);

    writeFile(table, "\"Key\" = \"second\";");
    EXPECT_EQ(bundle->localizedString(u"Key"_s), u"first"_s);
    EXPECT_EQ(Bundle::atPath(path)->localizedString(u"Key"_s), u"first"_s) << "copies share one cache";
}

// Each row is a complete table. In the octal row an escape takes at most three digits, so \0619 is
// \061, the digit 1, followed by a plain 9. A \U escape takes up to four hex digits and stops
// early at the x in \U41x. The UTF-16 rows pass their length, 16 bytes for 8 characters, because
// the literals contain zero bytes.
TEST(StringsTable, ReadsTheTextForm)
{
    const struct {
        const char* name;
        QByteArray bytes;
        const char* key;
        QString want;
    } cases[] = {
        {"quoted", "\"a\" = \"b\";", "a", u"b"_s},
        {"white space everywhere", " \n\t\"a\"\n=\n\"b\"\n;\n", "a", u"b"_s},
        {"single quotes", "'a' = 'it\\'s \"x\"';", "a", u"it's \"x\""_s},
        {"unquoted key and value", "key.name-1 = value/x:y$z+;", "key.name-1", u"value/x:y$z+"_s},
        {"bare key", "\"Alone\";", "Alone", u"Alone"_s},
        {"escapes", R"("k" = "\"\\\n\t\r\a\b\f\v\'";)", "k", u"\"\\\n\t\r\a\b\f\v'"_s},
        {"unicode escapes", R"("k" = "\U00E9\u263a\U41x";)", "k", u"é☺Ax"_s},
        {"surrogate pair", R"("k" = "\UD83D\UDE00";)", "k", u"😀"_s},
        {"octal escape", R"("k" = "\101\60\0619";)", "k", u"A019"_s},
        {"unknown escape keeps the letter", R"("k" = "\q\U";)", "k", u"qU"_s},
        {"block and line comments", "/* c */ \"a\" /* c */ = // c\n \"b\" /* c */ ; // end", "a", u"b"_s},
        {"comment right after a word", "a// c\n= b/* c */;", "a", u"b"_s},
        {"comment markers inside text", "\"a\" = \"/* // */\";", "a", u"/* // */"_s},
        {"braces around the table", "{ \"a\" = \"b\"; }", "a", u"b"_s},
        {"last entry without ';'", "\"x\" = \"y\"; \"a\" = \"b\"", "a", u"b"_s},
        {"a later entry wins", "\"a\" = \"1\"; \"a\" = \"2\";", "a", u"2"_s},
        {"empty value", "\"a\" = \"\";", "a", QString()},
        {"UTF-8 with a mark", "\xEF\xBB\xBF\"a\" = \"\xC3\xA9\";", "a", u"é"_s},
        {"UTF-16LE without a mark", QByteArray("\"\0a\0\"\0=\0\"\0b\0\"\0;\0", 16), "a", u"b"_s},
        {"UTF-16BE without a mark", QByteArray("\0\"\0a\0\"\0=\0\"\0b\0\"\0;", 16), "a", u"b"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto table = StringsTable::parse(c.bytes);
        ASSERT_TRUE(table.ok()) << table.error().toStdString();
        // Needed next to the value check: for the empty-value row, value() alone could not tell an
        // entry with no text from a key that is missing.
        EXPECT_TRUE(table->contains(QString::fromUtf8(c.key)));
        EXPECT_EQ(table->value(QString::fromUtf8(c.key)), c.want);
    }

    // A table without entries is valid, not damaged: no bytes at all, only comments and white
    // space, or a pair of braces around nothing.
    for (const QByteArray& empty : {QByteArray(), QByteArray(" /* nothing */ \n// here\n"), QByteArray("{}")}) {
        auto table = StringsTable::parse(empty);
        ASSERT_TRUE(table.ok()) << table.error().toStdString();
        EXPECT_TRUE(table->isEmpty());
    }
}

// One fault anywhere refuses the whole table, also when sound entries come before it. In the
// UTF-16 row the literal ends at its first zero byte, which leaves three bytes: the mark and half
// a character. The oversized row is all spaces, which would otherwise be a valid empty table, so
// only its size can be the reason for refusal.
TEST(StringsTable, RefusesDamagedTables)
{
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"text never ends", "\"a\" = \"b;\n"},
        {"escape at the end", "\"a\" = \"b\\"},
        {"comment never ends", "\"a\" = \"b\"; /* and so on"},
        {"missing ';' between entries", "\"a\" = \"b\"\n\"c\" = \"d\";"},
        {"missing value", "\"a\" = ;"},
        {"stray '='", "= \"b\";"},
        {"character outside a word", "\"a\" = b!c;"},
        {"unbalanced brace", "{ \"a\" = \"b\";"},
        {"text after the closing brace", "{ \"a\" = \"b\"; } \"c\";"},
        {"closing brace without an opening one", "\"a\" = \"b\"; }"},
        {"invalid UTF-8", "\"a\" = \"\xC3\x28\";"},
        {"odd number of UTF-16 bytes", "\xFF\xFE\"\0a"},
        {"property list that is no dictionary", "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>"},
        {"damaged property list", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key>"},
        {"too large", QByteArray(StringsTable::maxBytes + 1, ' ')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto table = StringsTable::parse(c.bytes);
        EXPECT_FALSE(table.ok());
        EXPECT_FALSE(table.error().isEmpty());
    }
}

TEST(StringsTable, NamesTheLineOfADamagedEntry)
{
    auto table = StringsTable::parse("\"a\" = \"b\";\n\n\"c\" = \"d\"\n\"e\" = \"f\";\n");
    ASSERT_FALSE(table.ok());
    EXPECT_TRUE(table.error().startsWith(u"line 4:"_s)) << table.error().toStdString();

    auto missing = StringsTable::readFile(testData + u"/NoSuchFile.strings"_s);
    ASSERT_FALSE(missing.ok());
    EXPECT_TRUE(missing.error().contains(u"NoSuchFile.strings"_s)) << missing.error().toStdString();
}
