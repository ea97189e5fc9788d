#include "FirstRunSettings.h"
#include "SuiteProcesses.h"

#include "NotificationRecorder.h"
#include "PrivateDisplay.h"
#include "SettingsDomainHelpers.h"
#include "TestSupport.h"

#include "TovanaNotifications.h"

#include "menubar/MenuBarNames.h"
#include "paths/Paths.h"
#include "plist/PropertyList.h"
#include "storage/StoredFile.h"

#include <QTest>

using namespace Qt::StringLiterals;
using tovana::test::ChildProcess;
using tovana::test::NotificationRecorder;

namespace {

const QString clockLoaded = u"com.norvane.TovanaMenu2 999"_s;
const QString enablerLoaded = u"org.norvane.Tovana.MenuCracker 0"_s;
// The first run loads the application switcher after the clock.
const QString switcherLoaded = u"com.norvane.TovanaVob2 999"_s;
// Then the to-do list, which stays in the bar when the suite quits.
const QString todoLoaded = u"com.norvane.TovanaCAL 999"_s;

class ApplicationProcess : public SuiteProcesses {
protected:
    // The maker check of the server: only the suite's own platform pieces
    // are accepted until an enabler is loaded.
    void refuseUnknownMakers()
    {
        tovana::test::writeDomainFileAsAnotherProcess(tovana::menuBarNames::settingsDomain(),
                                                      {{tovana::menuBarNames::refuseUnknownMakersKey(), true}});
    }

