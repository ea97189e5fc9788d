/*
 * Checks what a reset of the preferences does to the files of a private home for each answer to
 * its alert, and what happens if the alert cannot be shown. SetUp fills the home with settings and
 * data files and takes a digest of every file; a test then triggers the reset and compares fresh
 * digests with the earlier ones. Cancelling and showing files must leave every byte alone, while
 * deleting must bring back the first-run state, announce it and empty the menu bar.
 */
#include "AppFixture.h"
#include "FirstRunSettings.h"
#include "PrefsCalWindow.h"

#include "LogCapture.h"
#include "TestSupport.h"

#include "TovanaLocationTable.h"

#include "paths/Paths.h"
#include "plist/PropertyList.h"
#include "settings/SettingsDomain.h"
#include "storage/StoredFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>

using namespace Qt::StringLiterals;
using Digests = QMap<QString, QByteArray>;

namespace {

QString stocksFile() { return tovana::Paths::userApplicationSupport() + u"/Tovana Stocks"_s; }
QString locationsFile() { return tovana::Paths::userApplicationSupport() + u"/Tovana Locations"_s; }
QString olderLocationsFile() { return tovana::Paths::map(u"~/Library/Tovana Locations"_s); }
QString menuBarSettingsFile() { return tovana::Paths::userPreferences() + u"/org.norvane.Tovana.MenuBar.plist"_s; }

class ResetTest : public AppFixture {
protected:
    void SetUp() override
    {
        // Some of these values differ from the first run's, so the deletion has something to undo:
        // CustomTime goes from %I:%M back to %H:%M %Z, and TimerTitle has to vanish. They are
        // synchronised before launch() so that they are on disk when the application starts.
        suite().setValue(u"WelcomeDisplayed"_s, true);
        suite().setValue(u"MenuItemOptBits"_s, qint64(0x58D9 | 0x2000));
        suite().setValue(u"MenuBarOptBits"_s, qint64(0x3 | 0x8));
        suite().setValue(u"CustomTime"_s, u"%I:%M"_s);
        suite().setValue(u"TimerTitle"_s, u"Tea"_s);
        ASSERT_TRUE(suite().synchronise());
        launch();
        const QVariantList someone{QVariantList{u"A note"_s, u"Oslo"_s}};
        ASSERT_TRUE(tovana::PropertyList::writeFile(stocksFile(), QVariantList{QVariantMap{{u"1"_s, u"NVN"_s}}}));
        ASSERT_TRUE(tovana::PropertyList::writeFile(locationsFile(), someone));
        ASSERT_TRUE(tovana::PropertyList::writeFile(olderLocationsFile(), someone));
        ASSERT_TRUE(tovana::PropertyList::writeFile(menuBarSettingsFile(), QVariantMap{{u"MenuExtras"_s, QVariantList()}}));
        // A key the clock wrote behind this process's back.
        QVariantMap file = suiteFileOnDisk();
        file.insert(u"LocationFormatVersion"_s, u"1.07"_s);
        ASSERT_TRUE(tovana::PropertyList::writeFile(suite().filePath(), file));
        // Both steps come last, so that neither the launch nor the files written above count as
        // effects of the reset.
        posted.clear();
        before = digests();
    }

