#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace tovana::test {

// Collects the suite's log lines (every category "tovana" or "tovana.<...>":
// each folder of the suite logs in one of its own) for its lifetime, debug
// lines and warnings alike, and keeps every message off the console
// meanwhile. One at a time.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const QStringList& lines() const { return m_lines; }
    bool contains(const QString& line) const { return m_lines.contains(line); }
    // Whether some line holds part.
    bool containsPart(const QString& part) const
    {
        for (const QString& line : m_lines)
            if (line.contains(part))
                return true;
        return false;
    }
    // Forgets the lines so far, for a test that runs several cases in turn.
    void clear() { m_lines.clear(); }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message);
    static LogCapture* s_current;
    QtMessageHandler m_previous;
    QStringList m_lines;
};

// Sets the suite's debug level (myDebug) for its lifetime.
class ScopedDebugLevel {
public:
    explicit ScopedDebugLevel(int level);
    ~ScopedDebugLevel();
    ScopedDebugLevel(const ScopedDebugLevel&) = delete;
    ScopedDebugLevel& operator=(const ScopedDebugLevel&) = delete;

private:
    int m_previous;
};

} // namespace tovana::test