    static QString settingsPath() { return tovana::Paths::userPreferences() + u"/com.norvane.Tovana2.plist"_s; }
    QVariantMap suiteFile() const
    {
        const tovana::Result<QVariant> read = tovana::PropertyList::readFile(settingsPath());
        return read ? read->toMap() : QVariantMap();
    }
    QByteArray settingsBytes() const { return tovana::StoredFile::read(settingsPath()).bytes; }
};

TEST_F(ApplicationProcess, TheFirstLaunchSetsTheSuiteUpAndASecondCopyHandsOver)
{
    startServer();
    // What the bar holds at the moment the launch is announced.
    std::optional<QStringList> loadedAtNotice;
    QObject listener;
    ASSERT_TRUE(notifications->addObserver(&listener, WorkspaceDidLaunchApplicationNotification,
                                           [&](const tovana::Notification&) {
                                               if (!loadedAtNotice)
                                                   loadedAtNotice = loadedExtras();
                                           }));
    NotificationRecorder notices(*notifications, WorkspaceDidLaunchApplicationNotification);

    ChildProcess first(executableOf(builtApplication()));
    ASSERT_TRUE(first.started()) << first.startError().toStdString();
    ASSERT_TRUE(notices.waitForCount(1, std::chrono::seconds(20))) << first.errors().toStdString();
    ASSERT_TRUE(loadedAtNotice);
    EXPECT_EQ(*loadedAtNotice, (QStringList{clockLoaded, switcherLoaded, todoLoaded}));

    const QVariantMap file = suiteFile();
    for (const FirstRunSettings::Setting& setting : FirstRunSettings::table()) {
        SCOPED_TRACE(setting.key.toStdString());
        EXPECT_EQ(file.value(setting.key).typeId(), setting.value.typeId());
        EXPECT_EQ(file.value(setting.key), setting.value);
    }
    EXPECT_EQ(file.value(u"WelcomeDisplayed"_s), QVariant(true));
    EXPECT_TRUE(first.errors().contains(u"WriteDefaults"_s));

    // A second copy leaves before it touches the settings, even those that
    // would have it write the first-run settings again.
    QVariantMap withoutOptionBits = file;
    withoutOptionBits.remove(u"MenuItemOptBits"_s);
    ASSERT_TRUE(tovana::PropertyList::writeFile(settingsPath(), withoutOptionBits));
    const QByteArray settingsBefore = settingsBytes();
    ChildProcess second(executableOf(builtApplication()));
    ASSERT_TRUE(second.waitForExit(std::chrono::seconds(20))) << second.errors().toStdString();
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(second.errors().contains(u"runs already"_s)) << second.errors().toStdString();
    EXPECT_FALSE(second.errors().contains(u"WriteDefaults"_s)) << second.errors().toStdString();
    EXPECT_EQ(settingsBytes(), settingsBefore);
    QTest::qWait(200);
    EXPECT_EQ(notices.count(), 1);

    ASSERT_TRUE(notifications->post(TovanaQuitAllNotification));
    ASSERT_TRUE(first.waitForExit(std::chrono::seconds(20))) << first.errors().toStdString();
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_EQ(loadedExtras(), QStringList{todoLoaded});
}

TEST_F(ApplicationProcess, ARefusedClockLoadsOnceTheEnablerIsInFront)
{
    refuseUnknownMakers();
    startServer();
    NotificationRecorder notices(*notifications, WorkspaceDidLaunchApplicationNotification);
    ChildProcess app(executableOf(builtApplication()));
    ASSERT_TRUE(notices.waitForCount(1, std::chrono::seconds(20))) << app.errors().toStdString();
    EXPECT_EQ(loadedExtras(), (QStringList{enablerLoaded, clockLoaded, switcherLoaded, todoLoaded}));
    const QString clockPath = builtApplication() + u"/Contents/Resources/TovanaMenu.menu"_s;
    EXPECT_EQ(serverLinesWith(u"Refused menu extra \"%1\""_s.arg(clockPath)), 1) << serverOutput().toStdString();
}

TEST_F(ApplicationProcess, AClockRefusedWithTheEnablerInPlaceIsNotAddedAgain)
{
    refuseUnknownMakers();
    startServer();
    ASSERT_EQ(add(builtApplication() + u"/Contents/Resources/MenuCracker.menu"_s, 0), tovana::MenuBarStatus::Ok);
    const QString copy =
        copyApplicationWithClock(makeProbeBundle(u"RefusingClock"_s, u"com.norvane.TovanaMenu2"_s, u"RefusingProbe"_s));

    NotificationRecorder notices(*notifications, WorkspaceDidLaunchApplicationNotification);
    ChildProcess app(executableOf(copy));
    ASSERT_TRUE(app.started()) << app.startError().toStdString();
    ASSERT_TRUE(notices.waitForCount(1, std::chrono::seconds(20))) << app.errors().toStdString();
    EXPECT_EQ(loadedExtras(), QStringList{enablerLoaded});
    EXPECT_EQ(serverLinesWith(u"Refused menu extra \"%1/Contents/Resources/TovanaMenu.menu\""_s.arg(copy)), 1)
        << serverOutput().toStdString();
    EXPECT_EQ(serverLinesWith(u"Loaded menu extra org.norvane.Tovana.MenuCracker"_s), 1);
}

TEST_F(ApplicationProcess, TheCalendarHotKeyShowsAndHidesTheCalendarOnARealDisplay)
{
    tovana::test::PrivateDisplay display;
    if (!display.ok())
        GTEST_SKIP() << "no X server: " << display.error().toStdString();
    tovana::test::writeDomainFileAsAnotherProcess(u"com.norvane.Tovana2"_s,
                                                  {{u"WelcomeDisplayed"_s, true},
                                                   {u"MenuItemOptBits"_s, 0x58D9},
                                                   {u"CalHotKeyEnabled"_s, true},
                                                   {u"hotKeyCodeCal"_s, 8},
                                                   {u"hotKeyModifiersCal"_s, 0xB00}});
    NotificationRecorder notices(*notifications, WorkspaceDidLaunchApplicationNotification);
    ChildProcess app(executableOf(builtApplication()), {}, display.environment());
    ASSERT_TRUE(notices.waitForCount(1, std::chrono::seconds(20))) << app.errors().toStdString();
    ASSERT_FALSE(app.errors().contains(u"couldn't register Calendar hot key"_s)) << app.errors().toStdString();

    // Command-Shift-Option-C: Super, Shift and Alt on this keyboard.
    for (const QString& wanted : {u"Calendar window shown"_s, u"Calendar window hidden"_s, u"Calendar window shown"_s}) {
        const qsizetype before = app.errors().count(wanted);
        ASSERT_TRUE(display.run(u"xdotool"_s, {u"key"_s, u"super+shift+alt+c"_s}));
        EXPECT_TRUE(QTest::qWaitFor([&] { return app.errors().count(wanted) > before; }, 5000))
            << wanted.toStdString() << "\n" << app.errors().toStdString();
    }
    EXPECT_EQ(app.errors().count(u"Calendar hotkey"_s), 3);
}

} // namespace
