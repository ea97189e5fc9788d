#include "ApplicationController.h"

#include "TovanaNotifications.h"

#include "bundle/Bundle.h"
#include "log/Log.h"
#include "notify/DistributedNotificationCenter.h"
#include "workspace/Workspace.h"

#include <QCoreApplication>
#include <QDebug>

using namespace Qt::StringLiterals;
using tovana::Notification;

namespace {

enum class Answer {
    DebugEcho,              // a line at debug level, nothing else
    NotBuiltYet,            // what it opens comes later: logged
    NotBuiltYetWithoutData, // the same, but only without object and dictionary
    QuitAll,
};

// The commands the application answers, in the order their observers are
// registered. `opens` is what the command brings up once it is built.
struct Command {
    const QString& name;
    Answer answer;
    const char16_t* opens;
};

const Command commands[] = {
    {TovanaIPAddressNotification, Answer::DebugEcho, u""},
    {TovanaHotKeyCommand, Answer::NotBuiltYet, u"re-registering the global hot keys"},
    {TovanaCalCloseNotification, Answer::NotBuiltYet, u"the calendar window"},
    {TovanaCalOpenCommand, Answer::NotBuiltYet, u"the calendar window"},
    {TovanaOpenCalPrefsCommand, Answer::NotBuiltYet, u"the calendar preferences"},
    {TovanaUpdateStopWatchCommand, Answer::NotBuiltYetWithoutData, u"the stopwatch window"},
    {TovanaStartStopWatchCommand, Answer::NotBuiltYetWithoutData, u"the stopwatch window"},
    {TovanaOpenMenuBarPrefsCommand, Answer::NotBuiltYet, u"the menu-bar preferences"},
    {TovanaEditStockPortfolioCommand, Answer::NotBuiltYet, u"the stock portfolio editor"},
    {TovanaMenuURLList, Answer::NotBuiltYet, u"the web-link editor"},
    {TovanaStocksURLList, Answer::NotBuiltYet, u"the web-link editor"},
    {TovanaOpenFloatingClockPrefsCommand, Answer::NotBuiltYet, u"the floating clocks preferences"},
    {TovanaOpenTimerPrefsCommand, Answer::NotBuiltYet, u"the alarm and chime preferences"},
    {TovanaQuitAllNotification, Answer::QuitAll, u""},
    {TovanaShowCalculatorPrefsCommand, Answer::NotBuiltYet, u"the calculator preferences"},
    {TovanaShowCalculatorCommand, Answer::NotBuiltYet, u"the calculator"},
};

const Command* commandNamed(const QString& name)
{
    for (const Command& command : commands) {
        if (name == command.name)
            return &command;
    }
    return nullptr;
}

QString describeObject(const Notification& notification)
{
    const std::optional<QString> object = notification.object.text();
    return object ? u"object \"%1\""_s.arg(*object) : u"no object"_s;
}

} // namespace

ApplicationController::ApplicationController(const Tovana2Services& services, QObject* parent)
    : QObject(parent), m_services(services), m_notifications(services.notifications), m_workspace(services.workspace)
{
}

ApplicationController::~ApplicationController()
{
    m_notifications.removeObserver(this);
}

QString ApplicationController::processName() { return u"Tovana 2"_s; }

QString ApplicationController::suiteDomain() { return u"com.norvane.Tovana2"_s; }

void ApplicationController::awakeFromNib()
{
    for (const Command& command : commands) {
        const QString& name = command.name;
        const tovana::Status registered = command.answer == Answer::QuitAll
            ? m_notifications.addObserver(this, name, [this](const Notification& n) { TovanaQuitAll(n); })
            : m_notifications.addObserver(this, name, [this](const Notification& n) { commandArrived(n); });
        if (!registered) {
            tovana::logLine(u"Tovana 2 cannot hear the other programs: %1"_s.arg(registered.error()));
            return;
        }
    }
}

void ApplicationController::applicationDidFinishLaunching()
{
    m_workspace.announceOrHandOver(m_services.bundle, processName(), tovana::Workspace::Windows::Front,
                                   this, [this] { postLaunchNotice(); });
}

void ApplicationController::postLaunchNotice()
{
    // No object and no dictionary: the waiting programs look the application
    // up by its process name instead.
    if (const tovana::Status posted = m_notifications.post(WorkspaceDidLaunchApplicationNotification); !posted)
        tovana::logLine(u"Tovana 2 could not post its launch notice: %1"_s.arg(posted.error()));
}

void ApplicationController::commandArrived(const Notification& notification)
{
    const Command* command = commandNamed(notification.name);
    if (!command)
        return;
    switch (command->answer) {
    case Answer::DebugEcho: {
        QString userInfo;
        QDebug(&userInfo) << notification.userInfo;
        tovana::debugLine(u"%1 userInfo=%2 self=%3 obj=%4"_s.arg(notification.name, userInfo, u"ApplicationController"_s,
                                                                 describeObject(notification)));
        return;
    }
    case Answer::NotBuiltYetWithoutData:
        if (!notification.object.isNone() || notification.userInfo.isValid())
            return;
        [[fallthrough]];
    case Answer::NotBuiltYet:
        tovana::logLine(u"Tovana 2 received \"%1\" (%2): %3 is not built yet"_s.arg(
            notification.name, describeObject(notification), QString::fromUtf16(command->opens)));
        return;
    case Answer::QuitAll:
        return;
    }
}

void ApplicationController::TovanaQuitAll(const Notification&)
{
    tovana::logLine(u"Tovana Quit from Menu"_s);
    QCoreApplication::quit();
}
