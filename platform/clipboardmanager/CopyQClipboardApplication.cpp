/*
 * Drives CopyQ by starting its command-line client with a short script for each request and
 * reading what the script prints. state(), contents(), copy(), paste() and chooseClipSet() go
 * through run(), which reports success and output to a callback. contents() fills m_tabs with the
 * tab names, and chooseClipSet() looks its position up there, so it needs an earlier contents()
 * answer. The tab it picks is kept in m_currentTab and sent along with later contents() and
 * paste() requests.
 */
#include "clipboardmanager/CopyQClipboardApplication.h"

#include "clipboardmanager/ClipboardManagerLog.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

using namespace Qt::StringLiterals;

// Stands outside the namespace because the header declares it there; inside, it would define a
// different function.
Q_LOGGING_CATEGORY(lcClipboardManager, "tovana.clipboardmanager")

namespace tovana {

namespace {

// Arguments reach a script as byte arrays from arguments[1] on.
const QString stateScript = u"print(focused() ? 'front' : 'back')"_s;

// At most 100 clips, each cut to 200 characters here (the menu shows fewer),
// so a clip of megabytes never crosses the pipe.
const QString contentsScript = uR"(
var tabs = tab();
var current = tabs.indexOf(str(arguments[1]));
if (current < 0) current = 0;
var clips = [];
if (tabs.length > 0) {
  tab(tabs[current]);
  var count = Math.min(size(), 100);
  for (var i = 0; i < count; ++i)
    clips.push(str(read('text/plain', i)).substring(0, 200));
}
print(JSON.stringify({tabs: tabs.slice(0, 100), current: current, clips: clips}));
)"_s;

// Pasting into the window in front fails where there is none; the clip is on
// the clipboard all the same.
const QString pasteScript = uR"(
if (str(arguments[1]) !== '') tab(str(arguments[1]));
select(Number(str(arguments[2])));
try { paste(); } catch (e) {}
)"_s;

const QString copyScript = u"copy()"_s;
const QString chooseTabScript = u"setCurrentTab(str(arguments[1]))"_s;

} // namespace

CopyQClipboardApplication::CopyQClipboardApplication(QObject* parent, QString program,
                                                     std::chrono::milliseconds timeLimit)
    : QObject(parent), m_program(std::move(program)), m_timeLimit(timeLimit)
{
}

CopyQClipboardApplication::~CopyQClipboardApplication() = default;

QUrl CopyQClipboardApplication::productPage() const
{
    return QUrl(u"https://hluk.github.io/CopyQ/"_s);
}

// Looked up again for each request, so a CopyQ installed or removed in the meantime is noticed. A
// name with a "/" is taken as a path and checked directly, while a bare "copyq" is searched for in
// PATH. Empty means there is no such program.
QString CopyQClipboardApplication::resolvedProgram() const
{
    if (m_program.contains(u'/')) {
        const QFileInfo file(m_program);
        return file.isFile() && file.isExecutable() ? m_program : QString();
    }
    return QStandardPaths::findExecutable(m_program);
}

// Drops the "&" that marks a shortcut letter and turns "&&" into a real one: "&Work" is shown as
// "Work" and "R&&D" as "R&D". The result is for display only, since scripts need the name as CopyQ
// wrote it.
QString CopyQClipboardApplication::shownTabName(const QString& tabName)
{
    QString shown;
    shown.reserve(tabName.size());
    for (qsizetype i = 0; i < tabName.size(); ++i) {
        if (tabName.at(i) == u'&') {
            if (i + 1 < tabName.size() && tabName.at(i + 1) == u'&')
                shown += u'&';
            else
                continue;
            ++i;
            continue;
        }
        shown += tabName.at(i);
    }
    return shown;
}

// Calls finished at most once, and not at all when a context was given and has since been
// destroyed. A null context means there is nothing to wait for, so the callback runs regardless.
// Success means a normal exit with code 0 within the time limit; on failure the output handed over
// is empty.
void CopyQClipboardApplication::run(const QString& script, const QStringList& arguments, QObject* context,
                                    Finished finished)
{
    const QString program = resolvedProgram();
    QPointer<QObject> guard(context);
    if (program.isEmpty()) {
        // Deferred to the event loop so that the caller is not called back inside its own request.
        // The guard is null both for a destroyed context and for one never given, hence the
        // separate hadContext.
        QTimer::singleShot(0, this, [guard, finished, hadContext = context != nullptr] {
            if (!hadContext || guard)
                finished(false, {});
        });
        return;
    }
    auto* process = new QProcess(this);
    auto* limit = new QTimer(process);
    limit->setSingleShot(true);
    process->setProgram(program);
    // The values follow the script as arguments of their own, so a tab name with quotes in it
    // needs no escaping.
    process->setArguments(QStringList{u"eval"_s, script} + arguments);
    // A client that reads its input meets the end at once instead of waiting on an open pipe.
    process->setStandardInputFile(QProcess::nullDevice());
    // Error text must stay out of the output, which state() compares and contents() parses.
    process->setProcessChannelMode(QProcess::SeparateChannels);
    const bool hadContext = context != nullptr;
    // Shared because each connection below holds its own copy of end; a plain bool would be a
    // separate flag in each.
    auto done = std::make_shared<bool>(false);
    auto end = [this, process, guard, hadContext, finished, done](bool ok) {
        if (*done)
            return;
        *done = true;
        const QByteArray output = ok ? process->readAllStandardOutput() : QByteArray();
        const QByteArray errors = process->readAllStandardError().left(300);
        if (!ok && !errors.isEmpty())
            debugLine(lcClipboardManager(), u"copyq: %1"_s.arg(QString::fromUtf8(errors).trimmed()), 2);
        // Deleted later because this can run inside a signal of the process itself. The timer is
        // its child and goes with it.
        process->deleteLater();
        if (!hadContext || guard)
            finished(ok, output);
    };
    connect(process, &QProcess::finished, this, [process, end](int code, QProcess::ExitStatus status) {
        end(status == QProcess::NormalExit && code == 0 && process->error() != QProcess::Crashed);
    });
    connect(process, &QProcess::errorOccurred, this, [end](QProcess::ProcessError error) {
        // Other errors are left to the finished signal, which does not come when the start fails.
        if (error == QProcess::FailedToStart)
            end(false);
    });
    connect(limit, &QTimer::timeout, this, [this, process, end] {
        logLine(lcClipboardManager(), u"copyq gave no answer within %1 ms"_s.arg(m_timeLimit.count()));
        // Marks the request as done, so the finished signal that follows the kill is ignored. The
        // process still exists here, as its deletion waits for the event loop.
        end(false);
        process->kill();
    });
    limit->start(m_timeLimit);
    process->start();
}

