#pragma once

#include "core/Result.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace tovana {
class Bundle;
class Clock;
} // namespace tovana

// Whether the main application shows itself as an ordinary application (a
// tray icon with the application menu) or runs without one (only its tool
// windows): the key "LSUIElement" of its bundle's Info.plist, 1 for
// without. The value is read at start-up; a change takes effect at the next
// launch.
namespace DockIcon {

inline const QString uiElementKey = QStringLiteral("LSUIElement");

// The integer value of LSUIElement (a boolean counts as 0 or 1, a numeric
// text by its number); 0 when it is missing or anything else.
int uiElementValue(const QVariant& value);

// getTovanaPath: the folder of the application's bundle, or none when the
// program does not run from one.
std::optional<QString> getTovanaPath(const tovana::Bundle& bundle);

// "<bundle>/Contents/Info.plist".
QString infoPlistPath(const QString& bundlePath);

// Sets LSUIElement to value in the property list at path and writes it back
// in one atomic step, every other key kept. Fails, with the file untouched,
// when it is missing, cannot be read, is damaged or is not a dictionary, or
// cannot be written.
tovana::Status writeUIElement(const QString& path, int value, const tovana::Clock& clock);

} // namespace DockIcon
