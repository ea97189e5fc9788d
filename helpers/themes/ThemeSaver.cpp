/*
 * Saves a calendar theme: makes its folder, links or copies the months' pictures into it and
 * writes a preview. save() checks the name and prepares the folder, then placeFrom() walks the
 * months and pauses at a failure until a sheet is answered. An accepted save ends in finish(),
 * which writes the preview if there is a folder and hands over m_result. m_job, m_done and
 * m_result carry the one save in progress from one event to the next, and m_saving keeps a second
 * save from replacing them.
 */
#include "ThemeSaver.h"

#include "ThemesLog.h"

#include "CalendarPictures.h"
#include "CalendarTheme.h"
#include "CalendarThemeFolders.h"

#include "dialogs/AlertPanel.h"
#include "storage/StoredFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

// Something stands at path, a link to nothing included.
bool isTaken(const QString& path)
{
    const QFileInfo info(path);
    // exists() follows a link and is false when its target is gone, so the link itself needs the
    // second test.
    return info.exists() || info.isSymLink();
}

} // namespace

QString ThemeSaver::title()
{
    return u"Tovana Themes Creation"_s;
}

ThemeSaver::ThemeSaver(tovana::AlertPanel& alerts, QWidget* window, QObject* parent)
    : QObject(parent), m_alerts(alerts), m_window(window)
{
}

ThemeSaver::~ThemeSaver() = default;

tovana::Status ThemeSaver::checkName(const QString& name)
{
    return CalendarTheme::checkFolderName(name);
}

void ThemeSaver::save(const Job& job, Done done)
{
    // The refused job is only logged: its done is not called, and the running save keeps its own
    // state.
    if (m_saving) {
        tovana::logLine(lcThemes(), u"a theme is being saved already; \"%1\" is not saved"_s.arg(job.name));
        return;
    }
    m_saving = true;
    m_job = job;
    m_done = std::move(done);
    m_result = {};
    if (const tovana::Status allowed = checkName(job.name); !allowed) {
        m_result.failure = allowed.error();
        tovana::logLine(lcThemes(), u"theme not saved: %1"_s.arg(allowed.error()));
        // Queued, so that done is not called before save() has returned.
        QTimer::singleShot(0, this, &ThemeSaver::finish);
        return;
    }
    const tovana::Result<QString> folder = CalendarThemeFolders::makeUserFolderFor(job.name);
    if (!folder) {
        m_result.failure = folder.error();
        tovana::logLine(lcThemes(), folder.error());
        QTimer::singleShot(0, this, &ThemeSaver::finish);
        return;
    }
    m_result.folder = *folder;
    m_result.previewPath = CalendarTheme::previewPath(*folder);
    QTimer::singleShot(0, this, [this] { placeFrom(1); });
}

void ThemeSaver::placeFrom(int month)
{
    for (; month <= CalendarTheme::monthCount; ++month) {
        const QString source = m_job.pictures.at(month - 1);
        const QString target = CalendarTheme::monthPath(m_result.folder, month);
        // The last test covers a picture that already lies in its place in the theme's folder,
        // which place() would refuse as taken. Skipped months do not count as placed.
        if (source.isEmpty() || !QFileInfo::exists(source) || QDir::cleanPath(source) == QDir::cleanPath(target))
            continue;
        const tovana::Status placed = place(source, target);
        if (placed) {
            ++m_result.placed;
            continue;
        }
        tovana::logLine(lcThemes(), m_job.placing == Placing::Link
                                        ? u"Error creating symbolic link at: %1"_s.arg(target)
                                        : u"Error copying picture to: %1"_s.arg(target));
        tovana::logLine(lcThemes(), u"error: File operation error: %1 with file: %2"_s.arg(placed.error(), target));
        const tovana::AlertPanel::Alert alert{title(),
                                              u"File operation error: %1 with file: %2"_s.arg(placed.error(), target),
                                              u"Proceed"_s, u"Stop"_s, {}};
        // The loop is left after this call and m_saving stays set while the sheet is open; the
        // answer either starts a new placeFrom() or finishes.
        m_alerts.showSheet(alert, m_window, this, [this, month](tovana::AlertPanel::Answer answer) {
            // Without an answer nothing more is risked.
            if (answer == tovana::AlertPanel::Answer::First) {
                // Goes on after the failed month without another try: a failure at month 3 resumes
                // at 4.
                placeFrom(month + 1);
                return;
            }
            m_result.stopped = true;
            finish();
        });
        return;
    }
    finish();
}

tovana::Status ThemeSaver::place(const QString& source, const QString& target) const
{
    if (isTaken(target))
        return tovana::Status::failure(u"a file of that name exists already"_s);
    if (m_job.placing == Placing::Link) {
        QFile file(source);
        // The link stands at target and points to source, so the theme shows this picture only
        // while the source file stays where it is.
        if (!file.link(target))
            return tovana::Status::failure(file.errorString());
        return {};
    }
    // Read as any file dropped from elsewhere: regular files only, bounded,
    // never blocking on a pipe.
    const tovana::StoredFile::Read picture = tovana::StoredFile::read(source, CalendarPictures::maxPictureBytes);
    if (picture.state != tovana::StoredFile::State::Good)
        return tovana::Status::failure(picture.reason.isEmpty() ? u"%1 cannot be read"_s.arg(source) : picture.reason);
    const auto written = tovana::StoredFile::replace(target, picture.bytes);
    return written ? tovana::Status() : tovana::Status::failure(written.error());
}

void ThemeSaver::finish()
{
    // An empty folder means that the name was refused or the folder could not be made, so there is
    // nowhere to put a preview.
    if (!m_result.folder.isEmpty()) {
        // Written whatever became of the pictures: it shows what was in the wells.
        const auto written = m_job.preview.isEmpty()
                                 ? tovana::Result<tovana::FileStamp>::failure(u"no preview picture"_s)
                                 : tovana::StoredFile::replace(m_result.previewPath, m_job.preview);
        m_result.previewWritten = written.ok();
        tovana::logLine(lcThemes(), written ? u"Theme preview written at: %1"_s.arg(m_result.previewPath)
                                            : u"error writting theme preview at: %1"_s.arg(m_result.previewPath));
    }
    m_saving = false;
    const Done done = std::move(m_done);
    // A moved-from std::function may still hold something, hence the explicit reset.
    m_done = nullptr;
    if (done)
        done(m_result);
}
