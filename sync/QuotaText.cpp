#include "QuotaText.h"

#include <QLocale>

#include <cmath>

using namespace Qt::StringLiterals;

namespace QuotaText {

QString megabytes(double bytes)
{
    const double value = bytes / 1048576.0;
    if (!std::isfinite(value))
        return u"0"_s;
    // Tenths as a whole number, halves up; the small nudge keeps a tenth
    // that binary fractions put a hair below its half (x.x5) from rounding
    // down.
    const double tenths = std::floor(value * 10.0 + 0.5 + 1e-9);
    if (!std::isfinite(tenths) || std::fabs(tenths) > 9.0e15)
        return QLocale::c().toString(value, 'f', 0);
    const qint64 whole = static_cast<qint64>(tenths);
    const qint64 units = whole / 10;
    const qint64 tenth = std::llabs(whole % 10);
    QString text = QString::number(units);
    if (whole < 0 && units == 0)
        text.prepend(u'-');
    if (tenth != 0)
        text += u'.' + QString::number(tenth);
    return text;
}

QString text(double usedBytes, double quotaBytes)
{
    return u"You are currently using %1MB of your .Mac's capacity of %2MB"_s.arg(megabytes(usedBytes),
                                                                               megabytes(quotaBytes));
}

} // namespace QuotaText
