/*
 * Builds the widgets of the sync window and its options dialog, without connecting any signals.
 * The constructor makes the two file tabs with one shared helper, then the account tab, the log,
 * the bottom row and the dialog. Choices carry their option numbers as button ids or item data, so
 * a selection can be read and set by number. The file checkboxes do not exist until setFileCount
 * has run.
 */
#include "SyncWindow.h"

#include "SessionController.h"
#include "SyncOptions.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// QLabel would otherwise guess the format and render text that looks like HTML as markup. This
// matters for the status and quota labels, which start empty and get their text later.
QLabel* plainLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The tag becomes the button's id, so checkedId() gives the option number and button(tag) finds
// the button. It must not be -1, which makes QButtonGroup choose an id itself. The button is
// returned so that a caller can check it.
QRadioButton* addRadio(QButtonGroup* group, QVBoxLayout* layout, const QString& title, int tag, QWidget* parent)
{
    auto* button = new QRadioButton(title, parent);
    group->addButton(button, tag);
    layout->addWidget(button);
    return button;
}

} // namespace

SyncWindow::SyncWindow(QWidget* parent) : QWidget(parent)
{
    setObjectName(u"SyncWindow"_s);
    setWindowTitle(u"Tovana Sync"_s);
    auto* layout = new QVBoxLayout(this);

    tabs = new QTabWidget(this);
    // The call sets syncTo, localGroup and uploadButton through reference parameters, so the
    // object name can be given only after it. The same holds for the download tab.
    tabs->addTab(makeFileTab(u"Upload to:"_s, u"Settings files on this computer"_s, u"Upload"_s, syncTo, localGroup,
                             uploadButton),
                 u"Upload"_s);
    syncTo->setObjectName(u"oSyncTo"_s);
    tabs->addTab(makeFileTab(u"Download from:"_s, u"Settings files to download"_s, u"Download"_s, syncFrom,
                             remoteGroup, downloadButton),
                 u"Download"_s);
    syncFrom->setObjectName(u"oSyncFrom"_s);
    tabs->addTab(makeAccountTab(), u".Mac"_s);
    // With the log's stretch of 2, the tabs get about three fifths of the shared height.
    layout->addWidget(tabs, 3);

    layout->addWidget(plainLabel(u"Log"_s, this));
    logViewer = new QPlainTextEdit(this);
    logViewer->setObjectName(u"logViewer"_s);
    logViewer->setReadOnly(true);
    // Beyond 5000 paragraphs the oldest are dropped, so a long session cannot make the log grow
    // without end.
    logViewer->setMaximumBlockCount(5000);
    layout->addWidget(logViewer, 2);

    auto* bottom = new QHBoxLayout;
    progressSpinner = new QProgressBar(this);
    progressSpinner->setObjectName(u"progressSpinner"_s);
    // A range of 0 to 1 at value 0 shows a still, empty bar. QProgressBar shows its busy animation
    // when minimum and maximum are both 0.
    progressSpinner->setRange(0, 1);
    progressSpinner->setValue(0);
    progressSpinner->setTextVisible(false);
    progressSpinner->setFixedWidth(60);
    bottom->addWidget(progressSpinner);
    statusField = plainLabel({}, this);
    statusField->setObjectName(u"statusField"_s);
    statusField->setMinimumWidth(200);
    bottom->addWidget(statusField, 1);
    optionsButton = new QPushButton(u"Options…"_s, this);
    bottom->addWidget(optionsButton);
    helpButton = new QPushButton(u"Help"_s, this);
    bottom->addWidget(helpButton);
    layout->addLayout(bottom);

    makeOptionWindow();
    resize(620, 600);
}

// Nothing is deleted by hand: the widgets, layouts and button groups made here have parents or are
// added to a parent layout, so Qt deletes them with the window.
SyncWindow::~SyncWindow() = default;

