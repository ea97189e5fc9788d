#pragma once

#include <QString>

// The online storage's quota as the window shows it.
namespace QuotaText {

// Bytes as megabytes (1048576 bytes each), rounded to one decimal place,
// halves up, printed without trailing zeros ("12", "12.5"). Never fails:
// what is no finite number prints as "0".
QString megabytes(double bytes);

// "You are currently using <used>MB of your .Mac's capacity of <quota>MB"
QString text(double usedBytes, double quotaBytes);

} // namespace QuotaText
