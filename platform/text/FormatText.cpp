#include "FormatText.h"

namespace tovana {

QString fillFormat(const QString& format, const QVariantList& arguments)
{
    QString text;
    text.reserve(format.size() + 16);
    qsizetype next = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c != u'%' || i + 1 == format.size()) {
            text += c;
            continue;
        }
        const QChar directive = format.at(i + 1);
        if (directive == u'%') {
            text += u'%';
            ++i;
        } else if ((directive == u'd' || directive == u'i' || directive == u'@') && next < arguments.size()) {
            const QVariant& argument = arguments.at(next++);
            text += directive == u'@' ? argument.toString() : QString::number(argument.toLongLong());
            ++i;
        } else {
            text += c;
        }
    }
    return text;
}

} // namespace tovana
