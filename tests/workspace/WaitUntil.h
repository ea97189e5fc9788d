#pragma once

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <functional>

namespace tovana::test {

// Runs the event loop until done() holds or the timeout has passed, and
// returns whether it holds. Bus replies, launch notices and a child's output
// all arrive through the event loop, so this is how a test waits for them.
inline bool waitUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds timeout = std::chrono::seconds(10))
{
    if (done())
        return true;
    const QDeadlineTimer deadline(timeout);
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done() || deadline.hasExpired())
            loop.quit();
    });
    poll.start(std::chrono::milliseconds(5));
    loop.exec();
    return done();
}

} // namespace tovana::test
