#pragma once

#include "ToDoItemRecord.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

class TreeNode;
namespace tovana {
class Clock;
}

// How a to-do item's fields are shown and changed, in the outline's columns
// and in the details drawer: the rules of the record's values, without
// widgets. Texts are shown and edited as the record's text() gives them: a
// line break of "SUMMARY" or "DESCRIPTION" is a line break here, and the
// file holds it as the two characters "\n".
namespace ToDoFields {

// One item of the drawer's popups: its title and its tag.
struct PopupItem {
    QString title;
    int tag = 0;
};

// Priority: item 0 none (tag 0), 1 low (1), 2 medium (5), 3 high (9).
const QList<PopupItem>& priorityItems();
// Sequence: 0 to 9, each item's tag its index.
const QList<PopupItem>& sequenceItems();
// Status: item 1 is the status of an item not done ("Needs-action"), item 2
// "Completed"; the titles are the values capitalised.
const QList<PopupItem>& statusItems();
inline constexpr int notDoneStatusItem = 1;
inline constexpr int completedStatusItem = 2;
// Class: "Public", "Private", "Confidential".
const QList<PopupItem>& classItems();

// The value with its first letter of each word upper case and the rest
// lower case ("NEEDS-ACTION" gives "Needs-action").
QString capitalised(const QString& value);
// The index of the item titled title, or -1.
int indexOfTitle(const QList<PopupItem>& items, const QString& title);

// The priority popup's index for a "PRIORITY" value: 0 for none or 0 and
// below, 1 up to 2, 2 from 3 to 6, 3 above 6.
int priorityIndex(int priority);
// The name's colour: red from 8, green from 4 to 7, blue from 1 to 3, black
// otherwise.
QColor nameColour(int priority);

// A date as the window shows it: "2024-03-05 09:00:00 +0100", in the zone
// of the record's file.
QString dateText(const QDateTime& instant, const ToDoItemRecord& record);
// "COMPLETED" as the date column shows it: "24-03-05 09:00".
QString completedText(const ToDoItemRecord& record);

// What a column other than the name, done box and priority shows for a
// record (the column's identifier names the key): "STATUS" the stored value
// or, when missing, the not-done status's title; "SEQUENCE", "PRIORITY",
// "DURATION" the stored value; "URL" the address; "COMPLETED" as
// completedText(); "DUE", "DTSTART", "DTEND" as dateText(); any other key
// "KEY:value". Missing values show "".
QString shownValue(const ToDoItemRecord& record, const QString& key);

// The address of "URL" as the drawer and the column show it and the
// launch button opens it: the value after its parameters, whether or not it
// says "VALUE=URI"; empty when there is none.
QString shownAddress(const ToDoItemRecord& record);
// A typed address: a non-empty text is stored as "VALUE=URI:<text>", an
// empty one removes "URL". Answers whether an address is stored.
bool storeAddress(ToDoItemRecord& record, const QString& text);
// A dropped file: a path is stored as "VALUE=URI:file://localhost<path>",
// anything else as typed.
void storeDroppedAddress(ToDoItemRecord& record, const QString& text);

// What opening an item's address does: web and mail addresses go to the
// browser or the mail program, files to the desktop's handler for them;
// anything else is refused. Nothing an item holds is ever run.
struct AddressToOpen {
    enum class Kind { Web, File, Refused };
    Kind kind = Kind::Refused;
    QUrl address;   // Web
    QString path;   // File
};
AddressToOpen addressToOpen(const QString& text);

// A status chosen (a popup title): stored as "STATUS"; "Completed" (any
// case) also stores now as "COMPLETED", any other status removes it.
// Answers whether the item is now done.
bool storeStatus(ToDoItemRecord& record, const QString& title, const tovana::Clock& clock);

// What the drawer shows for the selection.
struct DrawerContents {
    enum class Kind { Nothing, Group, Item };
    Kind kind = Kind::Nothing;
    QString summary;
    QString notes;
    QString address;
    bool launchEnabled = false;
    // Popup indexes; -1 selects nothing.
    int priority = -1;
    int sequence = -1;
    int status = -1;
    int classIndex = -1;
    // "Due: ..." or "Completed: ..."
    QString dueDate;
};
// For a calendar group: its name and its "X-WR-CALDESC", nothing editable;
// for an item: its fields (a priority or sequence value without a popup item
// leaves that popup as it was, -2, and is logged).
DrawerContents drawerContents(const TreeNode* node);
inline constexpr int keepSelection = -2;

} // namespace ToDoFields
