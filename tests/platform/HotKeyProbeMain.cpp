// A program with global hot keys of its own, on the X display it is started
// on, for the tests that press them from outside. Commands, one per line on
// standard input:
//   register <name> <key code> <modifiers>  ->  "registered <name>" or "refused <name>: <reason>"
//   unregister <name>                        ->  "unregistered <name>"
// and "pressed <name>" at each press of a registered hot key. "ready" once
// it reads commands.

#include "hotkeys/HotKeyCenter.h"

#include <QGuiApplication>
#include <QSocketNotifier>

#include <cstdio>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

void say(const QString& line)
{
    std::fputs(qPrintable(line + u'\n'), stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    tovana::HotKeyCenter& hotKeys = tovana::HotKeyCenter::system();

    const auto run = [&hotKeys, &app](const QString& command) {
        const QStringList words = command.split(u' ', Qt::SkipEmptyParts);
        if (words.size() == 4 && words[0] == u"register") {
            const QString name = words[1];
            const tovana::KeyCombination combination{quint16(words[2].toUInt()), quint16(words[3].toUInt(nullptr, 0))};
            const tovana::Status status =
                hotKeys.registerHotKey(name, combination, &app, [name] { say(u"pressed "_s + name); });
            say(status ? u"registered "_s + name : u"refused %1: %2"_s.arg(name, status.error()));
        } else if (words.size() == 2 && words[0] == u"unregister") {
            hotKeys.unregisterHotKey(words[1]);
            say(u"unregistered "_s + words[1]);
        } else {
            say(u"unknown command: "_s + command);
        }
    };
    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[512];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            QCoreApplication::quit();
            return;
        }
        pending.append(buffer, got);
        for (qsizetype end; (end = pending.indexOf('\n')) >= 0; pending.remove(0, end + 1))
            run(QString::fromUtf8(pending.left(end)));
    });
    say(u"ready"_s);
    return app.exec();
}