// popUp, group and button are overwritten with the new widgets, so each tab must pass its own
// pointers. The combo box and the group are left empty, and the combo box gets its object name
// from the caller, because it differs per tab.
QWidget* SyncWindow::makeFileTab(const QString& label, const QString& groupTitle, const QString& action,
                                 QComboBox*& popUp, QGroupBox*& group, QPushButton*& button)
{
    auto* tab = new QWidget(this);
    auto* layout = new QVBoxLayout(tab);
    auto* place = new QHBoxLayout;
    place->addWidget(plainLabel(label, tab));
    popUp = new QComboBox(tab);
    popUp->setMinimumWidth(260);
    place->addWidget(popUp, 1);
    layout->addLayout(place);
    group = new QGroupBox(groupTitle, tab);
    // Installs itself as the group's layout. setFileCount adds its boxes through group->layout(),
    // which would be null without this line.
    new QVBoxLayout(group);
    layout->addWidget(group);
    // Takes up the spare height, so the file group stays at the top and the button at the bottom.
    layout->addStretch(1);
    button = new QPushButton(action, tab);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(button);
    layout->addLayout(buttons);
    return tab;
}

QWidget* SyncWindow::makeAccountTab()
{
    auto* tab = new QWidget(this);
    auto* layout = new QVBoxLayout(tab);
    auto* form = new QFormLayout;
    accountAddress = new QLineEdit(tab);
    accountAddress->setObjectName(u"accountAddress"_s);
    accountAddress->setPlaceholderText(u"https://dav.example.com/remote.php/dav/files/you/"_s);
    form->addRow(plainLabel(u"WebDAV address:"_s, tab), accountAddress);
    accountUser = new QLineEdit(tab);
    accountUser->setObjectName(u"oDotMacAccount"_s);
    form->addRow(plainLabel(u"User:"_s, tab), accountUser);
    accountPassword = new QLineEdit(tab);
    accountPassword->setObjectName(u"oDotMacPassword"_s);
    accountPassword->setEchoMode(QLineEdit::Password);
    accountPassword->setPlaceholderText(u"kept in your keyring"_s);
    form->addRow(plainLabel(u"Password:"_s, tab), accountPassword);
    layout->addLayout(form);
    auto* accountButtons = new QHBoxLayout;
    accountButtons->addStretch(1);
    saveAccountButton = new QPushButton(u"Save account"_s, tab);
    accountButtons->addWidget(saveAccountButton);
    layout->addLayout(accountButtons);

    quotaIndicator = new QProgressBar(tab);
    quotaIndicator->setObjectName(u"quotaIndicator"_s);
    // The scale is fixed at 1000 steps because QProgressBar holds an int, and a quota above
    // 2147483647 bytes would not fit. A value of 500 fills half the bar.
    quotaIndicator->setRange(0, 1000);
    quotaIndicator->setValue(0);
    quotaIndicator->setTextVisible(false);
    layout->addWidget(quotaIndicator);
    quotaString = plainLabel({}, tab);
    quotaString->setObjectName(u"quotaString"_s);
    layout->addWidget(quotaString);

    auto* mode = new QGroupBox(u"Transfers"_s, tab);
    auto* modeLayout = new QVBoxLayout(mode);
    sessionMode = new QButtonGroup(this);
    // One mode is checked from the start, so checkedId() gives SESSION_ASYNC_MODE and not -1
    // before the user chooses.
    addRadio(sessionMode, modeLayout, u"Stop at the first failure, with a progress window"_s, SESSION_ASYNC_MODE, mode)
        ->setChecked(true);
    addRadio(sessionMode, modeLayout, u"Try every file, one alert per failure"_s, SESSION_SYNC_MODE, mode);
    layout->addWidget(mode);

    layout->addWidget(plainLabel(u"Folder attributes:"_s, tab));
    attributesField = new QPlainTextEdit(tab);
    attributesField->setObjectName(u"attributesField"_s);
    attributesField->setReadOnly(true);
    attributesField->setMaximumHeight(90);
    layout->addWidget(attributesField);
    return tab;
}

