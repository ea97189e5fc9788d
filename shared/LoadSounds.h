#pragma once

#include <QList>
#include <QString>

#include <functional>

class QAction;
class QComboBox;
class QMenu;
class QObject;
class QPushButton;

// The list of sounds the alarm, chime and count-down settings offer, in
// groups by folder:
//   "System Sounds:"   the system's sound theme (every entry, folders too)
//   "Users Sounds:"    the suite's own sounds (files only)
//   "Your Sounds:"     the user's sounds folder (readable files only)
//   "iMovie Sounds:"... three movie-editor folders, none of which exists on
//                      Linux, so they never show
// (the folders themselves are the Paths mappings of "/System/Library/Sounds",
// "/Library/Sounds" and "~/Library/Sounds").
//
// A group shows when its folder can be listed and holds at least one entry,
// hidden ones included, so a folder of hidden files alone shows a bare title.
// Names starting with "." are never entries. Entries are sorted by name,
// ignoring case. An entry's title is the file name less its last extension;
// its path is the folder (with links resolved) joined with the name.

struct SoundEntry {
    QString title;
    QString path;
};

struct SoundGroup {
    QString title;
    QList<SoundEntry> entries;
};

// The groups as the folders hold them now.
QList<SoundGroup> soundGroups();

// What a chosen sound item does; it gets the item, whose data() is the path.
using SoundAction = std::function<void(QAction* item)>;

// Appends the sound list to menu: each group title as a disabled action, then
// one enabled action per entry (no shortcut) with the path as its data().
// Nothing already in the menu is removed and no separator is added. The
// actions are children of menu. When action is given, each entry's triggered
// signal calls it, with target as the connection's context when given (so it
// stops when target goes away) and the entry itself otherwise.
void TovanaLoadSounds(QMenu* menu, const SoundAction& action = {}, QObject* target = nullptr);

// The preference panes' form: appends the same list to a combo box, each
// entry as an item with the title as text and the path as item data, each
// group title as a disabled item with no data. Existing items stay, so a pane
// can put its own "None" and "Other..." items first.
void TovanaLoadSoundInPopUp(QComboBox* popUp);

// For a push button with a menu: appends the list to that menu, with no action
// (the menu's triggered signal tells which entry was chosen). A button without
// a menu is left alone.
void TovanaLoadSoundInPopUp(QPushButton* popUp);
