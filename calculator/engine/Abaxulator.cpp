/*
 * The calculator's model: it turns characters into an expression tree, calculates it and keeps the
 * history and the memory. addCharacter() takes keys and sorts out those with a function before the
 * rest reach the tree; typeExpression() takes text and looks for no such keys. While the history
 * is being browsed, string() shows the browsed entry, and the next character typed first makes
 * that entry the current expression. calculate() replaces the tree by its result and sets
 * m_justCalculated, which lives until the next character and decides whether a digit starts a new
 * number.
 */
#include "Abaxulator.h"

#include "AbaxCharacters.h"
#include "AbaxSettings.h"
#include "NumberExpression.h"

#include "notify/NotificationCenter.h"

namespace {

// A key setting of 0 is no key: no character matches it.
bool isKey(char16_t key, char16_t character)
{
    return key != AbaxNoKey && key == character;
}

bool isDigit(char16_t character)
{
    return character >= u'0' && character <= u'9';
}

// After a result (or the memory) was typed in again as text, the number
// that now shows exactly that text takes the value in full, so the six
// decimals on screen do not become the value carried on.
void keepValueOf(const NumberExpression& source, Expression* typed)
{
    if (typed && typed->kind() == Expression::Kind::Number) {
        auto* number = static_cast<NumberExpression*>(typed);
        // The typed number must show the source's text, and that text must be what the source's
        // value prints as. So 0.333333 from 1/3 gets its full value back, but if the digits ran on
        // from others already typed, the texts differ and the typed value stands.
        if (number->number() == source.number() && source.number() == NumberExpression::textOfValue(source.value()))
            number->setDoubleValue(source.value());
    }
}

} // namespace

Abaxulator::Abaxulator(const AbaxEngineServices& services, QObject* parent)
    : QObject(parent), m_settings(services.settings), m_expression(NumberExpression::create())
{
    preferencesChanged();
    services.notifications.addObserver(this, AbaxPreferencesChanged,
                                       [this](const tovana::Notification&) { preferencesChanged(); });
}

Abaxulator::~Abaxulator() = default;

// Only settings are read again; the expression, history and memory survive a change of
// preferences.
void Abaxulator::preferencesChanged()
{
    m_standardCalculations = StandardCalculations::fromSettings(m_settings);
    m_clearKey = abaxKey(m_settings, AbaxClearKeyKey);
    m_storeMemoryKey = abaxKey(m_settings, AbaxStoreMemoryKeyKey);
    m_getMemoryKey = abaxKey(m_settings, AbaxGetMemoryKeyKey);
    m_clearMemoryKey = abaxKey(m_settings, AbaxClearMemoryKeyKey);
    m_calculateImmediately = abaxYes(m_settings, AbaxCalculateImmediatelyKey);
}

CharacterContext Abaxulator::characterContext() const
{
    return CharacterContext{abaxYes(m_settings, AbaxCalculateImmediatelyKey), 0};
}

void Abaxulator::typeIntoTree(char16_t character, const CharacterContext& context)
{
    // The node that takes the character may hand back a different root, so the result has to be
    // stored.
    m_expression = m_expression->addCharacter(character, context);
}

void Abaxulator::typeBrowsedEntryAgain(const CharacterContext& context)
{
    // The entry and its text are fetched before deactivate(), because the history gives its text
    // only while browsing.
    const ExpressionPtr entry = m_history.currentExpression();
    const QString text = m_history.string().value_or(QString());
    m_expression = NumberExpression::create();
    for (const QChar c : text)
        typeIntoTree(c.unicode(), context);
    m_history.deactivate();
    if (entry && entry->kind() == Expression::Kind::Number)
        keepValueOf(static_cast<const NumberExpression&>(*entry), m_expression.get());
}

void Abaxulator::typeMemory(const CharacterContext& context)
{
    for (const QChar c : m_memory->number())
        typeIntoTree(c.unicode(), context);
    // The typed memory ends up as the rightmost operand, so that node is the one to get the full
    // value.
    keepValueOf(*m_memory, m_expression->rightestRight());
}

