// The clock extra inside a real menu-bar server process, driven from this
// process the way the main application reaches it: through the suite's
// settings file and distributed notifications on the session bus.

#include "Environment.h"
#include "PrivateBus.h"
#include "ServerProcess.h"
#include "TestSupport.h"

#include "notify/DistributedNotificationCenter.h"
#include "settings/SettingsDomain.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;
using tovana::test::CommandResult;
using tovana::test::inkWidth;
using tovana::test::runCommand;

namespace {

// The names other processes use on the wire, spelled out here on purpose: a
// rename on one side only must fail this test.
const QString suiteDomainName = u"com.norvane.Tovana2"_s;
const QString prefsChangeNotification = u"TovanaMenuBarPrefsChangeNotification"_s;
const QString clockBundle = QStringLiteral(TOVANA_MENU_BUNDLE);

// The server ticks once a second; a change shows within a tick or two.
constexpr int barChangeMs = 5000;

// What the bar shows at one moment: the clock's accessible name (from
// --print-menus) and how wide the drawing is (from --snapshot).
struct BarState {
    QString accessibleName;
    // Columns from the leftmost to the rightmost that differ from the bar's
    // background; 0 for an empty bar.
    int inkWidth = 0;
    // The UTC wall clock just before and just after the name was read.
    QDateTime readBefore;
    QDateTime readAfter;
};

// Whether text is hours and minutes (two digits each, separator between) of
// the UTC wall clock at some moment from a tick before `before` to `after`:
// the extra may have drawn it up to a tick earlier.
bool isMinuteBetween(const QString& text, QChar separator, const QDateTime& before, const QDateTime& after)
{
    const QString format = u"HH"_s + separator + u"mm"_s;
    for (QDateTime at = before.addSecs(-2); at < after; at = at.addSecs(60)) {
        if (text == at.toString(format))
            return true;
    }
    return text == after.toString(format);
}

// The suite's settings, a private bus and home, and a server that runs the
// clock extra with them, in UTC and the C locale so the texts can be checked.
class ClockInMenuBar : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bus.ok()) << bus.error().toStdString();
        ASSERT_TRUE(scratch.isValid());
        locale.set("LC_ALL", "C.UTF-8");

        // The main application stores its choices before the server starts.
        tovana::SettingsDomain& suite = tovana::SettingsDomain::named(suiteDomainName);
        suite.setValue(u"CustomTime"_s, u"%H.%M"_s);
        suite.setValue(u"CustomDate"_s, u"%Y"_s);
        suite.setValue(u"MenuBarOptBits"_s, 3);
        const tovana::Status written = suite.synchronise();
        ASSERT_TRUE(written.ok()) << written.error().toStdString();

        // Made after the guards above, so the server has the same home, zone
        // and locale.
        server = std::make_unique<tovana::test::ServerProcess>(bus, scratch.path() + u"/server.log"_s);
        ASSERT_TRUE(server->start({u"--no-restore"_s})) << server->output().toStdString();
        const CommandResult added = runCommand(server->environment(), {u"--add"_s, clockBundle});
        ASSERT_EQ(added.exitCode, 0) << added.standardError.toStdString() << server->output().toStdString();

        notifications = tovana::DistributedNotificationCenter::createOnBus(bus.address());
    }

    BarState readBar()
    {
        BarState state;
        state.readBefore = QDateTime::currentDateTimeUtc();
        const CommandResult printed = runCommand(server->environment(), {u"--print-menus"_s});
        state.readAfter = QDateTime::currentDateTimeUtc();
        EXPECT_EQ(printed.exitCode, 0) << printed.standardError.toStdString();
        static const QRegularExpression nameLine(u"^  accessible name: \"(.*)\"$"_s,
                                                 QRegularExpression::MultilineOption);
        const QRegularExpressionMatch match = nameLine.match(printed.standardOutput);
        EXPECT_TRUE(match.hasMatch()) << printed.standardOutput.toStdString();
        state.accessibleName = match.captured(1);

        const QString path = scratch.path() + u"/bar.png"_s;
        const CommandResult shot = runCommand(server->environment(), {u"--snapshot"_s, path});
        EXPECT_EQ(shot.exitCode, 0) << shot.standardError.toStdString();
        state.inkWidth = inkWidth(QImage(path));
        return state;
    }

    // Reads the bar until it shows what `shows` accepts, for barChangeMs at
    // most; the last reading either way.
    BarState waitForBar(const std::function<bool(const BarState&)>& shows)
    {
        BarState state;
        // The last reading either way; the callers check what it shows.
        (void)QTest::qWaitFor([&] { return shows(state = readBar()); }, barChangeMs);
        return state;
    }

    void postPrefsChange(const QString& packedOptions)
    {
        const tovana::Status posted = notifications->post(prefsChangeNotification, packedOptions);
        ASSERT_TRUE(posted.ok()) << posted.error().toStdString();
    }

    static int dialWidth()
    {
        return qRound(QImage(clockBundle + u"/Contents/Resources/Clock_Base.png"_s).deviceIndependentSize().width());
    }

    tovana::test::ScopedXdgHome home;
    tovana::test::ScopedTimeZone zone{"UTC"};
    tovana::test::ScopedEnvironment locale;
    tovana::test::PrivateBus bus;
    QTemporaryDir scratch;
    std::unique_ptr<tovana::test::ServerProcess> server;
    std::unique_ptr<tovana::DistributedNotificationCenter> notifications;
};

