#include "applications/MimeDefaultApplication.h"

#include "applications/ApplicationsLog.h"
#include "applications/DesktopEntryCatalog.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

namespace tovana {

namespace {

// xdg-mime reads a few small files; one that takes longer is stuck.
constexpr int answerWithinMs = 5000;

class XdgMimeDefaultApplication final : public MimeDefaultApplication {
public:
    void find(const QString& mimeType, QObject* context, Done done) override
    {
        // The process belongs to the asker, so it goes (and is killed) with
        // it: no answer can reach code that is gone.
        auto* process = new QProcess(context);
        auto answered = std::make_shared<bool>(false);
        const auto answer = [process, answered, done = std::move(done)](Result<DesktopEntry> result) {
            if (std::exchange(*answered, true))
                return;
            done(std::move(result));
            process->deleteLater();
        };
        QObject::connect(process, &QProcess::errorOccurred, process, [process, answer](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                answer(Result<DesktopEntry>::failure(u"xdg-mime could not be started: %1"_s.arg(process->errorString())));
        });
        QObject::connect(process, &QProcess::finished, process,
                         [process, mimeType, answer](int exitCode, QProcess::ExitStatus status) {
                             answer(entryFrom(process, mimeType, exitCode, status));
                         });
        QTimer::singleShot(answerWithinMs, process, [process, mimeType, answer] {
            process->kill();
            answer(Result<DesktopEntry>::failure(u"xdg-mime did not answer for %1"_s.arg(mimeType)));
        });
        process->setStandardInputFile(QProcess::nullDevice());
        process->start(u"xdg-mime"_s, {u"query"_s, u"default"_s, mimeType});
    }

private:
    static Result<DesktopEntry> entryFrom(QProcess* process, const QString& mimeType, int exitCode,
                                          QProcess::ExitStatus status)
    {
        if (status != QProcess::NormalExit || exitCode != 0)
            return Result<DesktopEntry>::failure(u"xdg-mime failed for %1 (%2)"_s.arg(mimeType).arg(exitCode));
        // The first line only: the ID, which may not hold a path.
        const QString id = QString::fromUtf8(process->readAllStandardOutput()).section(u'\n', 0, 0).trimmed();
        if (id.isEmpty() || !id.endsWith(u".desktop"_s) || id.contains(u'/'))
            return Result<DesktopEntry>::failure(u"no default application for %1"_s.arg(mimeType));
        const QString path = desktopEntryPath(id, DesktopEntryCatalog::Settings::fromEnvironment().applicationFolders);
        if (path.isEmpty())
            return Result<DesktopEntry>::failure(u"the default application of %1, %2, is not installed"_s.arg(mimeType, id));
        return readDesktopEntry(path, id, desktopEntryLanguages());
    }
};

} // namespace

QString desktopEntryPath(const QString& id, const QStringList& applicationFolders)
{
    // "a-b-c.desktop" may be a-b-c.desktop, a/b-c.desktop or a/b/c.desktop.
    QStringList candidates{id};
    QString relative = id;
    for (qsizetype dash = relative.indexOf(u'-'); dash >= 0; dash = relative.indexOf(u'-', dash + 1)) {
        relative[dash] = u'/';
        candidates << relative;
    }
    for (const QString& folder : applicationFolders) {
        for (const QString& candidate : candidates) {
            const QString path = QDir(folder).filePath(candidate);
            if (QFileInfo(path).isFile())
                return path;
        }
    }
    return {};
}

MimeDefaultApplication& MimeDefaultApplication::system()
{
    static XdgMimeDefaultApplication finder;
    return finder;
}

} // namespace tovana
