/*
 * Builds a number from typed characters and converts it to a double and back. A character enters
 * through addCharacter(), which returns a new bracket or operator node, or passes it to addDigit()
 * and keeps this node. m_number is the text shown and m_value the unrounded result behind it:
 * setDoubleValue() sets both, and an edit drops m_value, so that value() goes back to reading the
 * text.
 */
#include "NumberExpression.h"

#include "BracketExpression.h"
#include "ComplexExpression.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

using namespace Qt::StringLiterals;

NumberExpression::NumberExpression(MadeByCreate) : Expression(Kind::Number, 100) {}

std::shared_ptr<NumberExpression> NumberExpression::create()
{
    return std::make_shared<NumberExpression>(MadeByCreate());
}

std::shared_ptr<NumberExpression> NumberExpression::withValue(double value)
{
    auto number = create();
    number->setDoubleValue(value);
    return number;
}

ExpressionPtr NumberExpression::addCharacter(char16_t character, const CharacterContext& context)
{
    if (character == u'(') {
        // At the depth limit, or once something has been typed, "(" changes nothing.
        if (m_number.isEmpty() && context.bracketDepth < maximumBracketDepth)
            return BracketExpression::create();
        return self();
    }
    // Tested ahead of the other operators because "-" on an empty number is a sign: "-" then "5"
    // gives "-5", while "5" then "-" makes an operator with 5 on its left.
    if (character == u'-') {
        if (m_number.isEmpty()) {
            addDigit(character);
            return self();
        }
        return ComplexExpression::create(character, self());
    }
    // An operator typed first gets this empty number, 0, on its left.
    if (ComplexExpression::isOperatorCharacter(character))
        return ComplexExpression::create(character, self());
    addDigit(character);
    return self();
}

bool NumberExpression::canCalculate() const
{
    return !m_number.isEmpty() && m_number != u"-"_s;
}

double NumberExpression::value() const
{
    // After 2/3 the kept result times 3 gives 2; the shown 0.666667 would give 2.000001.
    return m_value ? *m_value : valueOfText(m_number);
}

void NumberExpression::addDigit(char16_t character)
{
    if (character >= u'0' && character <= u'9') {
        // Only the bare "0" is replaced: "0" then "5" gives "5", but "-0" then "7" gives "-07",
        // which reads as -7.
        if (m_number == u"0"_s)
            m_number = QChar(character);
        else
            m_number += QChar(character);
        edited();
    } else if (character == u'.' || character == u',') {
        if (m_number.isEmpty()) {
            m_number = u"0."_s;
            edited();
        } else if (!m_number.contains(u'.')) {
            m_number += u'.';
            edited();
        }
    } else if (character == u'-') {
        if (m_number.isEmpty()) {
            m_number = u"-"_s;
            edited();
        }
    } else if (character == 0x7F) {
        if (!m_number.isEmpty()) {
            m_number.chop(1);
            edited();
        }
    }
}

void NumberExpression::setDoubleValue(double value)
{
    m_number = textOfValue(value);
    m_value = value;
}

QString NumberExpression::textOfValue(double value)
{
    if (std::isnan(value))
        return u"nan"_s;
    // to_chars is printf's "%f" without the locale: the largest double has
    // 309 digits before the point.
    char buffer[400];
    // A sign, 309 digits, the point and six decimals come to 317 characters, so the buffer
    // suffices and written.ec needs no check.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    QString text = QString::fromLatin1(buffer, written.ptr - buffer);
    stripZero(text);
    return text;
}

void NumberExpression::stripZero(QString& text)
{
    const qsizetype point = text.indexOf(u'.');
    if (point < 0 || text.indexOf(u'.', point + 1) >= 0)
        return;
    qsizetype end = text.size();
    // "100.000000" shrinks to "100." here and loses the point below; the loop cannot reach the
    // zeros before the point.
    while (end > point + 1 && text[end - 1] == u'0')
        --end;
    if (end == point + 1)
        end = point;
    text.truncate(end);
}

double NumberExpression::valueOfText(QStringView text)
{
    // Only ASCII can start a number; the rest of the text does not matter.
    char ascii[400] = {};
    qsizetype length = 0;
    while (length < text.size() && length < qsizetype(sizeof ascii) && text[length].unicode() < 128) {
        ascii[length] = char(text[length].unicode());
        ++length;
    }
    double value = 0.0;
    const auto read = std::from_chars(ascii, ascii + length, value, std::chars_format::general);
    if (read.ec == std::errc::result_out_of_range) {
        // More than a double holds, as strtod reads it: the infinity of the
        // sign when digits come before the point, zero when all are after it.
        const std::string_view digits(ascii, size_t(length));
        // Without a point find() gives npos, the largest position, so 400 typed nines count as too
        // large.
        const bool tooLarge = digits.find_first_of("123456789") < digits.find('.');
        const double magnitude = tooLarge ? std::numeric_limits<double>::infinity() : 0.0;
        return digits.starts_with('-') ? -magnitude : magnitude;
    }
    if (read.ec != std::errc())
        return 0.0;
    return value;
}
