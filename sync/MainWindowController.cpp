/*
 * Drives the sync window: fills the file checkboxes, ties the options to the settings, sends the
 * two transfer buttons on their way and gives the session controllers a log, sheets, a spinner and
 * a quota bar. Construction prepares the window; awakeFromNib() and then
 * applicationDidFinishLaunching() bring up the account, the controller and the volume watching. A
 * transfer button reads the data of its pop-up's current item: a volume path takes the volume
 * route, no path the online account. Online transfers run between beginTransfer() and
 * endTransfer(), which share m_busy, while the spinner keeps its own count in m_spinning.
 */
#include "MainWindowController.h"

#include "AsyncSessionController.h"
#include "MergeRules.h"
#include "SettingsLists.h"
#include "SyncLog.h"
#include "SyncOptions.h"
#include "SyncSessionController.h"
#include "SyncWindow.h"

#include "TovanaNotifications.h"
#include "TovanaPrefs.h"

#include "dialogs/AlertPanel.h"
#include "log/Log.h"
#include "notify/DistributedNotificationCenter.h"
#include "power/SessionActivitySource.h"
#include "settings/SettingsDomain.h"
#include "sound/SoundService.h"
#include "volumes/VolumeSource.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>

using namespace Qt::StringLiterals;

MainWindowController::MainWindowController(const TovanaSyncServices& services, QObject* parent)
    : QObject(parent), m_services(services), m_window(std::make_unique<SyncWindow>())
{
    // Defaults come first, since bindOptions() below reads the options back from the same
    // settings.
    SyncOptions::registerDefaults(m_services.settings);
    // Makes one pair of checkboxes per sync list row. From here on row i belongs to localFiles[i]
    // and remoteFiles[i], and the other methods rely on that shared index.
    m_window->setFileCount(static_cast<int>(TovanaSettingsFiles().rows().size()));
    for (qsizetype i = 0; i < TovanaSettingsFiles().rows().size(); ++i) {
        const SyncRow& row = TovanaSettingsFiles().rows().at(i);
        m_window->localFiles.at(i)->setText(row.plainTitle);
        m_window->remoteFiles.at(i)->setText(row.plainTitle);
        // Nothing is known of a source yet; downloadChanged() enables the boxes whose files it
        // finds.
        m_window->remoteFiles.at(i)->setEnabled(false);
    }
    // Item 0 of both pop-ups is the online account: the item without a volume path.
    m_window->syncTo->addItem(u".Mac"_s);
    m_window->syncFrom->addItem(u".Mac"_s);

    SyncWindow& w = *m_window;
    connect(w.uploadButton, &QPushButton::clicked, this, &MainWindowController::upload);
    connect(w.downloadButton, &QPushButton::clicked, this, &MainWindowController::download);
    connect(w.optionsButton, &QPushButton::clicked, this, &MainWindowController::SetOptions);
    connect(w.closeOptionsButton, &QPushButton::clicked, this, &MainWindowController::closeOptionSheet);
    // Dismissing the sheet with Escape must refresh the sources as its button does. The button's
    // accept() does not emit rejected, so closeOptionSheet() runs once either way.
    connect(w.optionWindow, &QDialog::rejected, this, &MainWindowController::closeOptionSheet);
    connect(w.helpButton, &QPushButton::clicked, this, &MainWindowController::ShowHelp);
    connect(w.saveAccountButton, &QPushButton::clicked, this, &MainWindowController::saveAccount);
    connect(w.syncFrom, &QComboBox::activated, this, &MainWindowController::downloadChanged);
    connect(w.sessionMode, &QButtonGroup::idClicked, this, &MainWindowController::takeInterfaceFrom);
    connect(w.tabs, &QTabWidget::currentChanged, this, [this] { m_window->statusField->clear(); });
    bindOptions();
    loadAccountFields();
}

// Both controllers are children of this object, and QObject would delete them only after the
// members, m_window among them, were gone. Hence the explicit deletes, which are harmless for a
// controller that was never made.
MainWindowController::~MainWindowController()
{
    // The session controllers answer into the window; they go first.
    delete m_asyncController;
    delete m_syncController;
}

void MainWindowController::awakeFromNib()
{
    m_window->statusField->clear();
    iPodUpdate();
}