void CopyQClipboardApplication::state(QObject* context, StateDone done)
{
    // Tested before run(), which reports a missing program as a plain failure; that would be read
    // below as not running.
    if (resolvedProgram().isEmpty()) {
        QPointer<QObject> guard(context);
        QTimer::singleShot(0, this, [guard, done, hadContext = context != nullptr] {
            if (!hadContext || guard)
                done(State::NotInstalled);
        });
        return;
    }
    // The client fails at once when no CopyQ runs in this session.
    run(stateScript, {}, context, [done](bool ok, const QByteArray& output) {
        // A timeout also arrives as a failure, so a CopyQ that hangs counts as not running.
        if (!ok)
            done(State::NotRunning);
        else
            done(output.trimmed() == "front" ? State::Frontmost : State::InBackground);
    });
}

void CopyQClipboardApplication::contents(QObject* context, ContentsDone done)
{
    // When m_currentTab is not among the tabs, the script falls back to the first one.
    run(contentsScript, {m_currentTab}, context, [this, done](bool ok, const QByteArray& output) {
        if (!ok) {
            done(std::nullopt);
            return;
        }
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(output, &error);
        if (!document.isObject() || !document[u"tabs"].isArray() || !document[u"clips"].isArray()) {
            logLine(lcClipboardManager(), u"copyq answered something else than its contents: %1"_s.arg(
                                              error.error != QJsonParseError::NoError ? error.errorString()
                                                                                      : u"fields missing"_s));
            done(std::nullopt);
            return;
        }
        Contents contents;
        // Cleared only after the answer has passed the checks, so a bad answer leaves the earlier
        // positions usable.
        m_tabs.clear();
        for (const QJsonValue& name : document[u"tabs"].toArray()) {
            // Kept unchanged and in the same order as clipSets, so a position in the menu finds
            // the name the scripts need.
            m_tabs << name.toString();
            contents.clipSets << shownTabName(name.toString());
        }
        for (const QJsonValue& clip : document[u"clips"].toArray())
            contents.clips << clip.toString();
        const int current = document[u"current"].toInt(-1);
        // The script sends at most 100 tabs but counts the position over all of them: with tab 120
        // of 150 current, 120 is past the 100 received and becomes -1.
        contents.currentClipSet = current >= 0 && current < m_tabs.size() ? current : -1;
        done(contents);
    });
}

void CopyQClipboardApplication::cut(int clip)
{
    Q_UNUSED(clip);
    if (!m_toldCut)
        logLine(lcClipboardManager(), u"CopyQ cannot cut the selection of the window in front; nothing was cut"_s);
    // Set after the first call, so the log gets the message once and not at every attempt.
    m_toldCut = true;
}

void CopyQClipboardApplication::copy(int clip)
{
    // The script copies the selection of the window in front and takes no position.
    Q_UNUSED(clip);
    run(copyScript, {}, nullptr, [](bool ok, const QByteArray&) {
        if (!ok)
            logLine(lcClipboardManager(), u"CopyQ could not copy the selection"_s);
    });
}

void CopyQClipboardApplication::paste(int clip)
{
    if (clip < 0)
        return;
    // The tab goes along because the script must switch to it before the clip's position means
    // anything.
    run(pasteScript, {m_currentTab, QString::number(clip)}, nullptr, [clip](bool ok, const QByteArray&) {
        if (!ok)
            logLine(lcClipboardManager(), u"CopyQ could not paste clip %1"_s.arg(clip));
    });
}

void CopyQClipboardApplication::chooseClipSet(int clipSet)
{
    if (clipSet < 0 || clipSet >= m_tabs.size())
        return;
    // Remembered before the script runs and kept even if it fails, so the next contents() asks for
    // this tab either way.
    m_currentTab = m_tabs.at(clipSet);
    run(chooseTabScript, {m_currentTab}, nullptr, [](bool ok, const QByteArray&) {
        if (!ok)
            logLine(lcClipboardManager(), u"CopyQ could not show the chosen tab"_s);
    });
}

void CopyQClipboardApplication::launch()
{
    const QString program = resolvedProgram();
    // Started detached, so CopyQ keeps running after this program ends.
    if (program.isEmpty() || !QProcess::startDetached(program, {}))
        logLine(lcClipboardManager(), u"CopyQ could not be started"_s);
}

} // namespace tovana
