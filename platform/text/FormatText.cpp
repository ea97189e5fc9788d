/*
 * Expands a message format in one pass over its characters, with two separate positions in the
 * same argument list, one for numbers and one for texts. For "%@ %d" with the arguments 3 and
 * "Tea", the text position skips 3 and takes "Tea", the number position takes 3, and the result is
 * "Tea 3".
 */
#include "FormatText.h"

#include "plist/PropertyList.h"

namespace tovana {

namespace {

bool isNumber(const QVariant& value)
{
    const int type = value.metaType().id();
    return PropertyList::isIntegerType(type) || PropertyList::isRealType(type) || type == QMetaType::Bool;
}

// The next argument of the wanted kind from `next` on, or none.
const QVariant* take(const QVariantList& arguments, qsizetype& next, bool number)
{
    // Arguments of the other kind are passed over for good, but only for this position; the other
    // one still finds them.
    while (next < arguments.size()) {
        const QVariant& argument = arguments.at(next++);
        if (isNumber(argument) == number)
            return &argument;
    }
    return nullptr;
}

} // namespace

QString fillFormat(const QString& format, const QVariantList& arguments)
{
    QString text;
    text.reserve(format.size() + 16);
    qsizetype nextNumber = 0;
    qsizetype nextText = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c != u'%' || i + 1 == format.size()) {
            text += c;
            continue;
        }
        const QChar directive = format.at(i + 1);
        const bool number = directive == u'd' || directive == u'i';
        if (directive == u'%') {
            text += u'%';
            ++i;
        } else if (number || directive == u'@') {
            const QVariant* argument = number ? take(arguments, nextNumber, true) : take(arguments, nextText, false);
            if (!argument) {
                // Only the percent sign is written and i stays put, so the next round copies the
                // letter as ordinary text.
                text += c;
                continue;
            }
            text += number ? QString::number(argument->toLongLong()) : argument->toString();
            ++i;
        } else {
            text += c;
        }
    }
    return text;
}

} // namespace tovana
