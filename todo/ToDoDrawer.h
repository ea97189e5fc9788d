#pragma once

#include "ToDoFields.h"
#include "ToDoOutlineModel.h"

#include <QWidget>

class QComboBox;
class QLabel;
class kelDragFileTextField;
class QPlainTextEdit;
class QPushButton;

// The details drawer beside the outline: the selected item's summary,
// notes, address (a field that takes a dropped file or web address, with a
// button that opens it), priority, sequence, status
// and class, and its due or completion date. A field is committed when it
// loses the focus (a popup when an item is chosen), and only then does
// edited() follow; show() never emits it.
class ToDoDrawer : public QWidget {
    Q_OBJECT

public:
    explicit ToDoDrawer(QWidget* parent = nullptr);

    // Shows what drawerContents() gave; Nothing empties and disables every
    // control (DisableDrawerItems), a group shows its name and description
    // disabled.
    void show(const ToDoFields::DrawerContents& contents);
    void DisableDrawerItems();

    // The address field's text.
    QString address() const;

    QPlainTextEdit* oSummary() const { return m_summary; }
    QPlainTextEdit* oNotes() const { return m_notes; }
    kelDragFileTextField* oURL() const { return m_url; }
    QPushButton* launchButton() const { return m_launch; }
    QComboBox* oPriority() const { return m_priority; }
    QComboBox* oSequence() const { return m_sequence; }
    QComboBox* oStatus() const { return m_status; }
    QComboBox* oClass() const { return m_class; }
    QLabel* oDueDate() const { return m_dueDate; }

signals:
    void edited(ToDoOutlineModel::DrawerField field, const QVariant& value);
    // The launch button: open the field's address.
    void testURL(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setEditable(bool editable);
    void commitText(QObject* field);

    QPlainTextEdit* m_summary;
    QPlainTextEdit* m_notes;
    kelDragFileTextField* m_url;
    QPushButton* m_launch;
    QComboBox* m_priority;
    QComboBox* m_sequence;
    QComboBox* m_status;
    QComboBox* m_class;
    QLabel* m_dueDate;
    QLabel* m_lastUpdated;
    bool m_showing = false;
    QString m_shownSummary;
    QString m_shownNotes;
    QString m_shownAddress;
};