void MainWindowController::applicationDidFinishLaunching()
{
    initDotMac();
    _switchSessionMode(SESSION_ASYNC_MODE);
    // A null sender ticks every local file that exists, so a first upload offers them all.
    TovanaUIUpdate(nullptr);
    // The signals are connected before either source is started, so an event sent during the start
    // is not lost.
    connect(&m_services.volumes, &tovana::VolumeSource::mounted, this, &MainWindowController::volumeMounted);
    connect(&m_services.volumes, &tovana::VolumeSource::unmounted, this, &MainWindowController::volumeUnmounted);
    connect(&m_services.session, &tovana::SessionActivitySource::becameActive, this, [this] { switchHandler(true); });
    connect(&m_services.session, &tovana::SessionActivitySource::resignedActive, this,
            [this] { switchHandler(false); });
    m_services.volumes.start(this, [this](const tovana::Status& started) {
        if (!started)
            tovana::logLine(lcSync(), u"Volumes cannot be watched: %1"_s.arg(started.error()));
        // Refreshed whether or not watching could start; a failure is only logged.
        iPodUpdate();
    });
    m_services.session.start(this, [](const tovana::Status& started) {
        if (!started)
            tovana::logLine(lcSync(), u"The login session cannot be followed: %1"_s.arg(started.error()));
    });
}

// The sync list and the local files

const SyncList& MainWindowController::TovanaSettingsFiles()
{
    // Read from the bundle on first use, which is in the constructor, and kept for later calls.
    if (!m_TovanaLocalFiles)
        m_TovanaLocalFiles = SyncList::fromBundle(m_services.bundle);
    return *m_TovanaLocalFiles;
}

// Returns the paths in sync list order. With all set the ticks are ignored, yet a missing file is
// still left out. With files for rows 0, 1 and 2 and boxes 0 and 2 ticked,
// buildTovanaLocalFiles(false) gives the paths of rows 0 and 2.
QStringList MainWindowController::buildTovanaLocalFiles(bool all)
{
    QStringList files;
    const QList<SyncRow>& rows = TovanaSettingsFiles().rows();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (!SyncList::isLocalFile(rows.at(i).localPath))
            continue;
        // A row without a checkbox counts as not ticked.
        if (!all && (i >= m_window->localFiles.size() || !m_window->localFiles.at(i)->isChecked()))
            continue;
        files.append(rows.at(i).localPath);
    }
    return files;
}

void MainWindowController::TovanaUIUpdate(QObject* sender)
{
    const QList<SyncRow>& rows = TovanaSettingsFiles().rows();
    for (qsizetype i = 0; i < rows.size() && i < m_window->localFiles.size(); ++i) {
        QCheckBox* box = m_window->localFiles.at(i);
        const SyncRow& row = rows.at(i);
        if (SyncList::isLocalFile(row.localPath)) {
            box->setEnabled(true);
            // With a sender the user's own ticks stay as they are.
            if (!sender)
                box->setChecked(true);
            const SettingsLists::Read read = SettingsLists::read(row.localPath);
            // A file that exists but cannot be read as a list is shown with a count of 0.
            box->setText(row.titleWithCount(read.list ? read.list->size() : 0));
        } else {
            box->setEnabled(false);
        }
    }
}

// The index is a row of the sync list, which is how downloadNextMacFile() finds the merge tag for
// a file. A pop-up item without data gives 20 for row 0; a stock group with nothing checked
// reports -1 and gives 10 for row 1.
int MainWindowController::getOptionsTag(int index) const
{
    if (index == 0)
        return m_window->locOptions->currentData().isValid() ? m_window->locOptions->currentData().toInt() : 20;
    if (index == 1)
        return m_window->stockOptions->checkedId() >= 0 ? m_window->stockOptions->checkedId() : 10;
    return 20;
}

qsizetype MainWindowController::countLocation(const QVariantList& list, int tag)
{
    return MergeRules::countLocation(list, tag);
}

// The sheet names neither file nor reason, so both go to the log. The result lets a caller carry
// on with its other files and still report the failure at the end.
bool MainWindowController::doMerge(int tag, const std::optional<QVariantList>& srcList, const QString& dstPath)
{
    const tovana::Status merged = SettingsLists::mergeInto(tag, srcList, dstPath, m_services.clock);
    if (merged)
        return true;
    tovana::logLine(lcSync(), u"Unable to write: %1"_s.arg(dstPath));
    tovana::logLine(lcSync(), merged.error());
    showSheetMessage(u"Unable to write file."_s);
    m_services.sound.systemBeep();
    return false;
}

