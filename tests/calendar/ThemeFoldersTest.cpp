/*
 * Checks the rules for themes on disk and on the server: which names are allowed, where pictures
 * lie, how the user's and the machine's folders are merged, how addresses are built, and which
 * list entries and menu items come out. Nothing here goes over the network; addresses are only
 * built and compared. Tests that need folders use a private home with small real JPEG files, since
 * pictures are counted as files and judged by decoding them.
 */
#include "CalendarTheme.h"
#include "CalendarThemeFolders.h"
#include "MonthPictures.h"
#include "ThemeListCache.h"
#include "ThemeServer.h"

#include "Environment.h"
#include "TestSupport.h"

#include "kelPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A private home with a user's and a machine-wide theme folder.
class ThemeFolders : public ::testing::Test {
protected:
    // Without a name this is the folder that holds the user's themes, which does not exist until a
    // test makes something in it.
    QString user(const QString& name = {}) const { return join(home.dataHome() + u"/Norvane Works/Themes"_s, name); }
    QString machine(const QString& name = {}) const
    {
        return join(home.machineDataDir() + u"/Norvane Works/Themes"_s, name);
    }
    // A theme folder with the month pictures first .. last.
    static void makeTheme(const QString& folder, int first, int last)
    {
        // A range such as 1 to 0 makes the folder and no pictures. A failed assertion leaves only
        // this helper, so the test that called it goes on and fails later.
        ASSERT_TRUE(QDir().mkpath(folder)) << folder.toStdString();
        if (first <= last) {
            ASSERT_TRUE(monthpictures::write(folder, first, last, QSize(48, 32)));
        }
    }
    static void touch(const QString& path)
    {
        // Opening for writing creates an empty file, but not the folders above it; those must
        // exist already.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    }

    tovana::test::ScopedXdgHome home;

private:
    static QString join(const QString& folder, const QString& name)
    {
        // Without a name no slash is added, so the result equals the path that searchFolders()
        // gives.
        return name.isEmpty() ? folder : folder + u'/' + name;
    }
};

// There are two checks of different strictness: a name with a leading dot may be a folder already
// here, but is not accepted from a server. Dots inside a name are fine, while ".", "..", slashes
// and a NUL fail both.
TEST(CalendarThemeNames, AThemeIsOneFolderDirectlyInItsThemesFolder)
{
    const struct {
        const char* name;
        QString theme;
        bool folderName;
        bool serverName;
    } cases[] = {
        {"a plain name", u"Autumn Leaves"_s, true, true},
        {"dots inside", u"v1.2..final"_s, true, true},
        {"a leading dot", u".hidden"_s, true, false},
        {"empty", QString(), false, false},
        {"the folder itself", u"."_s, false, false},
        {"the folder above", u".."_s, false, false},
        {"a way up", u"../../.config/autostart"_s, false, false},
        {"a sub-folder", u"a/b"_s, false, false},
        {"an absolute path", u"/etc"_s, false, false},
        {"a NUL", u"good"_s + QChar(u'\0') + u"/../bad"_s, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CalendarTheme::checkFolderName(c.theme).ok(), c.folderName);
        EXPECT_EQ(CalendarTheme::checkServerName(c.theme).ok(), c.serverName);
        // The error text is empty exactly when the name is accepted, so a refusal always has a
        // reason to show.
        EXPECT_EQ(CalendarTheme::checkServerName(c.theme).error().isEmpty(), c.serverName);
    }
}

TEST(CalendarThemeFiles, ThePreviewLiesBesideTheFolder)
{
    EXPECT_EQ(CalendarTheme::monthPath(u"/t/Themes/Sky"_s, 7), u"/t/Themes/Sky/7.jpg"_s);
    EXPECT_EQ(CalendarTheme::previewPath(u"/t/Themes/Blue Sky"_s), u"/t/Themes/Blue Sky4x3.jpg"_s);
    // The closing slash has to be dropped first; otherwise the preview would become "4x3.jpg"
    // inside the folder instead of "Blue Sky4x3.jpg" beside it.
    EXPECT_EQ(CalendarTheme::previewPath(u"/t/Themes/Blue Sky/"_s), u"/t/Themes/Blue Sky4x3.jpg"_s);
    EXPECT_EQ(CalendarTheme::themePrefsPath(u"/t/Themes/Sky"_s), u"/t/Themes/Sky/ThemePrefs.plist"_s);
}

TEST(CalendarThemePictures, OnlyWhatDecodesCountsAsAPicture)
{
    QByteArray jpeg;
    {
        // The private home lasts for this block only; the bytes are read into memory before it
        // goes.
        tovana::test::ScopedXdgHome home;
        ASSERT_TRUE(monthpictures::write(home.root(), 1, 1, QSize(16, 16)));
        QFile file(home.root() + u"/1.jpg"_s);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        jpeg = file.readAll();
    }
    const struct {
        const char* name;
        QByteArray bytes;
        bool picture;
    } cases[] = {
        {"a JPEG", jpeg, true},
        {"an error page", "<html><body><h1>Not Found</h1></body></html>", false},
        {"nothing", {}, false},
        {"a JPEG cut short to its header", jpeg.left(20), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CalendarTheme::checkPicture(c.bytes).ok(), c.picture);
    }
}

TEST_F(ThemeFolders, CountsMonthPicturesThatAreFiles)
{
    makeTheme(user(u"Eleven"_s), 1, 11);
    // The twelfth month exists by name, so a count that asked only whether the path exists would
    // give 12 instead of 11.
    ASSERT_TRUE(QDir().mkpath(user(u"Eleven/12.jpg"_s))) << "a folder of a month's name is no picture";
    makeTheme(user(u"Twelve"_s), 1, 12);
    EXPECT_EQ(CalendarTheme::HasAllThemePicts(user(u"Eleven"_s)), 11);
    EXPECT_EQ(CalendarTheme::HasAllThemePicts(user(u"Twelve"_s)), 12);
    // A folder that does not exist counts as 0 pictures and is no error.
    EXPECT_EQ(CalendarTheme::HasAllThemePicts(user(u"Missing"_s)), 0);
}

// The user's themes come first and hide the machine's of the same name;
// preview pictures and other files are not themes.
TEST_F(ThemeFolders, ListsTheUsersThemesFirstAndHidesTheMachinesOfTheSameName)
{
    makeTheme(user(u"Winter"_s), 1, 12);
    makeTheme(user(u"autumn"_s), 1, 3);
    // The range 1 to 0 leaves this theme without pictures: it is listed among all themes but not
    // among the installed ones.
    makeTheme(user(u"Empty"_s), 1, 0);
    touch(user(u"Winter4x3.jpg"_s));
    makeTheme(machine(u"Coast"_s), 1, 12);
    makeTheme(machine(u"Winter"_s), 1, 2);
    touch(machine(u"Coast4x3.jpg"_s));

    using Theme = CalendarThemeFolders::Theme;
    const QList<Theme> all = CalendarThemeFolders::all();
    // The user's themes are sorted without regard to case, since plain character order would put
    // "Empty" before "autumn". The machine's follow as a group of their own, so Coast comes after
    // Winter. Winter shows 12 pictures, the user's count, not the machine's 2.
    EXPECT_EQ(all, (QList<Theme>{{u"autumn"_s, user(u"autumn"_s), 3, true},
                                 {u"Empty"_s, user(u"Empty"_s), 0, true},
                                 {u"Winter"_s, user(u"Winter"_s), 12, true},
                                 {u"Coast"_s, machine(u"Coast"_s), 12, false}}));
    QStringList installed;
    for (const Theme& theme : CalendarThemeFolders::installed())
        installed << theme.name;
    // One picture is enough to count as installed here: autumn has 3 and stays, Empty has 0 and
    // drops out.
    EXPECT_EQ(installed, (QStringList{u"autumn"_s, u"Winter"_s, u"Coast"_s}));

    EXPECT_EQ(CalendarThemeFolders::find(u"Winter"_s).value_or(Theme{}).folder, user(u"Winter"_s));
    EXPECT_EQ(CalendarThemeFolders::find(u"Coast"_s).value_or(Theme{}).folder, machine(u"Coast"_s));
    EXPECT_FALSE(CalendarThemeFolders::find(u"Nowhere"_s));
    // Joined to the machine's themes folder, this name would lead back to the existing Coast, so
    // it is the name check that has to refuse it.
    EXPECT_FALSE(CalendarThemeFolders::find(u"../Themes/Coast"_s));
    EXPECT_EQ(CalendarThemeFolders::searchFolders(), (QStringList{user(), machine()}));
}

TEST_F(ThemeFolders, NoThemeFolderListsNothingAndMakesNothing)
{
    // Looking for themes must not create the folders it looks in.
    EXPECT_TRUE(CalendarThemeFolders::all().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(user()));
    EXPECT_FALSE(QFileInfo::exists(machine()));
}

TEST_F(ThemeFolders, NewThemesGoToTheUsersFolderUnderTheirOwnNameOnly)
{
    // The themes folder does not exist yet, so it is created along with the theme's own folder.
    const tovana::Result<QString> made = CalendarThemeFolders::makeUserFolderFor(u"Blue Sky"_s);
    ASSERT_TRUE(made) << made.error().toStdString();
    EXPECT_EQ(*made, user(u"Blue Sky"_s));
    EXPECT_TRUE(QFileInfo(*made).isDir());

    for (const QString& name : {u".."_s, u"../../escape"_s, QString()}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(CalendarThemeFolders::makeUserFolderFor(name));
    }
    // Two steps up from the user's themes folder is the data home, where an unchecked
    // "../../escape" would have ended up.
    EXPECT_FALSE(QFileInfo::exists(home.dataHome() + u"/escape"_s));

    // This relies on the themes folder made for Blue Sky above, because touch() creates no
    // folders.
    touch(user(u"Taken"_s));
    EXPECT_FALSE(CalendarThemeFolders::makeUserFolderFor(u"Taken"_s)) << "a file stands there";
}

// A name must stay one segment of the path whatever it contains. In "a/b%c?d#e" the slash,
// percent, question mark and hash are all encoded, and in "..%2F.." the percent itself becomes
// %25, so that decoding once gives the name back and not a slash.
TEST(ThemeServerAddresses, EncodeTheNameAsOnePathSegment)
{
    const QString site = u"https://themes.example"_s;
    const struct {
        const char* name;
        QUrl address;
        const char* want;
    } cases[] = {
        {"the list", ThemeServer::listAddress(site), "https://themes.example/Content/full/TovanaThemes/themes2.plist"},
        {"blanks", ThemeServer::monthAddress(site, u"Blue Sky"_s, 5),
         "https://themes.example/Content/full/TovanaThemes/Blue%20Sky/5.jpg"},
        {"the older form", ThemeServer::monthAddress(site, u"Sky"_s, 12, ThemeServer::MonthName::UpperCase),
         "https://themes.example/Content/full/TovanaThemes/Sky/12.JPG"},
        {"a preview", ThemeServer::previewAddress(site, u"Blue Sky"_s),
         "https://themes.example/Content/full/TovanaThemes/Blue%20Sky4x3.jpg"},
        {"a slash, a percent and a question mark", ThemeServer::monthAddress(site, u"a/b%c?d#e"_s, 1),
         "https://themes.example/Content/full/TovanaThemes/a%2Fb%25c%3Fd%23e/1.jpg"},
        {"dots", ThemeServer::monthAddress(site, u"..%2F.."_s, 1),
         "https://themes.example/Content/full/TovanaThemes/..%252F../1.jpg"},
        {"a site below a path, with a slash", ThemeServer::listAddress(u"http://127.0.0.1:8080/mirror/"_s),
         "http://127.0.0.1:8080/mirror/Content/full/TovanaThemes/themes2.plist"},
        {"a site typed without a scheme", ThemeServer::listAddress(u"www.norvane.com"_s),
         "https://www.norvane.com/Content/full/TovanaThemes/themes2.plist"},
        {"a site that is no web address", ThemeServer::listAddress(u"file:///etc"_s), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An address that could not be built is empty and so matches the empty text expected for
        // the file: site. Compared fully encoded, because the default form of a URL's text may
        // show some characters decoded.
        EXPECT_EQ(c.address.toString(QUrl::FullyEncoded), QString::fromLatin1(c.want));
    }
}

TEST(ThemeListEntries, SkipsWhatIsNotANameAndADescription)
{
    // Eleven entries, of which the first and the last are good. A good entry after the bad ones
    // shows that skipping goes on through the list instead of ending it.
    const QVariantList list{
        QVariantList{u"Autumn"_s, u"Leaves and rain"_s},
        QVariantList{u"../../.config/autostart"_s, u"up and out"_s},
        QVariantList{u"a/b"_s, u"a sub-folder"_s},
        QVariantList{u".hidden"_s, u"a hidden folder"_s},
        QVariantList{QString(), u"no name"_s},
        QVariantList{u"Only a name"_s},
        QVariantList{u"Three"_s, u"texts"_s, u"here"_s},
        QVariantList{u"Number"_s, 7},
        u"a bare text"_s,
        QVariantMap{{u"name"_s, u"Dictionary"_s}},
        QVariantList{u"Winter"_s, u"Snow"_s},
    };
    const tovana::Result<ThemeListCache::Parsed> parsed = ThemeListCache::fromPropertyList(list);
    ASSERT_TRUE(parsed) << parsed.error().toStdString();
    EXPECT_EQ(parsed->themes,
              (QList<DownloadableTheme>{{u"Autumn"_s, u"Leaves and rain"_s}, {u"Winter"_s, u"Snow"_s}}));
    // One message for each of the nine skipped entries, numbered from 1, so the first one is about
    // entry 2.
    EXPECT_EQ(parsed->skipped.size(), 9) << parsed->skipped.join(u'\n').toStdString();
    EXPECT_TRUE(parsed->skipped.first().startsWith(u"entry 2: "_s)) << parsed->skipped.first().toStdString();

    // A single bad entry is skipped, but when the outermost value is not a list the whole input is
    // an error.
    EXPECT_FALSE(ThemeListCache::fromPropertyList(QVariantMap{}));
    EXPECT_FALSE(ThemeListCache::fromPropertyList(u"<html>"_s));
}

TEST(ThemeListEntries, KeepsNoMoreThanTheCap)
{
    QVariantList list;
    // The names count from 0, so the last one kept is the cap minus 1. The 50 entries beyond it
    // share one message instead of adding 50.
    for (int i = 0; i < ThemeListCache::maxThemes + 50; ++i)
        list.append(QVariant(QVariantList{u"Theme %1"_s.arg(i), u"number %1"_s.arg(i)}));
    const tovana::Result<ThemeListCache::Parsed> parsed = ThemeListCache::fromPropertyList(list);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->themes.size(), ThemeListCache::maxThemes);
    EXPECT_EQ(parsed->themes.last().name, u"Theme %1"_s.arg(ThemeListCache::maxThemes - 1));
    EXPECT_EQ(parsed->skipped.size(), 1);
}

// Themes with all twelve pictures are left out, whether they are the user's or the machine's. The
// rest come in the reverse of the list's order. Eleven pictures give the "Incomplete" prefix,
// while a folder without pictures is offered like a new theme.
TEST_F(ThemeFolders, TheDownloadMenuOffersWhatIsNotCompleteHere)
{
    makeTheme(user(u"Eleven"_s), 1, 11);
    makeTheme(user(u"Done"_s), 1, 12);
    makeTheme(machine(u"Shipped"_s), 1, 12);
    makeTheme(user(u"Started"_s), 1, 0);
    const QList<DownloadableTheme> list{{u"New"_s, u"never seen"_s},
                                        {u"Eleven"_s, u"one short"_s},
                                        {u"Done"_s, u"all here"_s},
                                        {u"Shipped"_s, u"with the machine"_s},
                                        {u"Started"_s, u"a folder, no pictures"_s}};
    EXPECT_EQ(ThemeListCache::menuItems(list),
              (QList<DownloadMenuItem>{{u"Started - a folder, no pictures"_s, u"Started"_s},
                                       {u"Incomplete: Eleven - one short"_s, u"Eleven"_s},
                                       {u"New - never seen"_s, u"New"_s}}));
}

TEST_F(ThemeFolders, ThePreviewOfAThemeLeavesAStripForItsPath)
{
    makeTheme(user(u"Sky"_s), 1, 0);
    // 40 by 30 has the same shape as the 200 by 150 asked for below, and one strong colour makes
    // it easy to find in the result.
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(user(u"Sky4x3.jpg"_s), "JPEG"));

