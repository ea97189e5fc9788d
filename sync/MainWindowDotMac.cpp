// The online storage half of the window: the account, the choice of the
// online source, uploads and downloads, the sign-up offer and the help page.

#include "MainWindowController.h"

#include "AsyncSessionController.h"
#include "SettingsLists.h"
#include "StorageCodes.h"
#include "SyncLog.h"
#include "SyncOptions.h"
#include "SyncSessionController.h"
#include "SyncWindow.h"
#include "VolumeFolder.h"

#include "bundle/Bundle.h"
#include "desktop/DesktopServices.h"
#include "dialogs/AlertPanel.h"
#include "log/Log.h"
#include "plist/PropertyList.h"
#include "secrets/SecretProvider.h"
#include "settings/SettingsDomain.h"
#include "webdav/WebDavStorage.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStandardItemModel>

using namespace Qt::StringLiterals;

namespace {

// QComboBox has no call to disable a single item, so this goes through the standard item model it
// uses by default. With another model, or an index that has no item, nothing happens. A disabled
// item keeps its place, so item 0 remains the online account.
void setItemEnabled(QComboBox& popUp, int index, bool enabled)
{
    if (auto* model = qobject_cast<QStandardItemModel*>(popUp.model()))
        if (QStandardItem* item = model->item(index))
            item->setEnabled(enabled);
}

// The account's address as the settings keep it: no user information, ever.
QString storedAddress(const QUrl& address)
{
    // Drops both user name and password from the address; the user is kept under a setting of its
    // own and the password in the keyring.
    return address.adjusted(QUrl::RemoveUserInfo).toString();
}

} // namespace

// The state of one online download. Its steps are separate callbacks, and each holds the shared
// pointer, so the state lives until the last of them is done.
struct MainWindowController::MacDownload {
    QString folder;
    QList<qsizetype> rows; // indexes into the sync list's rows
    // Position in rows, not in the sync list; moved on before a file is asked for, so a file that
    // fails is not tried again.
    qsizetype next = 0;
    // Files written locally. Above 0 the running suite is told, even if another file failed.
    int merged = 0;
    // Set when a file had the wrong content or could not be written; the remaining files are still
    // fetched.
    bool failed = false;
    // Set when fetching a file failed, which ends the download, unlike failed above.
    std::optional<tovana::StorageStatus> transferFailure;
};

// Asks for the root folder as the cheapest proof that address, user and password work together.
// The answer goes through StorageCodes, so callers compare with StorageCodes::success and need not
// know the storage's own errors.
void MainWindowController::validateAccess(std::function<void(int code)> answered)
{
    if (!m_hasAccount) {
        // Queued, so that the answer arrives after the caller has returned, as it does for a real
        // request. Callers then have one order of events to deal with.
        QMetaObject::invokeMethod(this, [answered] { answered(StorageCodes::refused); }, Qt::QueuedConnection);
        return;
    }
    m_services.storage.stat(u"/"_s, this, [answered](const tovana::StorageStatus& status, const auto&) {
        if (!status.ok())
            tovana::logLine(lcSync(), u"The online account answers: %1"_s.arg(status.message));
        answered(StorageCodes::codeOf(status));
    });
}

void MainWindowController::loadAccountFields()
{
    m_window->accountAddress->setText(m_services.settings.string(SyncOptions::accountAddress).value_or(QString()));
    m_window->accountUser->setText(m_services.settings.string(SyncOptions::accountUser).value_or(QString()));
    // The password is never put back into the window. An empty field therefore means "unchanged",
    // and saveAccount() treats it so.
    m_window->accountPassword->clear();
}

