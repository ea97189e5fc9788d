// The calculator of the running main application as other programs meet it:
// its icon in the bar through the status notifier protocol, and its
// calculations through the command-line client.

#include "SuiteProcesses.h"

#include "NotificationRecorder.h"
#include "PrivateDisplay.h"
#include "SettingsDomainHelpers.h"
#include "TestSupport.h"

#include "TovanaNotifications.h"

#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;
using tovana::test::ChildProcess;
using tovana::test::NotificationRecorder;

namespace {

// What a run of the client gave.
struct ClientRun {
    // Stays -1 when the client could not be started or had to be stopped. The tests expect 0, 1 or
    // 2, so such a run cannot pass for a real answer.
    int exitCode = -1;
    QString output;
    QString errors;
};

// The application is kept in a member so that it runs until the end of the test. Whether there is
// a menu bar server or a display is left to each test.
class CalculatorProcess : public SuiteProcesses {
protected:
    // The main application, past its first run, on the test's bus.
    void startApplication(const QProcessEnvironment& display = {})
    {
        // Has to be written before the process starts, because these settings are what takes it
        // past its first run.
        tovana::test::writeDomainFileAsAnotherProcess(u"com.norvane.Tovana2"_s,
                                                      {{u"WelcomeDisplayed"_s, true}, {u"MenuItemOptBits"_s, 0x58D9}});
        // Made before the process, so that the notice cannot come before there is someone to count
        // it.
        NotificationRecorder notices(*notifications, WorkspaceDidLaunchApplicationNotification);
        application = std::make_unique<ChildProcess>(executableOf(builtApplication()), QStringList{}, display);
        ASSERT_TRUE(notices.waitForCount(1, std::chrono::seconds(20))) << application->errors().toStdString();
    }

    // Runs the client to its end; its standard input holds input.
    static ClientRun runClient(const QStringList& arguments, const QByteArray& input = {},
                               const QProcessEnvironment& display = {})
    {
        QProcess client;
        // The client inherits the environment of the test run. Without the removals below it could
        // reach the desktop of whoever runs the tests and take its text from there.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (display.isEmpty()) {
            // No desktop: the client takes its text from its arguments only.
            environment.remove(u"DISPLAY"_s);
            environment.remove(u"WAYLAND_DISPLAY"_s);
            environment.remove(u"QT_QPA_PLATFORM"_s);
        }
        // Values of the given display replace inherited ones of the same name; an empty
        // environment adds nothing.
        environment.insert(display);
        client.setProcessEnvironment(environment);
        client.start(QStringLiteral(TOVANA_CALC_CLIENT), arguments);
        if (!client.waitForStarted(10000))
            return {};
        client.write(input);
        // Closing the channel is the end of input for a client that reads "-"; without it the
        // client would wait for more until the time limit.
        client.closeWriteChannel();
        if (!client.waitForFinished(20000)) {
            client.kill();
            // Waits for the killed process to be gone before the QProcess object is destroyed.
            client.waitForFinished();
            return {};
        }
        return {client.exitCode(), QString::fromUtf8(client.readAllStandardOutput()),
                QString::fromUtf8(client.readAllStandardError())};
    }

    bool waitForMenus(const QString& text)
    {
        // Asks for a new listing on each try, since the icon and its menu reach the bar some time
        // after the launch notice.
        return QTest::qWaitFor(
            [&] { return tovana::test::runCommand(server->environment(), {u"--print-menus"_s}).standardOutput.contains(text); },
            15000);
    }

    // Null until startApplication() has run.
    std::unique_ptr<ChildProcess> application;
};

TEST_F(CalculatorProcess, TheCalculatorsIconIsInTheBarWithItsMenu)
{
    startServer();
    startApplication();
    ASSERT_TRUE(waitForMenus(u"notifier item tovana-calculator"_s)) << application->errors().toStdString();
    ASSERT_TRUE(waitForMenus(u"Calculator Help"_s)) << "the menu arrives after the item";
    const QString menus = tovana::test::runCommand(server->environment(), {u"--print-menus"_s}).standardOutput;
    const qsizetype item = menus.indexOf(u"notifier item tovana-calculator"_s);
    // Starts at the item's heading, so that the same words in something listed earlier cannot
    // satisfy the checks.
    const QString block = menus.mid(item);
    EXPECT_TRUE(block.contains(u"\"Show Calculator\" tag 0, enabled"_s)) << block.toStdString();
    EXPECT_TRUE(block.contains(u"\"Calculator Preferences...\" tag 0, enabled"_s)) << block.toStdString();
    EXPECT_TRUE(block.contains(u"accessible name: \"Calculator\""_s)) << block.toStdString();

    ASSERT_TRUE(notifications->post(TovanaQuitAllNotification));
    ASSERT_TRUE(application->waitForExit(std::chrono::seconds(20))) << application->errors().toStdString();
    // The bar may notice a little later than the exit that the icon's owner is gone, hence another
    // wait.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return !tovana::test::runCommand(server->environment(), {u"--print-menus"_s})
                        .standardOutput.contains(u"tovana-calculator"_s);
        },
        15000))
        << "the icon goes with the application";
}