void SyncWindow::makeOptionWindow()
{
    // The dialog is created but not shown. When open, it blocks its parent window and not the
    // application's other windows.
    optionWindow = new QDialog(this);
    optionWindow->setObjectName(u"OptionWindow"_s);
    optionWindow->setWindowTitle(u"Tovana Sync Options"_s);
    optionWindow->setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(optionWindow);

    layout->addWidget(plainLabel(u"Downloaded locations:"_s, optionWindow));
    locOptions = new QComboBox(optionWindow);
    locOptions->setObjectName(u"oTovanaLocOptions"_s);
    // The number is stored as item data and is not the row: tag 22 sits at index 2. Use
    // currentData() and findData() to read or select an entry, and the order here can change
    // freely.
    const std::pair<int, QString> locations[] = {
        {20, u"Replace the locations with the downloaded ones"_s},
        {21, u"Only the downloaded floating clocks"_s},
        {22, u"Only the downloaded locations shown in the menu"_s},
        {23, u"Only the downloaded locations in the menu or floating"_s},
        {24, u"Keep mine, add the downloaded floating clocks"_s},
        {25, u"Keep mine, add the downloaded locations shown in the menu"_s},
        {26, u"Keep mine, add the downloaded locations in the menu or floating"_s},
    };
    for (const auto& [tag, title] : locations)
        locOptions->addItem(title, tag);
    layout->addWidget(locOptions);

    auto* stocks = new QGroupBox(u"Downloaded stocks"_s, optionWindow);
    auto* stockLayout = new QVBoxLayout(stocks);
    // No button is checked here, nor in the folder and volume groups below, so checkedId() is -1
    // until a stored option is applied.
    stockOptions = new QButtonGroup(optionWindow);
    addRadio(stockOptions, stockLayout, u"Replace the stocks with the downloaded ones"_s, 10, stocks);
    addRadio(stockOptions, stockLayout, u"Keep mine, add the downloaded stocks"_s, 11, stocks);
    addRadio(stockOptions, stockLayout, u"Only the downloaded stocks that are checked"_s, 12, stocks);
    layout->addWidget(stocks);

    auto* folder = new QGroupBox(u".Mac folder"_s, optionWindow);
    auto* folderLayout = new QVBoxLayout(folder);
    dotMac = new QButtonGroup(optionWindow);
    addRadio(dotMac, folderLayout, u"Documents/Tovana2"_s, SyncOptions::dotMacDocuments, folder);
    addRadio(dotMac, folderLayout, u"Public/Tovana2"_s, SyncOptions::dotMacPublic, folder);
    layout->addWidget(folder);

    auto* volumes = new QGroupBox(u"Volumes offered"_s, optionWindow);
    auto* volumeLayout = new QVBoxLayout(volumes);
    volumeDstSrc = new QButtonGroup(optionWindow);
    addRadio(volumeDstSrc, volumeLayout, u"iPods only"_s, SyncOptions::volumesPlayersOnly, volumes);
    addRadio(volumeDstSrc, volumeLayout, u"iPods and writable removable volumes"_s, SyncOptions::volumesRemovable,
             volumes);
    addRadio(volumeDstSrc, volumeLayout, u"Every mounted volume"_s, SyncOptions::volumesAll, volumes);
    layout->addWidget(volumes);

    closeOptionsButton = new QPushButton(u"OK"_s, optionWindow);
    closeOptionsButton->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(closeOptionsButton);
    layout->addLayout(buttons);
}

// Replaces both sets of checkboxes with count new ones each. Tag 0 stands for row 1 of the sync
// list, so a count of 3 makes oTovanaFilesLocal0 to oTovanaFilesLocal2 and the same for the remote
// set. The new boxes have no title and are unchecked, and pointers to the old ones are invalid
// afterwards. A count of zero leaves both sets empty.
void SyncWindow::setFileCount(int count)
{
    const auto rebuild = [count](QGroupBox* group, QList<QCheckBox*>& boxes, const QString& prefix) {
        // qDeleteAll frees the boxes but leaves their pointers in the list, so clear() must
        // follow. A deleted box also leaves its group's layout, so the new ones start from an
        // empty group.
        qDeleteAll(boxes);
        boxes.clear();
        for (int tag = 0; tag < count; ++tag) {
            auto* box = new QCheckBox(group);
            box->setObjectName(prefix + QString::number(tag));
            group->layout()->addWidget(box);
            boxes.append(box);
        }
    };
    rebuild(localGroup, localFiles, u"oTovanaFilesLocal"_s);
    rebuild(remoteGroup, remoteFiles, u"oTovanaFilesRemote"_s);
}
