// The volume half of the window: the two pop-ups, volume uploads and
// downloads, mounts and the login session.

#include "MainWindowController.h"

#include "SessionController.h"
#include "SettingsLists.h"
#include "SyncLog.h"
#include "SyncOptions.h"
#include "SyncWindow.h"
#include "VolumeChoice.h"
#include "VolumeFolder.h"

#include "dialogs/AlertPanel.h"
#include "log/Log.h"
#include "volumes/VolumeSource.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace {

// What an item represents: a volume's path, or nothing for the online account.
QString pathOf(const QComboBox& popUp, int index)
{
    // An index of -1, when nothing is selected, and item 0, which carries no data, both give an
    // empty string.
    return index >= 0 ? popUp.itemData(index).toString() : QString();
}

// Selects the item of the remembered volume; the first item (the online
// account) when none was remembered; nothing when the volume is gone.
void reselect(QComboBox& popUp, const QString& remembered)
{
    // Empty also when the pop-up had no selection, so that case ends on the first item as well.
    if (remembered.isEmpty()) {
        popUp.setCurrentIndex(0);
        return;
    }
    popUp.setCurrentIndex(popUp.findData(remembered));
}

} // namespace

// The state of one running upload. It is held by shared_ptr because it has to outlive the call
// that made it: queued calls and the error alert's answer pick it up later.
struct MainWindowController::VolumeUpload {
    QString volume;
    QStringList files;
    // Index of the file to take next. It is raised before the copy is tried, so during a copy it
    // is also the file's number counted from 1.
    qsizetype next = 0;
    // Once set it stays set, even if the user chooses to proceed and the other files copy well.
    bool failed = false;
};

tovana::VolumeList MainWindowController::connectediPods() const
{
    return VolumeChoice::uploadTargets(m_services.volumes.volumes(),
                                       SyncOptions::value(m_services.settings, SyncOptions::optionSyncVolumes));
}

bool MainWindowController::diskVolumeTovanaSettings(const QString& volumePath)
{
    return VolumeFolder::holdsSyncFolder(volumePath);
}

bool MainWindowController::diskVolumeIsiPodAtPath(const QString& volumePath)
{
    return VolumeFolder::isPlayer(volumePath);
}

// Rebuilds the upload pop-up behind its first item, then refreshes the download pop-up, so one
// call brings both up to date.
void MainWindowController::iPodUpdate()
{
    QComboBox& to = *m_window->syncTo;
    // Read before the items go, because removing the selected one changes the current index. With
    // B selected out of A and B, the path of B is looked up again in the new list, wherever it now
    // stands.
    const QString remembered = pathOf(to, to.currentIndex());
    while (to.count() > 1)
        to.removeItem(1);
    for (const tovana::Volume& volume : connectediPods())
        to.addItem(VolumeChoice::title(volume), volume.path);
    reselect(to, remembered);
    UpdateDownloadVolumes();
}

// Updates the download pop-up in place instead of clearing it. A volume already listed is taken
// out and added again at the end, which renews its title and keeps its path from appearing twice.
// Volumes that go away are taken out by volumeUnmounted.
void MainWindowController::UpdateDownloadVolumes()
{
    QComboBox& from = *m_window->syncFrom;
    const QString remembered = pathOf(from, from.currentIndex());
    const tovana::VolumeList sources = VolumeChoice::downloadSources(
        m_services.volumes.volumes(), SyncOptions::value(m_services.settings, SyncOptions::optionSyncVolumes));
    for (const tovana::Volume& volume : sources) {
        const int existing = from.findData(volume.path);
        // findData gives -1 for a path not listed, and index 0 is the online account, which must
        // stay.
        if (existing > 0)
            from.removeItem(existing);
        from.addItem(VolumeChoice::title(volume), volume.path);
    }
    reselect(from, remembered);
}