    const QImage composed = CalendarTheme::composePreview(user(u"Sky"_s), QSize(200, 150));
    ASSERT_EQ(composed.size(), QSize(200, 150));
    const QColor below = composed.pixelColor(150, 120);
    // Limits are used instead of exact values because JPEG compression and scaling shift the
    // colour slightly.
    EXPECT_GT(below.blue(), 200) << "the preview picture fills the lower part";
    EXPECT_LT(below.red(), 60);
    // Counts the strongly blue pixels in the strip over its whole width. Transparent pixels are
    // passed over, as their colour is not seen.
    int blueInStrip = 0;
    for (int y = 0; y < CalendarTheme::captionHeight; ++y)
        for (int x = 0; x < composed.width(); ++x)
            if (const QColor pixel = composed.pixelColor(x, y); pixel.alpha() > 0 && pixel.blue() > 200)
                ++blueInStrip;
    EXPECT_EQ(blueInStrip, 0) << "the strip at the top is left for the text";

    // Without a preview file the image still has the size and stays transparent below the strip,
    // so no error is raised.
    const QImage withoutPreview = CalendarTheme::composePreview(user(u"Missing"_s), QSize(200, 150));
    EXPECT_EQ(withoutPreview.pixelColor(150, 120).alpha(), 0);
}

} // namespace
