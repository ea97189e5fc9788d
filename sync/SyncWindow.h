#pragma once

#include <QList>
#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;

// The sync window and its options sheet: controls only, laid out and named;
// MainWindowController does everything they do. The members are the
// controls' outlets, made once by the constructor and owned by the window.
class SyncWindow final : public QWidget {
    Q_OBJECT

public:
    explicit SyncWindow(QWidget* parent = nullptr);
    ~SyncWindow() override;

    // One checkbox per settings file in each group; the checkbox of index i
    // has the tag i.
    void setFileCount(int count);

    QTabWidget* tabs;
    // Upload
    QComboBox* syncTo;
    QGroupBox* localGroup;
    QList<QCheckBox*> localFiles;
    QPushButton* uploadButton;
    // Download
    QComboBox* syncFrom;
    QGroupBox* remoteGroup;
    QList<QCheckBox*> remoteFiles;
    QPushButton* downloadButton;
    // The online account
    QLineEdit* accountAddress;
    QLineEdit* accountUser;
    QLineEdit* accountPassword;
    QPushButton* saveAccountButton;
    QProgressBar* quotaIndicator;
    QLabel* quotaString;
    QButtonGroup* sessionMode; // ids: SessionMode
    QPlainTextEdit* attributesField;
    // Always there
    QPlainTextEdit* logViewer;
    QProgressBar* progressSpinner;
    QLabel* statusField;
    QPushButton* optionsButton;
    QPushButton* helpButton;

    // The options sheet. Its controls carry the option tags: the pop-up's
    // items as their data, the radio buttons as their ids.
    QDialog* optionWindow;
    QComboBox* locOptions;
    QButtonGroup* stockOptions;
    QButtonGroup* dotMac;
    QButtonGroup* volumeDstSrc;
    QPushButton* closeOptionsButton;

private:
    QWidget* makeFileTab(const QString& label, const QString& groupTitle, const QString& action, QComboBox*& popUp,
                         QGroupBox*& group, QPushButton*& button);
    QWidget* makeAccountTab();
    void makeOptionWindow();
};