// Goes from the settings to the keyring, then to the storage, and finally to the check of the
// online folder. It runs at launch and again from saveAccount() when no password was typed.
void MainWindowController::initDotMac()
{
    startProgressSpinner();
    m_window->statusField->setText(u"Getting .Mac account information"_s);
    const QString address = m_services.settings.string(SyncOptions::accountAddress).value_or(QString()).trimmed();
    const QString user = m_services.settings.string(SyncOptions::accountUser).value_or(QString()).trimmed();
    // Without address and user there is nothing to look up. This exit has to stop the spinner
    // itself, as the callback below never runs.
    if (address.isEmpty() || user.isEmpty()) {
        m_hasAccount = false;
        m_window->accountUser->clear();
        m_window->accountPassword->clear();
        showErrorAlertWithString(u"Requires credentials from the .Mac System Preferences pane.\nPlease quit, enter "
                                 "the preferred credentials, and try again."_s);
        stopProgressSpinner();
        m_window->statusField->clear();
        return;
    }
    // The pair of address and user is the key saveAccount() stores the password under; if either
    // were written differently in one place, the password would not be found.
    m_services.secrets.lookup({address, user}, this,
                              [this, address, user](const tovana::Status& asked, const std::optional<QString>& password) {
                                  if (!asked)
                                      tovana::logLine(lcSync(), u"The password cannot be read from the keyring: %1"_s.arg(
                                                                    asked.error()));
                                  else if (!password)
                                      tovana::logLine(lcSync(), u"The keyring holds no password for %1"_s.arg(user));
                                  // A missing or unreadable password does not stop the set-up: the
                                  // account is used with an empty one, and the check that follows
                                  // shows whether the server accepts it.
                                  m_services.storage.setAccount(
                                      {QUrl(address, QUrl::StrictMode), user, password.value_or(QString())});
                                  m_hasAccount = true;
                                  dotMacSettingsExist();
                                  stopProgressSpinner();
                                  // Both tests are needed: the online item has no data, but
                                  // neither has a pop-up with no current item, whose index is -1.
                                  if (!m_window->syncFrom->currentData().isValid()
                                      && m_window->syncFrom->currentIndex() == 0)
                                      downloadChanged(0);
                                  m_window->statusField->clear();
                              });
}

// Reads the button, which bindOptions() has set from the settings, and falls to the public folder
// when nothing is checked. Callers take the path once and hand it on, so a whole transfer keeps to
// one folder even if the option changes meanwhile.
QString MainWindowController::dotMacStoragePath() const
{
    return m_window->dotMac->checkedId() == SyncOptions::dotMacDocuments ? u"/Documents/Tovana2"_s
                                                                         : u"/Public/Tovana2"_s;
}

// Enables the online item of the source pop-up only if the account answers and the folder is
// there. Until both answers are in, the item keeps its former state.
void MainWindowController::dotMacSettingsExist()
{
    const QString folder = dotMacStoragePath();
    validateAccess([this, folder](int code) {
        if (code != StorageCodes::success) {
            setItemEnabled(*m_window->syncFrom, 0, false);
            return;
        }
        m_services.storage.stat(folder, this, [this](const tovana::StorageStatus& found, const auto&) {
            // Every failure disables the item, not only a folder that is missing.
            setItemEnabled(*m_window->syncFrom, 0, found.ok());
        });
    });
}