// Starts the upload and returns before the files are copied. The file list is built before
// beginTransfer, so the early return for an empty list has nothing to end. After beginTransfer
// each way out must reach endTransfer: here when the folder cannot be prepared, otherwise in
// uploadNextVolumeFile once the list is used up.
void MainWindowController::uploadiPod(const QString& volumePath)
{
    m_dotMacTransation = false;
    const QStringList files = buildTovanaLocalFiles(false);
    if (files.isEmpty()) {
        showSheetMessage(u"No Tovana settings files selected to upload"_s);
        return;
    }
    beginTransfer();
    const QString folder = VolumeFolder::folderPath(volumePath);
    const tovana::Result<bool> made = VolumeFolder::prepare(volumePath);
    if (!made) {
        tovana::logLine(lcSync(), made.error());
        logString(made.error() + u'\n');
        showSheetMessage(u"%1. Nothing was copied."_s.arg(made.error()));
        m_window->statusField->setText(u"Tovana Sync Upload failed."_s);
        endTransfer();
        return;
    }
    // A good result still tells two cases apart: true is logged as a newly created folder, false
    // goes unmentioned.
    if (*made)
        logString(u"Created %1\n"_s.arg(folder));
    logString(u"Upload %1 files to %2\n"_s.arg(files.size()).arg(folder));
    auto upload = std::make_shared<VolumeUpload>();
    upload->volume = volumePath;
    upload->files = files;
    uploadNextVolumeFile(upload);
}

// Handles one file per call and then queues itself for the next. The call that finds no file left
// sets the final status and ends the transfer, so stopping early must also pass through here.
void MainWindowController::uploadNextVolumeFile(std::shared_ptr<VolumeUpload> upload)
{
    if (upload->next >= upload->files.size()) {
        if (!upload->failed)
            m_window->statusField->setText(u"Tovana Sync Upload Completed."_s);
        else
            m_window->statusField->setText(u"Tovana Sync Upload failed."_s);
        UpdateDownloadVolumes();
        endTransfer();
        return;
    }
    const QString path = upload->files.at(upload->next++);
    logString(u"%1 : %2\n"_s.arg(upload->next).arg(path));
    // Queued rather than called directly: the event loop runs between two files, and a long list
    // does not nest one call inside another.
    const auto goOn = [this, upload] {
        QMetaObject::invokeMethod(this, [this, upload] { uploadNextVolumeFile(upload); }, Qt::QueuedConnection);
    };
    // A path that is no local file is passed over without counting as a failure. Its number is
    // used up all the same: with the second of three passed over, the log still reads 1, 2, 3.
    if (!SyncList::isLocalFile(path))
        return goOn();
    const tovana::Status copied = VolumeFolder::copyInto(upload->volume, path);
    if (copied)
        return goOn();
    upload->failed = true;
    tovana::logLine(lcSync(), copied.error());
    fileManagerShouldProceedAfterError(copied.error(), path, [this, upload, goOn](bool proceed) {
        // Stop moves the index to the end instead of finishing here. If the second of five files
        // fails, next goes from 2 to 5, and the queued call then closes the transfer in the usual
        // way.
        if (!proceed)
            upload->next = upload->files.size();
        goOn();
    });
}

// Returns without the user's choice, which arrives through proceed; the caller must do nothing
// more with the upload until then.
void MainWindowController::fileManagerShouldProceedAfterError(const QString& error, const QString& path,
                                                              std::function<void(bool)> proceed)
{
    // Both texts go in with one arg call, so a "%1" or "%2" inside a file name is not taken for a
    // placeholder.
    const tovana::AlertPanel::Alert alert{u"Tovana Sync"_s,
                                          u"File operation error: %1 with file: %2"_s.arg(error, path), u"Proceed"_s,
                                          u"Stop"_s};
    m_services.alerts.show(alert, this, [proceed = std::move(proceed)](tovana::AlertPanel::Answer answer) {
        // An alert that cannot be shown goes on, as its default button would.
        proceed(answer != tovana::AlertPanel::Answer::Second);
    });
}

