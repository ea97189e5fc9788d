#pragma once

#include "SessionController.h"
#include "SessionWindow.h"
#include "SyncList.h"
#include "TovanaSyncServices.h"

#include "volumes/Volume.h"
#include "webdav/OnlineStorage.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

class SyncWindow;
class AsyncSessionController;
class SyncSessionController;

// Tovana Sync's one window and everything it does: the suite's settings
// files (the sync list) copied to a volume, a player that mounts as storage
// or the online storage account (WebDAV), and downloaded back, merged into
// the local files by their options, after which the running suite is told.
//
// Nothing here waits: volume copies and merges are quick file operations;
// every request to the online storage answers through the event loop within
// the storage's stall limit, and while a transfer runs its buttons are
// disabled. Window services (the log, the status line, sheets, the spinner)
// are the SessionWindow the session controllers use too.
class MainWindowController final : public QObject, public SessionWindow {
    Q_OBJECT

public:
    explicit MainWindowController(const TovanaSyncServices& services, QObject* parent = nullptr);
    ~MainWindowController() override;

    SyncWindow& window() const { return *m_window; }

    // Start-up, in this order; applicationDidFinishLaunching() from the
    // running event loop.
    void awakeFromNib();
    void applicationDidFinishLaunching();

    // The sync list, its files and their checkboxes.
    const SyncList& TovanaSettingsFiles();
    QStringList buildTovanaLocalFiles(bool all);
    // sender: null at launch and after a download, which also switches on
    // every local file that exists.
    void TovanaUIUpdate(QObject* sender);
    // 0: the locations pop-up's tag; 1: the stock group's; any other: 20.
    int getOptionsTag(int index) const;
    static qsizetype countLocation(const QVariantList& list, int tag);
    // Merges and writes the local file; on failure logs, shows "Unable to
    // write file." and beeps.
    bool doMerge(int tag, const std::optional<QVariantList>& srcList, const QString& dstPath);

    // Volumes.
    tovana::VolumeList connectediPods() const;
    static bool diskVolumeTovanaSettings(const QString& volumePath);
    static bool diskVolumeIsiPodAtPath(const QString& volumePath);
    void iPodUpdate();
    void UpdateDownloadVolumes();
    void uploadiPod(const QString& volumePath);
    void downloadiPod(const QString& volumePath);

    // The upload and download buttons.
    void upload();
    void download();
    // The three notifications to the running suite, in order.
    void tellTovanaChanges();

    // The options sheet.
    void SetOptions();
    void closeOptionSheet();

    // The online storage account (".Mac").
    void initDotMac();
    QString dotMacStoragePath() const;
    void dotMacSettingsExist();
    // The source pop-up's item at index was chosen.
    void downloadChanged(int index);
    void uploadMac();
    void downloadMac();
    void dotMacSetup();
    void takeInterfaceFrom(int mode);
    void _switchSessionMode(int mode);
    SessionController* currentController() const { return m_currentController; }
    // The account fields: the address and user go to the settings, the
    // password to the secret service.
    void saveAccount();
    void ShowHelp();

    // SessionWindow
    void logString(const QString& text) override;
    void showErrorAlert() override;
    void showErrorAlertWithString(const QString& text) override;
    void startProgressSpinner() override;
    void stopProgressSpinner() override;
    void showQuota(double quotaBytes, double usedBytes, const QString& text) override;
    void showAttributes(const QString& text) override;
    QWidget* windowWidget() override;

    void showSheetMessage(const QString& text);

    // Whether a transfer runs (its buttons are disabled meanwhile).
    bool isBusy() const { return m_busy > 0; }
    // Whether an online account is set up (its password may still be wrong).
    bool hasAccount() const { return m_hasAccount; }

signals:
    // A transfer ended (for tests and the status of the window).
    void transferFinished();

private:
    // The online account's answer to "can it be used": 1 when it can, else
    // one of StorageCodes.
    void validateAccess(std::function<void(int code)> answered);
    // A transfer with the online account: its buttons off from now on, and
    // the sign-up offer instead when the account cannot be reached.
    void withAccess(std::function<void()> transfer);
    void volumeMounted(const tovana::Volume& volume);
    void volumeUnmounted(const QString& path);
    void switchHandler(bool active);
    // Asks whether a failed file operation goes on (Proceed) or stops the
    // transfer (Stop).
    void fileManagerShouldProceedAfterError(const QString& error, const QString& path, std::function<void(bool)> proceed);
    void alertDidEnd(int answer);

    void beginTransfer();
    void endTransfer();
    void updateControls();
    void bindOptions();
    void loadAccountFields();

    struct VolumeUpload;
    void uploadNextVolumeFile(std::shared_ptr<VolumeUpload> upload);
    struct MacDownload;
    void downloadNextMacFile(std::shared_ptr<MacDownload> download);
    void finishMacDownload(std::shared_ptr<MacDownload> download);

    const TovanaSyncServices& m_services;
    std::unique_ptr<SyncWindow> m_window;
    std::optional<SyncList> m_TovanaLocalFiles;
    bool m_dotMacTransation = false;
    bool m_hasAccount = false;
    AsyncSessionController* m_asyncController = nullptr;
    SyncSessionController* m_syncController = nullptr;
    SessionController* m_currentController = nullptr;
    int m_busy = 0;
    int m_spinning = 0;
};