// Shows what the chosen source holds, by enabling a checkbox for each file found there. A volume
// is read on the spot; the online account is asked file by file, and its boxes change as the
// answers come in.
void MainWindowController::downloadChanged(int index)
{
    const QList<SyncRow>& rows = TovanaSettingsFiles().rows();
    QList<QCheckBox*>& boxes = m_window->remoteFiles;
    // An index of -1, or the online item, gives an empty string and so the online branch.
    const QString volume = index >= 0 ? m_window->syncFrom->itemData(index).toString() : QString();
    if (!volume.isEmpty()) {
        const tovana::Result<QString> folder = VolumeFolder::sourceFolder(volume);
        logString(u"downloading from: %1\n"_s.arg(VolumeFolder::folderPath(volume)));
        for (qsizetype i = 0; i < rows.size() && i < boxes.size(); ++i) {
            const SyncRow& row = rows.at(i);
            // A row without a local path has nowhere to be merged to, so its copy on the volume is
            // not read.
            const VolumeFolder::Copy copy = folder && !row.localPath.isEmpty()
                                                ? VolumeFolder::readCopy(*folder, row.remoteName())
                                                : VolumeFolder::Copy{};
            if (copy.state != VolumeFolder::Copy::State::Read) {
                boxes.at(i)->setText(row.plainTitle);
                boxes.at(i)->setEnabled(false);
                continue;
            }
            const tovana::Result<QVariantList> list = SettingsLists::parse(copy.bytes);
            // A copy that was read but is not a list shows 0 entries.
            const QVariantList entries = list ? *list : QVariantList();
            // Row 0 is counted by the locations option, so its title shows only what that option
            // covers; other rows count all their entries.
            const qsizetype count = i == 0 ? countLocation(entries, getOptionsTag(0)) : entries.size();
            boxes.at(i)->setText(row.titleWithCount(count));
            boxes.at(i)->setEnabled(true);
        }
        // Logged last so that the reason, and not the "downloading from" line, stays in the status
        // line.
        if (!folder)
            logString(folder.error() + u'\n');
        return;
    }

    const QString folder = dotMacStoragePath();
    validateAccess([this, folder](int code) {
        const QList<SyncRow>& listed = TovanaSettingsFiles().rows();
        QList<QCheckBox*>& remote = m_window->remoteFiles;
        if (code != StorageCodes::success) {
            tovana::logLine(lcSync(), u".Mac access error: %1 != 1 = kDMSuccess, 103 = kDMNetworkError, 101 = "
                                      "kDMInvalidCredentials"_s.arg(code));
            if (code == StorageCodes::networkError)
                logString(u"no network connection, can't access .Mac (error %1)!\n"_s.arg(code));
            else
                logString(u".Mac not setup or no network connection (error %1)!\n"_s.arg(code));
            // With its box disabled a row is passed over by downloadMac(), so nothing found at an
            // earlier source can be chosen now.
            for (qsizetype i = 0; i < listed.size() && i < remote.size(); ++i) {
                remote.at(i)->setText(listed.at(i).plainTitle);
                remote.at(i)->setEnabled(false);
            }
            return;
        }
        startProgressSpinner();
        m_window->statusField->setText(u"checking .Mac..."_s);
        // Both counters are shared with the callbacks, which run after this function has returned.
        auto pending = std::make_shared<qsizetype>(0);
        auto found = std::make_shared<int>(0);
        const auto answered = [this, pending, found, folder] {
            // Only the last answer goes further. With three files asked about, the answers bring
            // the count to 2, 1 and 0, and the third one reports the result and stops the spinner.
            if (--*pending > 0)
                return;
            if (*found == 0)
                logString(u"no Tovana setting files found in .Mac at %1/\n"_s.arg(folder));
            else
                m_window->statusField->setText(u"downloading from .Mac"_s);
            stopProgressSpinner();
        };
        for (qsizetype i = 0; i < listed.size() && i < remote.size(); ++i) {
            QCheckBox* box = remote.at(i);
            if (i == 0)
                m_window->locOptions->setEnabled(box->isChecked());
            if (i == 1)
                for (QAbstractButton* button : m_window->stockOptions->buttons())
                    button->setEnabled(box->isChecked());
            box->setText(listed.at(i).plainTitle);
            if (listed.at(i).localPath.isEmpty()) {
                box->setEnabled(false);
                continue;
            }
            // Counted before the request is sent. This relies on answers coming through the event
            // loop: one given inside this loop could bring the count to 0 while later rows were
            // still to be added.
            ++*pending;
            // The box is held by a QPointer, so an answer that outlives it is still counted but
            // touches no widget.
            m_services.storage.stat(folder + u'/' + listed.at(i).remoteName(), this,
                                    [box = QPointer<QCheckBox>(box), found, answered](const tovana::StorageStatus& status,
                                                                                        const auto&) {
                                        if (box)
                                            box->setEnabled(status.ok());
                                        if (status.ok())
                                            ++*found;
                                        answered();
                                    });
        }
        // With no file to ask about no answer would ever come. One is counted and answered by
        // hand, so the spinner started above is stopped.
        if (*pending == 0) {
            ++*pending;
            answered();
        }
    });
}

