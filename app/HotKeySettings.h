#pragma once

#include "hotkeys/HotKeyCenter.h"

#include <QList>
#include <QString>

#include <optional>

namespace tovana {
class SettingsDomain;
} // namespace tovana

// The suite's three global hot keys as its settings describe them: which
// registration each one gets, if any. The main application holds them for
// the whole suite.
namespace HotKeySettings {

enum class Key { Calculator, Calendar, FloatingClocks };

struct Request {
    Key key;
    // The registration's name ("TovanaHotKeyCalculator", "TovanaHotKeyCal",
    // "TovanaHotKeyFloater"): removed first, whatever follows.
    QString name;
    // What is registered under the name; none leaves it removed.
    std::optional<tovana::KeyCombination> combination;
    // Logged when the desktop refuses the registration.
    QString refusal;
};

// In the order they are registered: the calculator ("Activation Key" and
// "Activation Modifiers", registered unless both are 0), the calendar and the
// floating clocks (each when its "...HotKeyEnabled" is set, whatever its key
// code and modifiers). Codes and masks keep their low 16 bits.
QList<Request> requests(const tovana::SettingsDomain& suite);

} // namespace HotKeySettings
