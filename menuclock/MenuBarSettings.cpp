#include "MenuBarSettings.h"

bool MenuBarSettings::showsSeconds(QStringView format)
{
    for (qsizetype i = 0; i + 1 < format.size(); ++i) {
        if (format[i] != u'%')
            continue;
        const QChar code = format[i + 1];
        if (code == u'%') {
            ++i; // an escaped percent sign starts no code
            continue;
        }
        if (code == u'S' || code == u'X' || code == u'c')
            return true;
        // "1" only modifies number codes; "%1S" is the second without its zero.
        if (code == u'1' && i + 2 < format.size() && format[i + 2] == u'S')
            return true;
    }
    return false;
}