// The common entry of both online transfers. The function passed in takes over the duty to call
// endTransfer() on each of its exits; only the refusal below ends the transfer here.
void MainWindowController::withAccess(std::function<void()> transfer)
{
    // Begun before the account is asked, so the buttons are already off while the answer is
    // awaited and a second click cannot start another transfer.
    beginTransfer();
    validateAccess([this, transfer = std::move(transfer)](int code) {
        if (code != StorageCodes::success) {
            dotMacSetup();
            endTransfer();
            return;
        }
        // From now on error sheets carry the title that points to the account.
        m_dotMacTransation = true;
        transfer();
    });
}

// Checks the account, then the folder, then notes the chosen rows and fetches them one after
// another. The spinner started here is stopped either by the early exit or by finishMacDownload().
void MainWindowController::downloadMac()
{
    withAccess([this] {
        startProgressSpinner();
        const QString folder = dotMacStoragePath();
        m_services.storage.stat(folder, this, [this, folder](const tovana::StorageStatus& found, const auto&) {
            if (!found.ok()) {
                // A missing folder only means nothing was uploaded yet and gets a plain message;
                // any other error is shown in the storage's own words.
                if (found.error == tovana::StorageError::NotFound) {
                    const QString text = u"No Tovana 2 settings on your .Mac's account in %1.\n"_s.arg(folder);
                    logString(text);
                    showSheetMessage(text);
                } else {
                    logString(found.message + u'\n');
                    showErrorAlertWithString(found.message);
                }
                stopProgressSpinner();
                endTransfer();
                return;
            }
            logString(u"Downloading from your .Mac's %1\n"_s.arg(folder));
            auto download = std::make_shared<MacDownload>();
            download->folder = folder;
            const QList<SyncRow>& rows = TovanaSettingsFiles().rows();
            for (qsizetype i = 0; i < rows.size() && i < m_window->remoteFiles.size(); ++i) {
                const QCheckBox* box = m_window->remoteFiles.at(i);
                // Three conditions: a local file to merge into, a file found online, and the
                // user's tick. The last two are separate because a disabled checkbox can still be
                // ticked.
                if (SyncList::isLocalFile(rows.at(i).localPath) && box->isEnabled() && box->isChecked())
                    download->rows.append(i);
            }
            // Called with no rows too; it then goes straight to finishMacDownload(), which says
            // that nothing was selected.
            downloadNextMacFile(download);
        });
    });
}

// Handles one file and calls itself again from the answers, so no two merges or sheets of a
// download overlap. With rows 0 and 2 chosen, next goes from 0 to 1 for row 0 and from 1 to 2 for
// row 2; the third call finds 2 of 2 done and finishes.
void MainWindowController::downloadNextMacFile(std::shared_ptr<MacDownload> download)
{
    if (download->next >= download->rows.size())
        return finishMacDownload(download);
    const qsizetype index = download->rows.at(download->next++);
    // A copy, because the callbacks below use the row after this call has returned.
    const SyncRow row = TovanaSettingsFiles().rows().at(index);
    const QString source = download->folder + u'/' + row.remoteName();
    m_services.storage.stat(source, this, [this, download, index, row, source](const tovana::StorageStatus& found,
                                                                               const auto&) {
        // A file that cannot be found is skipped and logged, without marking the download as
        // failed.
        if (!found.ok()) {
            tovana::logLine(lcSync(), u"Error .Mac Downloading %1, does not exist"_s.arg(source));
            return downloadNextMacFile(download);
        }
        logString(u"Downloading to %1\n"_s.arg(row.localPath));
        m_services.storage.get(source, this, [this, download, index, row, source](const tovana::StorageStatus& got,
                                                                                  const QByteArray& bytes) {
            if (!got.ok()) {
                // The download ends at a failed transfer.
                tovana::logLine(lcSync(), u"%1: %2"_s.arg(source, got.message));
                // Files merged before this one stay merged; finishMacDownload() still tells the
                // suite about them.
                download->transferFailure = got;
                return finishMacDownload(download);
            }
            const tovana::Result<QVariant> parsed = tovana::PropertyList::parse(bytes);
            // The type is checked before merging, since a valid property list may hold something
            // other than an array, and toList() would turn that into an empty list without
            // complaint.
            if (!parsed || parsed->typeId() != QMetaType::QVariantList) {
                const QString text = parsed ? u"File isn't correct syntax: %1"_s.arg(source)
                                            : u"File %1 isn't valid: %2"_s.arg(source, parsed.error());
                tovana::logLine(lcSync(), text);
                showSheetMessage(text);
                download->failed = true;
                return downloadNextMacFile(download);
            }
            // The row index picks the merge rule: row 0 uses the locations option, row 1 the stock
            // option.
            if (doMerge(getOptionsTag(static_cast<int>(index)), parsed->toList(), row.localPath))
                ++download->merged;
            else
                download->failed = true;
            downloadNextMacFile(download);
        });
    });
}

