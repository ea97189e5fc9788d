#pragma once

#include <QString>

// Where the main application offers the calculator's three calculations of
// text on the session bus, for the command-line client and whatever else
// the desktop binds to a key:
//
//   ShowSelection(s text) -> b        shows the calculator with the text typed in
//   CalculateSelection(s text) -> b   the same, then calculates; whether a result came
//   CalculateSelectionAndReturn(s text) -> s
//                                     calculates without showing anything: the
//                                     result, or the text unchanged when it gives none
//
// The text is an expression ("3*4", "1 + 2 * 3"), at most 10,000 characters
// with brackets 64 deep; anything else is refused as a paste is.
namespace abaxBus {
inline const QString service = QStringLiteral("org.norvane.Tovana.Calculator");
inline const QString path = QStringLiteral("/org/norvane/Tovana/Calculator");
inline const QString interface = QStringLiteral("org.norvane.Tovana.Calculator");
} // namespace abaxBus
