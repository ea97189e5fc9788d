/*
 * Removes the extras in a chain of steps, then posts the quit notification and waits for its own
 * echo. run() stores the callback and starts the chain, whose end calls post(). From there the
 * echo, an error or the deadline leads to finish(), and whichever comes first reports the outcome.
 */
#include "QuitAllTool.h"

#include "MenuExtraDelegate.h"
#include "StepChain.h"

#include "TovanaNotifications.h"

#include "notify/DistributedNotificationCenter.h"
#include "time/Timer.h"

using namespace Qt::StringLiterals;

QuitAllTool::QuitAllTool(MenuExtraDelegate& extras, tovana::DistributedNotificationCenter& notifications,
                         tovana::Clock& clock, QObject* parent)
    : QObject(parent), m_extras(extras), m_notifications(notifications), m_clock(clock)
{
}

void QuitAllTool::run(std::function<void(int, const QString&)> done)
{
    m_done = std::move(done);
    StepChain chain(this);
    // identifier is captured as a copy because the list it comes from is gone before chain.run()
    // is reached.
    for (const QString& identifier : {TovanaTodoID, TovanaVobid, TovanaMenuID})
        chain.then([this, identifier](auto next) { m_extras.removeExtraIfLoaded(identifier, this, next); });
    chain.run([this] { post(); });
}

void QuitAllTool::post()
{
    // Listening first: the echo of the post comes back through the bus like
    // anyone else's, and a post is never heard before it was sent.
    const auto heard = [this](const tovana::Notification&) { finish(0, {}); };
    if (const tovana::Status listening = m_notifications.addObserver(this, TovanaQuitAllNotification, heard);
        !listening) {
        finish(1, listening.error());
        return;
    }
    if (const tovana::Status posted = m_notifications.post(TovanaQuitAllNotification); !posted) {
        finish(1, posted.error());
        return;
    }
    // Nothing here stops the timer when the echo arrives; a late firing finds m_done empty in
    // finish() and has no effect.
    auto* deadline = new tovana::Timer(m_clock, echoWait, tovana::Timer::Repeat::Once, this);
    connect(deadline, &tovana::Timer::fired, this, [this] {
        finish(1, u"\"%1\" was posted but not heard back within %2 s: it may not have reached the suite"_s.arg(
                      TovanaQuitAllNotification)
                      .arg(echoWait.count() / 1000.0));
    });
}

void QuitAllTool::finish(int status, const QString& failure)
{
    if (!m_done)
        return;
    m_notifications.removeObserver(this);
    // m_done is emptied before the call, so a finish() reached from inside the callback returns at
    // once.
    std::exchange(m_done, {})(status, failure);
}