void MainWindowController::tellTovanaChanges()
{
    tovana::DistributedNotificationCenter& center = m_services.notifications;
    // The initialiser list is evaluated from left to right, so all three are posted in this order
    // before any result is looked at; one failure does not hold back the others.
    const tovana::Status posts[] = {
        center.post(appTovanaPrefs, u"defaultsChanged"_s),
        center.post(TovanaStockPortfolioChangeNotification),
        center.post(TovanaLocationChangeNotification),
    };
    for (const tovana::Status& posted : posts)
        if (!posted)
            tovana::logLine(lcSync(), u"The running suite cannot be told: %1"_s.arg(posted.error()));
}

// The options sheet

void MainWindowController::bindOptions()
{
    SyncWindow& w = *m_window;
    tovana::SettingsDomain& settings = m_services.settings;
    const int locations = SyncOptions::value(settings, SyncOptions::optionSyncLocations);
    // findData() gives -1 for a stored value the pop-up does not offer. The first item is then
    // shown, and the setting itself is left alone.
    const int shown = w.locOptions->findData(locations);
    w.locOptions->setCurrentIndex(shown >= 0 ? shown : 0);
    const int stock = SyncOptions::value(settings, SyncOptions::optionSyncStock);
    // A stored tag without a button gives null here; button 10 must therefore exist in the group.
    if (QAbstractButton* button = w.stockOptions->button(stock))
        button->setChecked(true);
    else
        w.stockOptions->button(10)->setChecked(true);
    const int folder = SyncOptions::value(settings, SyncOptions::optionSyncDotMac);
    // Any value but dotMacDocuments selects the public folder, the same rule dotMacStoragePath()
    // follows.
    w.dotMac->button(folder == SyncOptions::dotMacDocuments ? SyncOptions::dotMacDocuments : SyncOptions::dotMacPublic)
        ->setChecked(true);
    const int volumes = SyncOptions::value(settings, SyncOptions::optionSyncVolumes);
    if (QAbstractButton* button = w.volumeDstSrc->button(volumes))
        button->setChecked(true);
    else
        w.volumeDstSrc->button(SyncOptions::volumesRemovable)->setChecked(true);

    // These signals come from user actions only, so setting the controls above wrote nothing back.
    // Each choice is stored at once, which is why closing the sheet has nothing left to save.
    connect(w.locOptions, &QComboBox::activated, this, [this](int index) {
        SyncOptions::setValue(m_services.settings, SyncOptions::optionSyncLocations,
                              m_window->locOptions->itemData(index).toInt());
    });
    connect(w.stockOptions, &QButtonGroup::idClicked, this,
            [this](int tag) { SyncOptions::setValue(m_services.settings, SyncOptions::optionSyncStock, tag); });
    connect(w.dotMac, &QButtonGroup::idClicked, this,
            [this](int tag) { SyncOptions::setValue(m_services.settings, SyncOptions::optionSyncDotMac, tag); });
    connect(w.volumeDstSrc, &QButtonGroup::idClicked, this,
            [this](int tag) { SyncOptions::setValue(m_services.settings, SyncOptions::optionSyncVolumes, tag); });
}

void MainWindowController::SetOptions()
{
    m_window->optionWindow->open();
}

void MainWindowController::closeOptionSheet()
{
    // When the sheet was rejected it is already hidden, and accept() is not wanted any more.
    if (m_window->optionWindow->isVisible())
        m_window->optionWindow->accept();
    iPodUpdate();
    logString(u"Options saved.\n"_s);
    // The online item carries no data. The online folder may just have been changed, so whether it
    // exists is asked again.
    if (!m_window->syncFrom->currentData().isValid())
        dotMacSettingsExist();
    // Runs the chosen source through once more, because the count shown for row 0 depends on the
    // locations option.
    downloadChanged(m_window->syncFrom->currentIndex());
}

// The buttons

void MainWindowController::upload()
{
    // Invalid data, from the online item or from a pop-up with nothing selected, leads to the
    // online account.
    const QVariant volume = m_window->syncTo->currentData();
    if (volume.isValid() && !volume.toString().isEmpty())
        uploadiPod(volume.toString());
    else
        uploadMac();
}

