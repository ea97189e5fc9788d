/*
 * Filters outside text in one pass: the first character or bracket that breaks a rule ends it with
 * a failure, otherwise the text comes back without its white space.
 */
#include "PastedText.h"

#include "Expression.h"

using namespace Qt::StringLiterals;

tovana::Result<QString> checkPastedText(const QString& text)
{
    if (text.size() > AbaxMaximumPastedLength)
        return tovana::Result<QString>::failure(
            u"it is longer than %1 characters (%2)"_s.arg(AbaxMaximumPastedLength).arg(text.size()));

    QString characters;
    characters.reserve(text.size());
    int depth = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Dropped, not kept as a separator: "1 2" comes out as "12".
        if (c.isSpace())
            continue;
        const char16_t u = c.unicode();
        const bool digit = u >= u'0' && u <= u'9';
        if (!digit && u != u'.' && u != u'+' && u != u'-' && u != u'*' && u != u'/' && u != u'^'
            && u != u'(' && u != u')') {
            // i counts white space too, so the position fits the text as given: the "x" in "1 x"
            // is character 3.
            return tovana::Result<QString>::failure(
                u"character %1 is not part of an expression"_s.arg(i + 1));
        }
        if (u == u'(' && ++depth > Expression::maximumBracketDepth)
            return tovana::Result<QString>::failure(
                u"its brackets are nested deeper than %1"_s.arg(Expression::maximumBracketDepth));
        // A ")" with nothing open is ignored by the tree.
        if (u == u')' && depth > 0)
            --depth;
        characters += c;
    }
    return characters;
}