// The one end of every download that got as far as choosing files. The status line follows the
// failures, the rest follows what was merged: if two files are merged and fetching the third
// fails, the line says failed, no error sheet is shown and the suite is told of the two.
void MainWindowController::finishMacDownload(std::shared_ptr<MacDownload> download)
{
    if (!download->failed && !download->transferFailure)
        m_window->statusField->setText(u"Tovana Sync .Mac download completed."_s);
    else
        m_window->statusField->setText(u"Tovana Sync .Mac download failed."_s);
    if (download->merged == 0) {
        // A transfer that failed is said as such, not as nothing chosen.
        if (download->transferFailure)
            showErrorAlertWithString(download->transferFailure->message);
        else
            showSheetMessage(u"No Tovana settings files selected to download"_s);
    } else {
        tellTovanaChanges();
    }
    stopProgressSpinner();
    // The merges changed the local files, so the counts in their titles are read again; the null
    // sender also ticks every file that exists.
    TovanaUIUpdate(nullptr);
    // Last, because it may emit transferFinished(), and by then the window has to show the final
    // state.
    endTransfer();
}

// Checks the account, collects the ticked files, makes sure the online folder exists and passes
// the files to the current session controller. After withAccess() there are three ends: nothing
// selected, the folder not available, and the controller's answer; each calls endTransfer().
void MainWindowController::uploadMac()
{
    withAccess([this] {
        const QStringList files = buildTovanaLocalFiles(false);
        if (files.isEmpty()) {
            showSheetMessage(u"No Tovana settings files selected to upload"_s);
            // The spinner has not been started yet, so there is none to stop here.
            endTransfer();
            return;
        }
        const QString folder = dotMacStoragePath();
        logString(u"Uploading %1 files from your .Mac's %2\n"_s.arg(files.size()).arg(folder));
        startProgressSpinner();
        // Used both when the folder exists and after it was made. It captures by value because it
        // runs long after this function has returned.
        const auto copy = [this, files, folder] {
            SessionController* controller = m_currentController;
            // Without a controller there would be nobody to copy the files, so the asynchronous
            // one is made the current one.
            if (!controller) {
                _switchSessionMode(SESSION_ASYNC_MODE);
                controller = m_currentController;
            }
            // The buttons and the spinner depend on this callback: a controller that did not call
            // it would leave the window busy.
            controller->copyFiles(files, folder, [this](bool succeeded) {
                if (succeeded) {
                    // The upload may have made the folder, so the online item of the source pop-up
                    // may have to be enabled now.
                    dotMacSettingsExist();
                    m_window->statusField->setText(u"Tovana Sync .Mac Upload Completed."_s);
                } else {
                    m_window->statusField->setText(u"Tovana Sync .Mac failed."_s);
                }
                stopProgressSpinner();
                UpdateDownloadVolumes();
                endTransfer();
            });
        };
        // The failure exit for looking up and for making the folder; it releases the spinner and
        // the transfer just as the controller's answer does.
        const auto failedToCreate = [this, folder](const tovana::StorageStatus& status) {
            tovana::logLine(lcSync(), u"create failed: %1"_s.arg(folder));
            tovana::logLine(lcSync(), status.message);
            m_window->statusField->setText(u"Tovana Sync .Mac failed."_s);
            stopProgressSpinner();
            endTransfer();
        };
        m_services.storage.stat(folder, this, [this, folder, copy, failedToCreate](const tovana::StorageStatus& found,
                                                                                  const auto&) {
            if (found.ok())
                return copy();
            // Only a folder known to be missing is made. After a refusal or a network error
            // another request would say nothing new.
            if (found.error != tovana::StorageError::NotFound)
                return failedToCreate(found);
            // The account's own parent folder ("/Documents") may be missing on
            // a WebDAV server; it is made first, and one already there is fine.
            const QString parent = folder.section(u'/', 0, -2);
            // WebDAV makes a collection only inside an existing one, hence the parent first. The
            // path "/Documents/Tovana2" splits at the slashes into an empty part, "Documents" and
            // "Tovana2"; leaving out the last part gives "/Documents".
            m_services.storage.makeCollection(
                parent, this, [this, folder, copy, failedToCreate](const tovana::StorageStatus& parentMade) {
                    // A WebDAV server answers 405 when asked to make a collection where something
                    // already exists, and for the parent that is as good as having made it.
                    if (!parentMade.ok() && parentMade.httpStatus != 405)
                        return failedToCreate(parentMade);
                    m_services.storage.makeCollection(
                        folder, this, [this, folder, copy, failedToCreate](const tovana::StorageStatus& made) {
                            // No exception for 405 here: the folder was missing a moment ago, so
                            // any failure ends the upload.
                            if (!made.ok())
                                return failedToCreate(made);
                            logString(u"created %1 on .Mac's\n"_s.arg(folder));
                            copy();
                        });
                });
        });
    });
}

