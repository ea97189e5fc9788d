#pragma once

#include "Tovana2Services.h"
#include "WarnMeListEditor.h"

#include <QDialog>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class DeletableTableView;
class QAction;

class QLineEdit;
class QPushButton;

// One of the two list editors, shown as a sheet on the alarms pane's
// window: its list (WarnMeListEditor), the table that shows it, the field
// of the text to add (which also shows the selected entry), and the buttons
// Add, Delete, Revert to Defaults, Cancel and Save, with "Save for All
// Users", "Save As…" (and for the titles "Print…") in the menu of the
// "More" button (Option held while
// Save is clicked saves for all users too: window managers often take
// Alt-clicks for themselves).
//
// Saving closes the sheet with code 1 only once the list is written; a write
// that fails shows the alert on the sheet, which stays open with the edits.
// Cancelling closes it with code 0 and keeps the edits in memory until the
// next reload, which the pane makes before every showing.
//
// Made once, on first use; the window is only ever hidden. Main thread only;
// the services must outlive it.
class WarnMeEditorSheet : public QObject {
    Q_OBJECT

public:
    using DidEnd = std::function<void(int returnCode)>;

    ~WarnMeEditorSheet() override;

    // The base name of the list.
    QString fileName() const { return m_list->fileName(); }
    WarnMeListEditor& list() const { return *m_list; }

    // Reads the list again (the revert button follows the custom copies).
    void revertDocumentToSaved();
    // Shows the sheet on parent (window-modal) and calls didEnd once when
    // it closes.
    void runSheet(QWidget* parent, DidEnd didEnd);
    // Brings the window to the front.
    void showPanel();
    bool isDocumentEdited() const { return m_list->isDocumentEdited(); }
    // Whether a menu command is available: "Save As..." always, the others
    // while there are unsaved changes.
    bool validateMenuItem(const QString& title) const;

    // The commands.
    void add();
    void del();
    void revertToDefaults();
    // Saves for the user, or for all users while Option is held.
    void saveDocument();
    void saveForAllUsers();
    void saveDocumentAs();
    // The titles editor's "Print...": the table, on a sheet of its window.
    void printDocument();
    void ok();
    void cancel();

    QDialog* window() const { return m_window; }
    DeletableTableView* table() const { return oTable; }
    QLineEdit* valueField() const { return oValue; }
    QPushButton* addButton() const { return m_addButton; }
    QPushButton* deleteButton() const { return delButton; }
    QPushButton* revertButton() const { return m_revertButton; }
    QPushButton* saveButton() const { return m_saveButton; }

protected:
    WarnMeEditorSheet(WarnMeListEditor::Kind kind, const Tovana2Services& services, QObject* parent);

private:
    QString localized(const QString& key) const;
    void makeWindow();
    void tableViewSelectionDidChange();
    void showState();
    // Writes to path; the alert on a failure. Whether it was written.
    bool writeToPath(const QString& path);
    void end(int returnCode);

    Tovana2Services m_services;
    std::unique_ptr<WarnMeListEditor> m_list;
    QPointer<QDialog> m_window;
    DeletableTableView* oTable = nullptr;
    QLineEdit* oValue = nullptr;
    QPushButton* m_addButton = nullptr;
    QPushButton* delButton = nullptr;
    QPushButton* m_revertButton = nullptr;
    QPushButton* m_saveButton = nullptr;
    QAction* m_saveForAll = nullptr;
    DidEnd m_didEnd;
};

// The warn-me durations editor ("WarnMeTimes").
class warnMeEditorController : public WarnMeEditorSheet {
    Q_OBJECT

public:
    explicit warnMeEditorController(const Tovana2Services& services, QObject* parent = nullptr);
};

// The warning titles editor ("WarningTitles").
class warnTitleEditorController : public WarnMeEditorSheet {
    Q_OBJECT

public:
    explicit warnTitleEditorController(const Tovana2Services& services, QObject* parent = nullptr);
};
