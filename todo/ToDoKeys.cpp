/*
 * Maps key characters and key codes to actions, dates and commands through plain switches that
 * keep no state. A key without a mapping comes back as Other or as no value, so the caller can
 * tell it apart. A command key takes two steps: commandForKeyCode() gives the command, then
 * methodName() or logText() its text.
 */
#include "ToDoKeys.h"

#include "input/KeyTranslation.h"

using namespace Qt::StringLiterals;
namespace keys = tovana::keyCharacters;

namespace ToDoKeys {

OutlineAction outlineAction(char16_t character)
{
    switch (character) {
    case keys::upArrow: return OutlineAction::SelectAbove;
    case keys::downArrow: return OutlineAction::SelectBelow;
    case keys::carriageReturn: return OutlineAction::EnterEdit;
    case keys::enter:
    case keys::insert: return OutlineAction::AddItem;
    case keys::deleteBackward:
    case keys::deleteForward:
    case keys::deleteCharacter: return OutlineAction::DeleteItems;
    default: return OutlineAction::Other;
    }
}

std::optional<QDate> calendarDate(char16_t character, const QDate& shown, const QDate& today)
{
    switch (character) {
    case keys::upArrow:
    // Qt clips a day the target month lacks: 29 February 2024 becomes 28 February 2025, and 31
    // March a month back becomes the last of February.
    case keys::pageUp: return shown.addYears(1);
    case keys::downArrow:
    case keys::pageDown: return shown.addYears(-1);
    case keys::leftArrow: return shown.addMonths(-1);
    case keys::rightArrow: return shown.addMonths(1);
    case keys::home: return today;
    // January and December both have 31 days, so keeping the shown day gives a valid date.
    case keys::begin: return QDate(shown.year(), 1, shown.day());
    case keys::end: return QDate(shown.year(), 12, shown.day());
    default: return std::nullopt;
    }
}

std::optional<Command> commandForKeyCode(quint16 keyCode)
{
    switch (keyCode) {
    case 31: return Command::OpenFile;
    case 43: return Command::Preferences;
    case 0: return Command::SelectAll;
    case 8: return Command::Copy;
    case 9: return Command::Paste;
    case 7: return Command::Cut;
    case 2: return Command::Duplicate;
    default: return std::nullopt;
    }
}

QString methodName(Command command)
{
    switch (command) {
    case Command::OpenFile: return u"openFile"_s;
    case Command::Preferences: return u"preferences"_s;
    case Command::SelectAll: return u"selectAll"_s;
    case Command::Copy: return u"copy"_s;
    case Command::Paste: return u"paste"_s;
    case Command::Cut: return u"cut"_s;
    case Command::Duplicate: return u"duplicate"_s;
    }
    return {};
}

QString logText(Command command)
{
    // Duplicate is logged with a capital, unlike its method name.
    return command == Command::Duplicate ? u"todo Duplicate"_s : u"todo "_s + methodName(command);
}

} // namespace ToDoKeys