void MainWindowController::dotMacSetup()
{
    const tovana::AlertPanel::Alert alert{
        u"Tovana Sync"_s,
        u".Mac account not connected.\n\nCheck you have an internet connection and .Mac account and password are "
        "correct.\n\nSign up for .Mac and gain access to .Mac Backup, Sync, and other .Mac Internet essentials "
        "features."_s,
        u"OK"_s, u"SignUp for .Mac"_s};
    // Returns without waiting for the sheet. withAccess() ends its transfer right after, so the
    // window is usable again when the answer reaches alertDidEnd().
    m_services.alerts.showSheet(alert, m_window.get(), this, [this](tovana::AlertPanel::Answer answer) {
        alertDidEnd(static_cast<int>(answer));
    });
}

// Any answer but the first button, or a sheet that could not be shown, counts as the wish to sign
// up.
void MainWindowController::alertDidEnd(int answer)
{
    if (answer == static_cast<int>(tovana::AlertPanel::Answer::First)
        || answer == static_cast<int>(tovana::AlertPanel::Answer::NotShown))
        return;
    const QString text = m_services.settings.string(SyncOptions::signUpAddress).value_or(QString());
    const QUrl address(text, QUrl::StrictMode);
    // The address comes from the settings, so it is checked before it goes to the desktop: another
    // scheme, a missing host or a malformed text is logged and not opened. With no address set the
    // scheme is empty and it stops here as well.
    if (address.scheme() != u"https"_s || address.host().isEmpty()) {
        tovana::logLine(lcSync(), u"The sign-up address is not an https address; it is not opened"_s);
        return;
    }
    if (const tovana::Status opened = m_services.desktop.openAddress(address); !opened)
        tovana::logLine(lcSync(), u"The sign-up page cannot be opened: %1"_s.arg(opened.error()));
}

void MainWindowController::takeInterfaceFrom(int mode)
{
    _switchSessionMode(mode);
}

