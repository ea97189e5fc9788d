#pragma once

#include "TableDataSource.h"
#include "Tovana2Services.h"

#include <QObject>
#include <QString>
#include <QVariantList>

#include <memory>

class DeletableTableView;
class QLineEdit;
class QPushButton;
class QWidget;
class WebLinkRows;
class kelDragFileTextField;

namespace tovana {
class Bundle;
}

// The web-link list editor, one per application, made with its window on
// first use; the window is only ever hidden. It edits one list at a time
// ("MenuURL": the clock menu's "Web Information", "StocksURL": its "Online
// Traders"), read from the first place that has it (the user's copy, the
// machine's, the clock menu extra's default, the application's own) and
// always saved to the user's copy, without a notification: the clock reads
// the file again whenever it builds that submenu.
//
// Only the top level is edited; folders keep what they hold. Save is enabled
// by the first change after a load (an edited title, a check box, an added,
// deleted or dragged row) and stays enabled after a save. Cancel and the
// window's close button hide the window and write nothing.
//
// Main thread only; the services must outlive it.
class URLEditorWinController : public QObject, public TableDataSource {
    Q_OBJECT

public:
    explicit URLEditorWinController(const Tovana2Services& services, QObject* parent = nullptr);
    ~URLEditorWinController() override;

    // Edits the list of that base name: reads it afresh (unsaved changes to
    // the list shown before are dropped), titles the window after it and
    // brings the window to the front.
    void showPanel(const QString& listName = QStringLiteral("MenuURL"));
    // Reads the list being edited again into the table.
    void reloadFile();

    // The clock menu extra's bundle, whose defaults come before the
    // application's own; invalid when it cannot be found.
    tovana::Bundle TovanaMenuExtraBundle() const;

    // The buttons' actions.
    void bAdd();
    void bDelete();
    void bRevert();
    void bSave();
    void bCancel();
    void bUpLevel();
    void bTestURL();
    // A double click on a row.
    void editFolder(int row);

    void deleteSelectedRowsInTableView(DeletableTableView& table) override;
    void moveRowInTableView(DeletableTableView& table, int from, int to) override;

    QWidget* window() const { return m_window.get(); }
    QString listName() const { return URLFile; }
    // The working copy of the list.
    const QVariantList& rows() const;
    // Where the list shown was read from; empty when no place had it.
    QString readPath() const { return m_readPath; }

    QPushButton* addButton;
    QPushButton* deleteButton;
    QPushButton* revertButton;
    QPushButton* saveButton;
    QPushButton* cancelButton;
    QPushButton* upLevelButton;
    QPushButton* testButton;
    QLineEdit* itemTitle;
    QLineEdit* itemDescription;
    kelDragFileTextField* itemURL;
    DeletableTableView* tableview;

private:
    void buildWindow();
    void tableViewSelectionDidChange();
    void changed();

    Tovana2Services m_services;
    QString URLFile = QStringLiteral("MenuURL");
    QString m_readPath;
    std::unique_ptr<QWidget> m_window;
    WebLinkRows* m_rows = nullptr;
};