void Abaxulator::playCalculation(const QString& calculation, const CharacterContext& context)
{
    // Characters go to the tree, not back through addCharacter(), so a stored calculation cannot
    // set off a key function or another calculation.
    for (const QChar c : calculation) {
        if (c == u'=') {
            calculate();
            continue;
        }
        typeIntoTree(c.unicode(), context);
        // calculate() does nothing while the expression is incomplete, so calling it after every
        // closing bracket does no harm.
        if (c == u')' && m_calculateImmediately)
            calculate();
    }
}

void Abaxulator::addCharacter(char16_t character)
{
    // Saved before the flag is cleared, as the digit test at the end still needs it; calculate()
    // may set the flag again on the way.
    const bool afterResult = m_justCalculated;
    m_justCalculated = false;
    const CharacterContext context = characterContext();

    // The arrows are handled before the browsed entry is typed again, which would end the
    // browsing. After "1+2=" the history ends with 1+2 and 3; the first step back lands on the 3
    // already shown, so a second one reaches 1+2.
    if (character == AbaxUpArrowCharacter) {
        m_history.moveBack();
        // The result of the calculation just made is on screen already.
        if (m_history.currentExpression() == m_expression)
            m_history.moveBack();
        return;
    }
    if (character == AbaxDownArrowCharacter) {
        m_history.moveForward();
        return;
    }
    if (m_history.active())
        typeBrowsedEntryAgain(context);

    if (character == AbaxReturnCharacter || character == AbaxEnterCharacter || character == u'=') {
        calculate();
        return;
    }
    if (isKey(m_clearKey, character)) {
        clear();
        return;
    }
    // With an empty memory the key falls through to the tests below, as the store key does when
    // the expression is not a plain number.
    if (isKey(m_getMemoryKey, character) && m_memory) {
        typeMemory(context);
        return;
    }
    if (isKey(m_storeMemoryKey, character) && m_expression->kind() == Expression::Kind::Number) {
        setMemory(m_expression.get());
        return;
    }
    if (isKey(m_clearMemoryKey, character)) {
        setMemory(nullptr);
        return;
    }
    // Looked up after the function keys, so those win over a standard calculation on the same
    // character.
    if (const std::optional<QString> calculation = m_standardCalculations.calculationFor(character)) {
        playCalculation(*calculation, context);
        return;
    }
    // After "1+2=" a 4 starts a new number, while "+" carries on from the 3.
    if (isDigit(character) && afterResult)
        m_expression = NumberExpression::create();
    typeIntoTree(character, context);
}

void Abaxulator::typeExpression(QStringView characters)
{
    const CharacterContext context = characterContext();
    for (const QChar c : characters) {
        const bool afterResult = m_justCalculated;
        m_justCalculated = false;
        if (m_history.active())
            typeBrowsedEntryAgain(context);
        // Only the first character can follow a result, as typing into the tree does not set
        // m_justCalculated again.
        if (isDigit(c.unicode()) && afterResult)
            m_expression = NumberExpression::create();
        typeIntoTree(c.unicode(), context);
    }
}

QString Abaxulator::string() const
{
    if (std::optional<QString> browsed = m_history.string())
        return *browsed;
    return m_expression->string();
}

void Abaxulator::calculate()
{
    // A plain number is not calculated again, so pressing "=" twice adds nothing to the history
    // and the second press leaves justCalculated() false.
    if (!m_expression->canCalculate() || m_expression->kind() == Expression::Kind::Number)
        return;
    m_justCalculated = true;
    m_history.addExpression(m_expression);
    m_expression = NumberExpression::withValue(m_expression->doubleValue());
    // The calculation goes in first and its result second, and the history gets the same pointer
    // as m_expression; the up arrow relies on both.
    m_history.addExpression(m_expression);
}

void Abaxulator::clear()
{
    // Browsing ends too: otherwise the display would still show the browsed
    // entry, and the next character would type it in again.
    m_history.deactivate();
    m_expression = NumberExpression::create();
}

void Abaxulator::setExpression(ExpressionPtr node)
{
    // Null becomes an empty number because the other methods use m_expression without checking it.
    m_expression = node ? std::move(node) : NumberExpression::create();
}

void Abaxulator::setMemory(const Expression* node)
{
    if (!node) {
        m_memory.reset();
        return;
    }
    // The memory is a new number made from the value, so later typing into the expression does not
    // change it.
    m_memory = NumberExpression::withValue(node->doubleValue());
}