void MainWindowController::download()
{
    const QVariant volume = m_window->syncFrom->currentData();
    if (volume.isValid() && !volume.toString().isEmpty())
        downloadiPod(volume.toString());
    else
        downloadMac();
}

// Transfers are counted, not flagged: after two calls the controls stay off until endTransfer()
// has been called twice. Each call needs exactly one endTransfer(), on failure paths too.
void MainWindowController::beginTransfer()
{
    ++m_busy;
    updateControls();
}

void MainWindowController::endTransfer()
{
    if (m_busy > 0)
        --m_busy;
    // The controls are updated before the signal, so a receiver of transferFinished() finds the
    // window ready for another transfer.
    updateControls();
    if (m_busy == 0)
        emit transferFinished();
}

void MainWindowController::updateControls()
{
    const bool idle = m_busy == 0;
    SyncWindow& w = *m_window;
    // The casts give the list one element type; a braced list of different widget pointers would
    // not compile.
    for (QWidget* control : {static_cast<QWidget*>(w.uploadButton), static_cast<QWidget*>(w.downloadButton),
                             static_cast<QWidget*>(w.optionsButton), static_cast<QWidget*>(w.saveAccountButton),
                             static_cast<QWidget*>(w.syncTo), static_cast<QWidget*>(w.syncFrom)})
        control->setEnabled(idle);
}

// Window services

void MainWindowController::logString(const QString& text)
{
    // The status line gets the text without its trailing newlines, the log viewer gets it
    // unchanged. An empty text clears the status line and adds nothing to the log.
    QString line = text;
    while (line.endsWith(u'\n'))
        line.chop(1);
    m_window->statusField->setText(line);
    m_window->statusField->setToolTip(line);
    if (!text.isEmpty()) {
        // Text is inserted at the cursor, which the user may have moved or used to select; going
        // to the end first keeps the log in order and intact.
        m_window->logViewer->moveCursor(QTextCursor::End);
        m_window->logViewer->insertPlainText(text);
        m_window->logViewer->ensureCursorVisible();
        tovana::debugLine(lcSync(), line);
    }
}

void MainWindowController::showSheetMessage(const QString& text)
{
    m_services.alerts.showSheet({u"Tovana Sync"_s, text, u"OK"_s}, m_window.get(), this,
                                [](tovana::AlertPanel::Answer) {});
}

void MainWindowController::showErrorAlertWithString(const QString& text)
{
    // withAccess() sets the flag once the account has answered, and the title then points to the
    // account as the likely cause.
    const QString title = m_dotMacTransation ? u"Error - .Mac not setup?"_s : u"Error"_s;
    m_services.alerts.showSheet({title, text, u"OK"_s}, m_window.get(), this, [](tovana::AlertPanel::Answer) {});
}

void MainWindowController::showErrorAlert()
{
    showErrorAlertWithString(u"Transaction has failed"_s);
}

void MainWindowController::startProgressSpinner()
{
    // Only the first of several overlapping starts changes the bar; a range of 0 to 0 makes
    // QProgressBar show a busy indicator.
    if (m_spinning++ == 0)
        m_window->progressSpinner->setRange(0, 0);
}

void MainWindowController::stopProgressSpinner()
{
    // The bar comes to rest when the last start has been matched. With two starts, the first stop
    // leaves 1 and the bar busy; a stop too many is ignored.
    if (m_spinning > 0 && --m_spinning == 0)
        m_window->progressSpinner->setRange(0, 1);
}

void MainWindowController::showQuota(double quotaBytes, double usedBytes, const QString& text)
{
    QProgressBar* bar = m_window->quotaIndicator;
    // The used share is held between 0 and 1 and scaled to the bar: 50 of 200 bytes on a bar with
    // maximum 100 gives 25, and 300 of 200 gives a full 100. A quota of 0 or less shows an empty
    // bar and avoids the division.
    bar->setValue(quotaBytes > 0 ? static_cast<int>(std::clamp(usedBytes / quotaBytes, 0.0, 1.0) * bar->maximum())
                                 : 0);
    m_window->quotaString->setText(text);
    bar->setToolTip(text);
}

void MainWindowController::showAttributes(const QString& text)
{
    m_window->attributesField->setPlainText(text);
}

QWidget* MainWindowController::windowWidget()
{
    // The window stays owned by m_window; callers must not delete it.
    return m_window.get();
}
