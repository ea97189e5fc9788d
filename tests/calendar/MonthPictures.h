#pragma once

#include <QColor>
#include <QSize>
#include <QString>

// Month pictures made for the tests and the demo: month m is "<m>.jpg" in
// folder, a picture of monthColour(m) with the month's number on it.
namespace monthpictures {

QColor monthColour(int month);

// Writes the pictures of months first .. last into folder; false when one
// cannot be written.
bool write(const QString& folder, int first, int last, const QSize& size = QSize(480, 320));

} // namespace monthpictures