// Unlike the upload, this works through all files in one call. The spinner and the transfer are
// both started before the folder is looked up, so both exits must end both.
void MainWindowController::downloadiPod(const QString& volumePath)
{
    m_dotMacTransation = false;
    startProgressSpinner();
    beginTransfer();
    const tovana::Result<QString> folder = VolumeFolder::sourceFolder(volumePath);
    if (!folder) {
        tovana::logLine(lcSync(), folder.error());
        logString(folder.error() + u'\n');
        showSheetMessage(u"%1. Nothing was downloaded."_s.arg(folder.error()));
        m_window->statusField->setText(u"Tovana Sync download failed."_s);
        stopProgressSpinner();
        endTransfer();
        return;
    }
    logString(u"Downloading files from %1\n"_s.arg(*folder));
    int merged = 0;
    bool failed = false;
    const QList<SyncRow>& rows = TovanaSettingsFiles().rows();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const SyncRow& row = rows.at(i);
        // Row i belongs to check box i, so the two lists must keep the same order. Rows beyond the
        // last check box are skipped.
        if (!SyncList::isLocalFile(row.localPath) || i >= m_window->remoteFiles.size()
            || !m_window->remoteFiles.at(i)->isChecked())
            continue;
        // A file the volume does not hold is no failure and leaves no trace in the log. A refused
        // one marks the download as failed, but the remaining rows are still tried.
        const VolumeFolder::Copy copy = VolumeFolder::readCopy(*folder, row.remoteName());
        if (copy.state == VolumeFolder::Copy::State::Missing)
            continue;
        const QString source = QDir(*folder).filePath(row.remoteName());
        logString(u"%1 : %2\n"_s.arg(merged + 1).arg(source));
        if (copy.state == VolumeFolder::Copy::State::Refused) {
            tovana::logLine(lcSync(), copy.reason);
            logString(copy.reason + u'\n');
            failed = true;
            continue;
        }
        const tovana::Result<QVariantList> remote = SettingsLists::parse(copy.bytes);
        // An unreadable list is only logged here. It goes on to doMerge as nullopt, because
        // whether a missing remote list matters depends on the option.
        if (!remote)
            tovana::logLine(lcSync(), u"%1 does not read as a list: %2"_s.arg(source, remote.error()));
        const int tag = getOptionsTag(static_cast<int>(i));
        if (doMerge(tag, remote ? std::optional<QVariantList>(*remote) : std::nullopt, row.localPath))
            ++merged;
        else
            failed = true;
    }
    // Completed only when nothing failed, not only the last file.
    if (!failed)
        m_window->statusField->setText(u"Tovana Sync download completed."_s);
    else
        m_window->statusField->setText(u"Tovana Sync download failed."_s);
    // Reached with nothing ticked, and also when each ticked file was missing on the volume.
    if (merged == 0 && !failed)
        showSheetMessage(u"No Tovana settings files selected to download"_s);
    stopProgressSpinner();
    // Done after a failure too, since other files may have been merged before or after the one
    // that failed.
    tellTovanaChanges();
    TovanaUIUpdate(nullptr);
    endTransfer();
}

void MainWindowController::volumeMounted(const tovana::Volume& volume)
{
    tovana::logLine(lcSync(), u"Mounted %1"_s.arg(volume.path));
    iPodUpdate();
}

// Takes the volume out of both pop-ups directly, because UpdateDownloadVolumes does not drop
// volumes that are gone. The test for an index above 0 protects the online account.
void MainWindowController::volumeUnmounted(const QString& path)
{
    logString(u"unmounted %1\n"_s.arg(path));
    for (QComboBox* popUp : {m_window->syncTo, m_window->syncFrom}) {
        const int item = popUp->findData(path);
        if (item > 0)
            popUp->removeItem(item);
    }
}

// On activation the pop-ups are refreshed first, without waiting for the access check.
void MainWindowController::switchHandler(bool active)
{
    if (!active) {
        tovana::logLine(lcSync(), u"deactivation task..."_s);
        return;
    }
    iPodUpdate();
    validateAccess([this](int code) {
        // The controller is tested when the answer arrives, not when the check starts, as it may
        // be gone by then.
        if (code == 1 && m_currentController)
            m_currentController->refreshQuota();
    });
}
