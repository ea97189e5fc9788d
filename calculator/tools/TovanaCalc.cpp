// tovana-calc: the calculator's calculations of text, for desktop shortcuts
// and terminals. It asks the running main application over the session bus
// (see AbaxBusNames.h) and never shows a window of its own:
//
//   tovana-calc 2*3.5        prints 7 and puts it on the clipboard
//   tovana-calc              the same with the selected text (the primary selection)
//   echo 2+2 | tovana-calc - the same with standard input
//   tovana-calc --show 2*3   shows the calculator with 2 * 3 typed in
//   tovana-calc --calculate  shows the calculator with the selection's result
//
// A text that gives no result is printed unchanged and the clipboard left
// alone. Exit status: 0 done, 1 the calculator did not answer or the text
// gave no result, 2 no text or a bad command line.

#include "AbaxBusNames.h"
#include "PastedText.h"

#include "clipboard/Clipboard.h"

#include <QClipboard>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QProcess>

#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int doneStatus = 0;
constexpr int failedStatus = 1;
constexpr int usageStatus = 2;
// How long the main application may take to answer.
constexpr int answerTimeoutMs = 10000;
const QString keepClipboardOption = u"keep-clipboard"_s;

void writeTo(FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

void complain(const QString& text)
{
    writeTo(stderr, u"tovana-calc: "_s + text + u'\n');
}

bool hasGraphicalSession()
{
    return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY") ||
           qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
}

// Standard input, as far as a calculation can be long: a longer text is
// refused rather than read to its end.
std::optional<QString> readStandardInput()
{
    const qsizetype limit = AbaxMaximumPastedLength * 4; // UTF-8 takes at most four bytes a character
    QByteArray bytes;
    char buffer[4096];
    while (bytes.size() <= limit) {
        const size_t got = std::fread(buffer, 1, sizeof buffer, stdin);
        if (got == 0)
            break;
        bytes.append(buffer, qsizetype(got));
    }
    const QString text = QString::fromUtf8(bytes);
    if (bytes.size() > limit || text.size() > AbaxMaximumPastedLength)
        return std::nullopt;
    return text;
}

// The clipboard on X11 is served by the program that set it, for as long as
// it runs: a copy of this program keeps the result there, in the
// background, until another program puts something on the clipboard, so the
// command itself ends at once.
void putOnClipboard(const QString& text)
{
    if (!hasGraphicalSession())
        return;
    QProcess keeper;
    keeper.setProgram(QCoreApplication::applicationFilePath());
    keeper.setArguments({u"--"_s + keepClipboardOption, text});
    keeper.setStandardInputFile(QProcess::nullDevice());
    keeper.setStandardOutputFile(QProcess::nullDevice());
    keeper.setStandardErrorFile(QProcess::nullDevice());
    if (!keeper.startDetached())
        complain(u"the result could not be put on the clipboard"_s);
}

int keepClipboard(int& argc, char** argv, const QString& text)
{
    QGuiApplication application(argc, argv);
    tovana::Clipboard::system().setText(text);
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Where the desktop took it over at once (Wayland), there is nothing to keep.
    if (!clipboard->ownsClipboard())
        return doneStatus;
    QObject::connect(clipboard, &QClipboard::changed, &application, [clipboard](QClipboard::Mode mode) {
        if (mode == QClipboard::Clipboard && !clipboard->ownsClipboard())
            QCoreApplication::quit();
    });
    return application.exec();
}

} // namespace

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Calculates TEXT with the calculator of the running Tovana 2, prints the result and puts it on the "
        "clipboard. Without TEXT the selected text is calculated; \"-\" reads standard input."_s);
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption show(u"show"_s, u"Show the calculator with the text typed in instead."_s);
    const QCommandLineOption calculate(u"calculate"_s, u"Show the calculator with the text's result instead."_s);
    QCommandLineOption keep(keepClipboardOption, u"Keep TEXT on the clipboard."_s, u"text"_s);
    keep.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOptions({show, calculate, keep});
    parser.addPositionalArgument(u"text"_s, u"The expression, such as 2*(3+4); \"-\" reads it from standard input."_s,
                                 u"[text...]"_s);
    if (!parser.parse(arguments)) {
        complain(parser.errorText());
        return usageStatus;
    }
    if (parser.isSet(help)) {
        writeTo(stdout, parser.helpText());
        return doneStatus;
    }
    if (parser.isSet(keep))
        return keepClipboard(argc, argv, parser.value(keep));
    if (parser.isSet(show) && parser.isSet(calculate)) {
        complain(u"--show and --calculate do not go together"_s);
        return usageStatus;
    }

    // Only the selection needs the desktop; everything else runs without one.
    const QStringList words = parser.positionalArguments();
    const bool fromSelection = words.isEmpty();
    if (fromSelection && !hasGraphicalSession()) {
        complain(u"no text given, and no graphical session to take the selection from"_s);
        return usageStatus;
    }
    std::unique_ptr<QCoreApplication> application = fromSelection
                                                        ? std::make_unique<QGuiApplication>(argc, argv)
                                                        : std::make_unique<QCoreApplication>(argc, argv);
    QString text;
    if (fromSelection) {
        text = tovana::Clipboard::system().selectionText();
    } else if (words == QStringList{u"-"_s}) {
        const std::optional<QString> input = readStandardInput();
        if (!input) {
            complain(u"the text is longer than %1 characters"_s.arg(AbaxMaximumPastedLength));
            return usageStatus;
        }
        text = *input;
    } else {
        text = words.join(u' ');
    }
    if (text.trimmed().isEmpty()) {
        complain(fromSelection ? u"no text is selected"_s : u"no text to calculate"_s);
        return usageStatus;
    }

    const QString method = parser.isSet(show)        ? u"ShowSelection"_s
                           : parser.isSet(calculate) ? u"CalculateSelection"_s
                                                     : u"CalculateSelectionAndReturn"_s;
    QDBusMessage call = QDBusMessage::createMethodCall(abaxBus::service, abaxBus::path, abaxBus::interface, method);
    call << text;
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        complain(u"no session bus: "_s + bus.lastError().message());
        return failedStatus;
    }

    int status = failedStatus;
    auto* answer = new QDBusPendingCallWatcher(bus.asyncCall(call, answerTimeoutMs), application.get());
    QObject::connect(answer, &QDBusPendingCallWatcher::finished, application.get(), [&] {
        const QDBusMessage reply = answer->reply();
        if (reply.type() != QDBusMessage::ReplyMessage) {
            complain(u"the calculator did not answer (is Tovana 2 running?): "_s + reply.errorMessage());
        } else if (method == u"CalculateSelectionAndReturn") {
            const QString result = reply.arguments().value(0).toString();
            writeTo(stdout, result + u'\n');
            if (result == text) {
                // No result: what the user had on the clipboard stays there.
                complain(u"the text gives no result"_s);
            } else {
                putOnClipboard(result);
                status = doneStatus;
            }
        } else if (reply.arguments().value(0).toBool()) {
            status = doneStatus;
        } else {
            complain(method == u"ShowSelection" ? u"the text is no expression"_s : u"the text gives no result"_s);
        }
        QCoreApplication::quit();
    });
    application->exec();
    return status;
}
