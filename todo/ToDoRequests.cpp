/*
 * Passes the to-do extra's two requests on to the main application whose bundle encloses it. Both
 * begin with the path that getTovanaPath derives from the extra's own location. The calculator
 * request hands the launcher a description of that target together with a callback that posts the
 * notification. Help bypasses the launcher and opens its page straight from the main application's
 * bundle.
 */
#include "ToDoRequests.h"

#include "ToDoLog.h"

#include "TovanaNotifications.h"
#include "kelApplHelp.h"

#include "bundle/Bundle.h"
#include "notify/DistributedNotificationCenter.h"
#include "sound/SoundService.h"

using namespace Qt::StringLiterals;

namespace {

const QString tovanaProcessName = u"Tovana 2"_s;

} // namespace

ToDoRequests::ToDoRequests(ToDoServices& services, const QString& extraBundlePath, QObject* parent)
    : QObject(parent),
      m_services(services),
      m_extraBundlePath(extraBundlePath),
      m_launcher(new ApplicationLauncher(services.clock, services.notifications, services.workspace, this))
{
}

ToDoRequests::~ToDoRequests()
{
    // Before the services it observes through may go.
    delete m_launcher;
}

std::optional<QString> ToDoRequests::getTovanaPath() const
{
    return ApplicationLauncher::enclosingTovanaPath(m_extraBundlePath);
}

ApplicationLauncher::Target ToDoRequests::tovanaTarget() const
{
    ApplicationLauncher::Target target;
    target.processName = tovanaProcessName;
    target.bundlePath = getTovanaPath();
    target.whyNoBundle = u"the to do extra (%1) is not inside a \"Tovana 2.app\" bundle"_s.arg(m_extraBundlePath);
    target.windows = tovana::Workspace::Windows::Front;
    // The main application's own launch notice names nobody, so a notice
    // counts once the registry shows it running.
    target.acceptsAnyNoticeWhileRunning = true;
    return target;
}

void ToDoRequests::TovanaCalculator()
{
    tovana::debugLine(lcToDo(), u"TovanaLaunchThread"_s);
    const QString name = TovanaShowCalculatorCommand;
    // The callback holds its own copy of name because the launcher may run it after this method
    // has returned. It also uses this, which stays valid because the destructor deletes the
    // launcher first.
    m_launcher->request(tovanaTarget(), name, [this, name] { notifyTovana2(name); });
}

void ToDoRequests::notifyTovana2(const QString& name)
{
    if (const tovana::Status posted = m_services.notifications.post(name); !posted)
        tovana::logLine(lcToDo(), u"%1 not posted: %2"_s.arg(name, posted.error()));
}

void ToDoRequests::TovanaHelp()
{
    const std::optional<QString> main = getTovanaPath();
    // A missing path is turned into a failed Result, so it leaves through the same log and beep as
    // a bundle that cannot be opened.
    const tovana::Result<tovana::Bundle> bundle =
        main ? tovana::Bundle::atPath(*main) : tovana::Result<tovana::Bundle>::failure(u"no main application"_s);
    if (!bundle) {
        tovana::logLine(lcToDo(), u"Help missing: %1"_s.arg(bundle.error()));
        m_services.sound.systemBeep();
        return;
    }
    tovana::logLine(lcToDo(), u"help file: %1"_s.arg(bundle->pathForResource(u"Tovana Help"_s, QString())));
    kelApplHelp(*bundle, m_services.desktop, m_services.sound).ShowHelpPage(u"TovanaTodoIndex.html"_s);
}
