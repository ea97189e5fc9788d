#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

// What the calculator's preferences window decides, without its controls.

// The names the hot-key field shows for keys that type nothing readable, by
// their stored key code (36 Return "Ret", 53 Escape "Esc", 122 F1 "F1" ...
// 111 F12 "F12"); none for every other key, which shows what it types.
std::optional<QString> abaxHotKeyName(quint32 keyCode);
// Whether the key code is one of F1 to F12: only such a key may make a hot
// key without Command. Return and Escape are not function keys.
bool abaxIsFunctionKeyCode(quint32 keyCode);

// A character the key pop-ups offer, with its title there. Tag 0 is no key.
struct AbaxKeyChoice {
    char16_t tag = 0;
    QString title;
};
// What the six key pop-ups and the ten calculation rows offer, in order: no
// key, Escape, Space, the letters a to z and the punctuation the expression
// does not use. Digits, the decimal point and the operators are not offered:
// they would never reach the expression again.
const QList<AbaxKeyChoice>& abaxKeyChoices();

// The classic modifier bits the hot key stores (0x100 Command, 0x200 Shift,
// 0x800 Option, 0x1000 Control) from the four boxes; as the hot keys read
// them, Command is the Super key, Option Alt and Control Ctrl.
quint16 abaxHotKeyModifiers(bool command, bool option, bool shift, bool control);