    // Every file of the private home by its path, with a digest of its bytes.
    Digests digests() const
    {
        // The map is ordered by path, so two results are equal only if the same files exist with
        // the same bytes. Hidden files count too.
        Digests found;
        QDirIterator files(home.root(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            found.insert(path, QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex());
        }
        return found;
    }

    // Asks for the reset, checks the alert's wording and answers it: First is Show files, Second
    // is Delete files, Third is Cancel. The condition given to settle never holds, so the event
    // loop runs for the full three seconds and late effects show up as well.
    void answerReset(tovana::AlertPanel::Answer answer)
    {
        controller().resetTovanaPrefs();
        ASSERT_EQ(alerts.open().size(), 1);
        const tovana::AlertPanel::Alert& alert = alerts.open().constFirst().alert;
        EXPECT_EQ(alert.title, u"Tovana Reset"_s);
        EXPECT_EQ((QStringList{alert.first, alert.second, alert.third}),
                  (QStringList{u"Show files"_s, u"Delete files"_s, u"Cancel"_s}));
        alerts.answer(answer);
        settle([] { return false; }, std::chrono::seconds(3));
    }

    Digests before;
};

TEST_F(ResetTest, CancelChangesNoFile)
{
    tovana::test::LogCapture log;
    answerReset(tovana::AlertPanel::Answer::Third);
    EXPECT_EQ(digests(), before);
    EXPECT_TRUE(log.contains(u"NSAlertOtherReturn - no files changed or delete"_s));
    EXPECT_TRUE(menuBar.callsOf(u"remove"_s).isEmpty());
}

TEST_F(ResetTest, ShowFilesShowsEveryFileAndChangesNone)
{
    answerReset(tovana::AlertPanel::Answer::First);
    EXPECT_EQ(digests(), before);
    // The paths are collected in the order of the requests, so the comparison also fixes the order
    // in which the files are revealed.
    QStringList revealed;
    for (const auto& request : desktop.requests()) {
        EXPECT_EQ(request.kind, tovana::RecordingDesktopServices::Kind::Reveal);
        revealed << request.path;
    }
    EXPECT_EQ(revealed, (QStringList{appBundle.bundle().bundlePath(), menuBarSettingsFile(), suite().filePath(),
                                     stocksFile(), locationsFile(), olderLocationsFile()}));
}

TEST_F(ResetTest, DeleteFilesStartsTheSuiteAfreshAndKeepsTheMenuBarsSettings)
{
    // Stays empty unless the defaultsChanged notice arrives. The file is read inside the handler,
    // so the checks below see what was on disk at that moment and not what later writes made of
    // it.
    std::optional<QVariantMap> fileAtNotice;
    QObject listener;
    ASSERT_TRUE(notifications->addObserver(
        &listener, u"com.norvane.Tovana2"_s, [&](const tovana::Notification&) { fileAtNotice = suiteFileOnDisk(); },
        u"defaultsChanged"_s));
    tovana::test::LogCapture log;
    answerReset(tovana::AlertPanel::Answer::Second);

    const Digests after = digests();
    EXPECT_FALSE(after.contains(stocksFile()));
    EXPECT_FALSE(after.contains(olderLocationsFile()));
    EXPECT_EQ(after.value(menuBarSettingsFile()), before.value(menuBarSettingsFile()));
    // Unlike the other two data files, the current locations file exists again afterwards, holding
    // the bundle's default list instead of the Oslo entry.
    EXPECT_NE(after.value(locationsFile()), before.value(locationsFile()));
    const tovana::Result<QVariant> locations = tovana::PropertyList::readFile(locationsFile());
    ASSERT_TRUE(locations);
    EXPECT_EQ(locations->toList(), TovanaLocationTable::defaultLocations(appBundle.bundle()).value_or(QVariantList()));

    // The domain is emptied, not deleted: what is in it is the first run's.
    ASSERT_TRUE(fileAtNotice) << "the reset was not announced";
    // WelcomeDisplayed is the one key expected besides the first run's table. Comparing the whole
    // sorted key list also catches left-over keys such as TimerTitle.
    QStringList wantedKeys{u"WelcomeDisplayed"_s};
    for (const FirstRunSettings::Setting& setting : FirstRunSettings::table()) {
        wantedKeys << setting.key;
        EXPECT_EQ(fileAtNotice->value(setting.key), setting.value) << setting.key.toStdString();
    }
    QStringList keys = fileAtNotice->keys();
    keys.sort();
    wantedKeys.sort();
    EXPECT_EQ(keys, wantedKeys);
    EXPECT_EQ(fileAtNotice->value(u"WelcomeDisplayed"_s), QVariant(true));

    // Another process sharing the domain sees the same.
    tovana::SettingsStore another(tovana::Paths::userPreferences(), clock);
    // A store built now has nothing in memory from before the reset, so it shows what reached the
    // disk.
    EXPECT_FALSE(another.domain(u"com.norvane.Tovana2"_s).contains(u"TimerTitle"_s));
    EXPECT_EQ(another.domain(u"com.norvane.Tovana2"_s).string(u"CustomTime"_s), u"%H:%M %Z"_s);

    EXPECT_EQ(menuBar.callsOf(u"remove"_s),
              (QStringList{u"remove com.norvane.TovanaMenu2"_s, u"remove com.norvane.TovanaVob2"_s,
                           u"remove com.norvane.TovanaCAL"_s}));
    EXPECT_TRUE(menuBar.loaded.isEmpty());
    EXPECT_TRUE(log.contains(u"Deleting Tovana pref files"_s));
    ASSERT_NE(controller().menuBarPrefsWindow(), nullptr);
    EXPECT_TRUE(controller().menuBarPrefsWindow()->isVisible());
    // The calendar preferences show the first-run calendar settings.
    auto* calendarPrefs = qobject_cast<PrefsCalWindow*>(controller().calendarPrefsWindow());
    ASSERT_NE(calendarPrefs, nullptr);
    EXPECT_EQ(calendarPrefs->CalMonthCnt()->currentData().toInt(), 2);
    EXPECT_FALSE(calendarPrefs->CalOptions(0)->isChecked());
    EXPECT_TRUE(calendarPrefs->CalOptions(1)->isChecked());
}

TEST_F(ResetTest, AResetThatCannotBeShownChangesNothing)
{
    // With the alert refused there is no answer, and that must not pass for consent to delete.
    alerts.refuse();
    controller().resetTovanaPrefs();
    drain();
    EXPECT_EQ(digests(), before);
}

} // namespace
