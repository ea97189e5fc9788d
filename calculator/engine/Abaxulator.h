#pragma once

#include "AbaxEngineServices.h"
#include "Expression.h"
#include "History.h"
#include "StandardCalculations.h"

#include <QObject>
#include <QString>
#include <QStringView>

#include <memory>

class NumberExpression;

// The calculator model: turns each character that reaches the calculator
// into an action. It holds the root of the expression tree, a memory and the
// history, and decides for each character whether it browses the history,
// calculates, clears, works the memory, plays a standard calculation or is
// typed into the tree. One per calculator view, owned by it; main thread.
//
// Its keys and standard calculations come from the settings and are read
// again on "AbaxPreferencesChanged"; "Calculate Immediately" is read at each
// character, as the tree needs it. The memory and the history last as long
// as the model; nothing of them is stored.
class Abaxulator : public QObject {
    Q_OBJECT

public:
    explicit Abaxulator(const AbaxEngineServices& services, QObject* parent = nullptr);
    ~Abaxulator() override;

    // One character, in this order: up-arrow (0xF700) and down-arrow
    // (0xF701) browse the history (the first up-arrow after a result shows
    // the expression, not the result already on screen); any other character
    // while browsing types the browsed entry in again first; Return (13),
    // Enter (3) and "=" calculate; then the clear key, the get-memory key (a
    // memory that is empty lets the character through), the store-memory key
    // (only a bare number is stored; otherwise through), the clear-memory
    // key, a standard calculation's key; a digit right after a result starts
    // a new expression; everything else is typed into the tree.
    void addCharacter(char16_t character);
    // Text from outside (checked by checkPastedText first): every character
    // is typed into the tree as addCharacter() types it (after a result a
    // digit starts afresh; while browsing the entry is typed in first), but
    // none is read as a key, so no character of it clears, calculates, works
    // the memory or plays a standard calculation.
    void typeExpression(QStringView characters);

    // The browsed entry's text while browsing, else the tree's.
    QString string() const;
    // Evaluates the root: nothing when it cannot be calculated or is a bare
    // number; otherwise the expression and then its result go into the
    // history, and the result becomes the root.
    void calculate();
    // An empty expression, and browsing ends.
    void clear();
    const ExpressionPtr& expression() const { return m_expression; }
    void setExpression(ExpressionPtr node);
    // Whether the last character produced a result.
    bool justCalculated() const { return m_justCalculated; }

    // nullptr empties the memory; otherwise it holds the node's value, as a
    // number of its own ("3." is stored as 3).
    void setMemory(const Expression* node);
    bool memoryFilled() const { return m_memory != nullptr; }
    // nullptr when empty.
    const NumberExpression* memory() const { return m_memory.get(); }

    const History& history() const { return m_history; }

    // Reads the standard calculations, the four keys and "Calculate
    // Immediately" again.
    void preferencesChanged();

private:
    void typeIntoTree(char16_t character, const CharacterContext& context);
    void typeBrowsedEntryAgain(const CharacterContext& context);
    void typeMemory(const CharacterContext& context);
    void playCalculation(const QString& calculation, const CharacterContext& context);
    CharacterContext characterContext() const;

    tovana::SettingsDomain& m_settings;
    ExpressionPtr m_expression;
    StandardCalculations m_standardCalculations;
    std::shared_ptr<NumberExpression> m_memory;
    char16_t m_clearKey = 0;
    char16_t m_storeMemoryKey = 0;
    char16_t m_getMemoryKey = 0;
    char16_t m_clearMemoryKey = 0;
    bool m_calculateImmediately = true;
    bool m_justCalculated = false;
    History m_history;
};