TEST_F(CalculatorProcess, TheClientPrintsTheResultOfItsArgumentsOrItsInput)
{
    // Has to run before startApplication(): it shows that the client ends with an error, and does
    // not hang, when there is no calculator.
    const ClientRun before = runClient({u"3*4"_s});
    EXPECT_EQ(before.exitCode, 1) << "no calculator to ask";
    EXPECT_TRUE(before.errors.contains(u"did not answer"_s)) << before.errors.toStdString();

    startApplication();
    // Exit code 0 comes with a result, 1 with the text given back unchanged, and 2 with no output
    // because the request itself cannot be used. Several words form one expression with the usual
    // precedence: 1 + 2 * 3 is 1 + 6 = 7, while the brackets in the next row give 3 * 3 = 9.
    const struct {
        const char* name;
        QStringList arguments;
        QByteArray input;
        int exitCode;
        const char* output;
    } runs[] = {
        {"one argument", {u"2/3*3"_s}, {}, 0, "2\n"},
        {"several words", {u"1"_s, u"+"_s, u"2"_s, u"*"_s, u"3"_s}, {}, 0, "7\n"},
        {"standard input", {u"-"_s}, "(1+2)*3\n", 0, "9\n"},
        {"a division by zero, unchanged", {u"7/0+5"_s}, {}, 1, "7/0+5\n"},
        {"a thousands separator, unchanged", {u"1,200*2"_s}, {}, 1, "1,200*2\n"},
        {"an unfinished expression, unchanged", {u"3*"_s}, {}, 1, "3*\n"},
        {"input too long", {u"-"_s}, QByteArray(20000, '('), 2, ""},
        {"no text and no desktop", {}, {}, 2, ""},
        {"both ways of showing", {u"--show"_s, u"--calculate"_s, u"1"_s}, {}, 2, ""},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        const ClientRun result = runClient(run.arguments, run.input);
        EXPECT_EQ(result.exitCode, run.exitCode) << result.errors.toStdString();
        EXPECT_EQ(result.output, QString::fromUtf8(run.output));
    }

    // This option counts among the ways of showing, so 42 is not printed and the exit code alone
    // tells of success.
    const ClientRun shown = runClient({u"--calculate"_s, u"6*7"_s});
    EXPECT_EQ(shown.exitCode, 0) << shown.errors.toStdString();
    EXPECT_TRUE(shown.output.isEmpty());
    const ClientRun refused = runClient({u"--show"_s, u"c"_s});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.errors.contains(u"no expression"_s)) << refused.errors.toStdString();
}

// On a real X display: the selected text is calculated, and the result is
// on the clipboard for the next paste once the client has ended.
TEST_F(CalculatorProcess, TheClientCalculatesTheSelectionAndLeavesTheResultOnTheClipboard)
{
    tovana::test::PrivateDisplay display;
    if (!display.ok())
        GTEST_SKIP() << "no X server: " << display.error().toStdString();
    startApplication();

    // On X the selected text is served by the program that owns the selection, so this process has
    // to stay alive while the client runs.
    ChildProcess selecting(QStringLiteral(TOVANA_CLIPBOARD_PROBE), {u"select"_s, u"6*7"_s}, display.environment());
    // Without this wait the client could ask before there is a selection.
    ASSERT_TRUE(selecting.waitForOutput(u"selected"_s)) << selecting.errors().toStdString();
    // With no arguments and no input, the selection on the display is the client's source of text.
    const ClientRun result = runClient({}, {}, display.environment());
    EXPECT_EQ(result.exitCode, 0) << result.errors.toStdString();
    EXPECT_EQ(result.output, u"42\n"_s);

    QString pasted;
    const auto clipboardHolds = [&](const QString& wanted) {
        return QTest::qWaitFor(
            [&] {
                // Each try starts a new reader. The client has ended by now, so the text has to
                // come from a process that outlives it.
                ChildProcess reading(QStringLiteral(TOVANA_CLIPBOARD_PROBE), {u"read"_s}, display.environment());
                reading.waitForExit();
                pasted = reading.output().trimmed();
                return pasted == wanted;
            },
            10000);
    };
    EXPECT_TRUE(clipboardHolds(u"42"_s)) << pasted.toStdString();

    // A selection that gives no result leaves the result of before there.
    ChildProcess selectingWords(QStringLiteral(TOVANA_CLIPBOARD_PROBE), {u"select"_s, u"six times seven"_s},
                                display.environment());
    ASSERT_TRUE(selectingWords.waitForOutput(u"selected"_s)) << selectingWords.errors().toStdString();
    const ClientRun words = runClient({}, {}, display.environment());
    // The same rule as for arguments: text that cannot be calculated is printed unchanged, with
    // exit code 1.
    EXPECT_EQ(words.exitCode, 1) << words.errors.toStdString();
    EXPECT_EQ(words.output, u"six times seven\n"_s);
    // The clipboard already holds 42, so an immediate check would pass even if a wrong change were
    // still to come.
    QTest::qWait(500);
    EXPECT_TRUE(clipboardHolds(u"42"_s)) << pasted.toStdString();
}

// The calculator's own default hot key, Command and "=" (Super and "=" on
// this keyboard), grabbed on a real X display.
TEST_F(CalculatorProcess, TheDefaultHotKeyShowsTheCalculatorOnARealDisplay)
{
    tovana::test::PrivateDisplay display;
    if (!display.ok())
        GTEST_SKIP() << "no X server: " << display.error().toStdString();
    // The application itself gets the display here, because it is the one that has to grab the
    // key.
    startApplication(display.environment());
    for (int press = 1; press <= 2; ++press) {
        ASSERT_TRUE(display.run(u"xdotool"_s, {u"key"_s, u"super+equal"_s}));
        // The total has to equal the number of presses so far. If one press were reported twice,
        // the second round would find more than 2.
        EXPECT_TRUE(QTest::qWaitFor([&] { return application->errors().count(u"calculator hotkey"_s) == press; }, 5000))
            << application->errors().toStdString();
    }
    // Searches the whole error text, so a failure to register another hot key is caught as well.
    EXPECT_FALSE(application->errors().contains(u"couldn't register"_s)) << application->errors().toStdString();
}

} // namespace
