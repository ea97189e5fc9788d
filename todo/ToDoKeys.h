#pragma once

#include <QDate>
#include <QString>

#include <optional>

// What the keys of the to-do window do, by the characters and key codes of
// translateKey() (input/KeyTranslation.h): decisions without widgets.
namespace ToDoKeys {

// A key in the outline, by its first character (modifiers ignored).
enum class OutlineAction {
    SelectAbove,   // Up arrow
    SelectBelow,   // Down arrow
    EnterEdit,     // Return
    AddItem,       // Enter, Insert
    DeleteItems,   // Delete, forward delete, the delete-character key
    Other,         // handed on: typing, named keys
};
OutlineAction outlineAction(char16_t character);

// The month the calendar pane shows after a key, from the month shown and
// today: Up and Page Up a year later, Down and Page Down a year earlier,
// Left a month earlier, Right a month later, Home today, Begin January and
// End December of the shown year. None for any other key.
std::optional<QDate> calendarDate(char16_t character, const QDate& shown, const QDate& today);

// The panel's command keys (Command held), by the US-layout key code.
enum class Command { OpenFile, Preferences, SelectAll, Copy, Paste, Cut, Duplicate };
// 31 O, 43 ",", 0 A, 8 C, 9 V, 7 X, 2 D; none for others.
std::optional<Command> commandForKeyCode(quint16 keyCode);
// The method the command sends to the widget with the focus ("copy"), and
// the line it logs ("todo copy").
QString methodName(Command command);
QString logText(Command command);

} // namespace ToDoKeys
