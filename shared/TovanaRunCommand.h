#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>
#include <optional>

namespace tovana {
class SoundService;
} // namespace tovana

// A command line the suite itself wrote, for the shell. Only a string
// literal makes one (the constructor runs at compile time), so no outside
// text (a file or module name, a setting) can ever reach a shell: programs
// that take such text are started with an argument list instead.
class FixedCommandLine {
public:
    template <std::size_t N>
    consteval FixedCommandLine(const char (&text)[N]) : m_text(text)
    {
    }

    QString text() const { return QString::fromUtf8(m_text); }

private:
    const char* m_text;
};

// Runs commands and tells when they are over, never waiting on the calling
// thread: each answer comes later from the event loop, never before the
// call returns, and not once context is gone.
//
// A fixed command line goes to "/bin/sh -c"; a program with arguments is
// started directly. A command's standard input is /dev/null and its errors
// go where this process's go. A command started without reading its output
// writes it to /dev/null, so what it leaves running in the background (a
// line that ends in "&") can go on writing when the shell has ended. A
// command that cannot be started logs "Error opening pipe: <line>" and
// beeps. Its exit status is not looked at. Main thread only; the sound
// service must outlive the runner, and a command still running when the
// runner goes is killed.
class TovanaRunCommand : public QObject {
    Q_OBJECT

public:
    explicit TovanaRunCommand(tovana::SoundService& sound, QObject* parent = nullptr);
    ~TovanaRunCommand() override;

    // Runs the line without reading its output; done once the shell ended
    // (at once for a line that puts its work in the background).
    void TovanaRunNoOutput(FixedCommandLine line, QObject* context, std::function<void()> done);
    // The same for a program and its arguments, without a shell.
    void TovanaRunNoOutput(const QString& program, const QStringList& arguments, QObject* context,
                           std::function<void()> done);

    // Runs the line and hands over everything it wrote to its standard
    // output until the shell ended, as ASCII text: nothing when it could
    // not be started or wrote any byte outside ASCII.
    void TovanaUtilGetPipeData(FixedCommandLine line, QObject* context,
                               std::function<void(std::optional<QString>)> done);

private:
    enum class Output { Discarded, Read };
    void start(const QString& program, const QStringList& arguments, const QString& shown, Output output,
               QObject* context, std::function<void(std::optional<QByteArray>)> done);

    tovana::SoundService& m_sound;
};