// "HH.MM YYYY": the stored formats, time left of the date.
const QRegularExpression storedFormats(u"^(\\d\\d\\.\\d\\d) (\\d{4})$"_s);
// The dial's spoken time: hours and minutes only.
const QRegularExpression timeOnly(u"^\\d{1,2}[:.]\\d\\d$"_s);

void expectStoredFormats(const BarState& state, int dialWidth)
{
    const QRegularExpressionMatch match = storedFormats.match(state.accessibleName);
    ASSERT_TRUE(match.hasMatch()) << state.accessibleName.toStdString();
    EXPECT_TRUE(isMinuteBetween(match.captured(1), u'.', state.readBefore, state.readAfter))
        << match.captured(1).toStdString() << " is not the time in UTC";
    EXPECT_TRUE(match.captured(2) == state.readBefore.toString(u"yyyy"_s)
                || match.captured(2) == state.readAfter.toString(u"yyyy"_s));
    EXPECT_GT(state.inkWidth, dialWidth) << "the text is wider than the dial";
}

} // namespace

// The stored formats first; then the main application's notice switches to
// the dial and back, each within a tick or two.
TEST_F(ClockInMenuBar, ShowsTheStoredFormatsAndFollowsAPrefsChangeFromAnotherProcess)
{
    const int dial = dialWidth();
    ASSERT_GT(dial, 0) << "no dial in " << clockBundle.toStdString();
    const BarState before = waitForBar([](const BarState& s) {
        return storedFormats.match(s.accessibleName).hasMatch();
    });
    expectStoredFormats(before, dial);
    if (HasFatalFailure())
        return;

    postPrefsChange(u"65 0 0"_s); // the analog icon (with the time bit)
    const BarState dialShown = waitForBar([&](const BarState& s) {
        return timeOnly.match(s.accessibleName).hasMatch() && s.inkWidth > 0 && s.inkWidth <= dial;
    });
    EXPECT_TRUE(timeOnly.match(dialShown.accessibleName).hasMatch()) << dialShown.accessibleName.toStdString();
    if (timeOnly.match(dialShown.accessibleName).hasMatch()) {
        const QChar separator = dialShown.accessibleName.at(dialShown.accessibleName.size() - 3);
        EXPECT_TRUE(isMinuteBetween(dialShown.accessibleName.rightJustified(5, u'0'), separator,
                                    dialShown.readBefore, dialShown.readAfter))
            << dialShown.accessibleName.toStdString() << " is not the time in UTC";
    }
    EXPECT_LE(dialShown.inkWidth, dial) << "the bar shrinks to the dial";
    EXPECT_GE(dialShown.inkWidth, dial / 2) << "the dial itself is drawn";

    postPrefsChange(u"3 0 0"_s); // time and date again
    const BarState back = waitForBar([](const BarState& s) {
        return storedFormats.match(s.accessibleName).hasMatch();
    });
    expectStoredFormats(back, dial);
}

// An alarm sent the way the alarms pane sends one puts the alarm status item
// into the real bar beside the clock, and it goes with the clock.
TEST_F(ClockInMenuBar, APendingAlarmShowsItsStatusItemUntilTheClockGoes)
{
    const QDateTime inAnHour = QDateTime::currentDateTimeUtc().addSecs(3600);
    const QVariantMap record{{u"RepeatEventType"_s, 7},
                             {u"warnmeat"_s, inAnHour},
                             {u"TimerShowDialog"_s, true},
                             {u"TimerTitle"_s, u"Tea"_s},
                             {u"TimerMessages"_s, u"is ready"_s}};
    const auto menus = [&] { return runCommand(server->environment(), {u"--print-menus"_s}).standardOutput; };
    const auto waitFor = [&](const std::function<bool(const QString&)>& holds) {
        QString text;
        (void)QTest::qWaitFor([&] { return holds(text = menus()); }, barChangeMs);
        return text;
    };
    EXPECT_FALSE(menus().contains(u"status item"_s));

    ASSERT_TRUE(notifications->post(u"Tovana-WarnmeAtdateNotification"_s, std::nullopt, record).ok());
    const QString shown = waitFor([](const QString& text) { return text.contains(u"status item"_s); });
    // The entry shows the fire time in the clock's own time format.
    const QString entry = u"    \"%1 - Tea\" tag 0, enabled"_s.arg(inAnHour.toString(u"HH.mm"_s));
    EXPECT_TRUE(shown.contains(u"status item com.norvane.TovanaMenu2\n"_s)) << shown.toStdString();
    EXPECT_TRUE(shown.contains(entry)) << shown.toStdString();

    ASSERT_EQ(runCommand(server->environment(), {u"--remove"_s, u"com.norvane.TovanaMenu2"_s}).exitCode, 0);
    const QString gone = waitFor([](const QString& text) { return !text.contains(u"status item"_s); });
    EXPECT_FALSE(gone.contains(u"status item"_s)) << "the alarms end with the clock";
}