// Each controller is made when its mode is first chosen and then kept, so switching back returns
// to the same object with its state. A mode that is neither of the two leaves the current
// controller in place.
void MainWindowController::_switchSessionMode(int mode)
{
    if (mode == SESSION_ASYNC_MODE) {
        if (!m_asyncController)
            m_asyncController = new AsyncSessionController(m_services.storage, this);
        m_currentController = m_asyncController;
    } else if (mode == SESSION_SYNC_MODE) {
        if (!m_syncController)
            m_syncController = new SyncSessionController(m_services.storage, this);
        m_currentController = m_syncController;
    }
    // Without its window a controller could not report anything, so it is given one on every
    // switch, including the one that has just created it.
    if (m_currentController)
        m_currentController->setMainWindowController(this);
}

// Checks the account, writes address and user to the settings, then stores the password and hands
// the account to the storage. Nothing is changed before the check has passed, so a mistyped
// address leaves the former account working.
void MainWindowController::saveAccount()
{
    const QUrl address(m_window->accountAddress->text().trimmed(), QUrl::StrictMode);
    const QString user = m_window->accountUser->text().trimmed();
    const QString password = m_window->accountPassword->text();
    if (const std::optional<QString> problem = tovana::WebDavStorage::checkAccount({address, user, password})) {
        showSheetMessage(u"The account cannot be used: %1."_s.arg(*problem));
        return;
    }
    // The same cleaned address goes to the settings, the keyring and the storage. initDotMac()
    // builds its keyring key from the setting, so the form stored here must be the one used below.
    const QString kept = storedAddress(address);
    m_services.settings.setValue(SyncOptions::accountAddress, kept);
    m_services.settings.setValue(SyncOptions::accountUser, user);
    // A failed write is only logged, and the account is still used in this session.
    if (const tovana::Status written = m_services.settings.synchronise(); !written)
        tovana::logLine(lcSync(), u"The account is written later: %1"_s.arg(written.error()));
    // The text was copied into password above, so the field can be emptied before the keyring has
    // answered.
    m_window->accountPassword->clear();
    m_window->accountAddress->setText(kept);
    logString(u"Account saved.\n"_s);
    if (password.isEmpty()) {
        // The password kept before stays.
        initDotMac();
        return;
    }
    // The values are captured because the answer comes later, when the fields may hold something
    // else.
    m_services.secrets.store({kept, user}, u"Tovana Sync: %1 at %2"_s.arg(user, address.host()), password, this,
                             [this, kept, user, password](const tovana::Status& stored) {
                                 if (!stored) {
                                     tovana::logLine(lcSync(), u"The password cannot be kept in the keyring: %1"_s.arg(
                                                                   stored.error()));
                                     showSheetMessage(u"The password cannot be kept in your keyring (%1); it is used "
                                                      "until Tovana Sync quits."_s.arg(stored.error()));
                                 }
                                 // Reached after a refusal by the keyring too, so the account
                                 // works until the program quits, as the sheet says.
                                 m_services.storage.setAccount({QUrl(kept, QUrl::StrictMode), user, password});
                                 m_hasAccount = true;
                                 dotMacSettingsExist();
                             });
}

// Opens the help page from the bundle with the desktop's own viewer. Failures go to the log only:
// -43 when the bundle has no such page, -1 when the page exists but could not be opened.
void MainWindowController::ShowHelp()
{
    tovana::logLine(lcSync(), u"url = %1"_s.arg(QUrl::fromLocalFile(m_services.bundle.bundlePath()).toString()));
    const QString page = m_services.bundle.pathForResource(u"TovanaSync"_s, u"html"_s, u"Tovana Sync Help"_s);
    int error = 0;
    if (page.isEmpty()) {
        error = -43;
    } else if (const tovana::Status opened = m_services.desktop.open(page); !opened) {
        tovana::logLine(lcSync(), opened.error());
        error = -1;
    }
    if (error != 0)
        tovana::logLine(lcSync(), u"Error (%1) opening help file."_s.arg(error));
}
