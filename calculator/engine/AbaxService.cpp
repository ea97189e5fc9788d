/*
 * Runs text from other programs through the same view engine and model the window uses, so each
 * public call replaces the expression the user had there.
 */
#include "AbaxService.h"

#include "AbaxViewEngine.h"
#include "Abaxulator.h"
#include "CalculatorLog.h"

#include <cmath>

using namespace Qt::StringLiterals;

AbaxService::AbaxService(AbaxViewEngine& view, QObject* parent) : QObject(parent), m_view(view) {}

bool AbaxService::showSelection(const QString& selection)
{
    m_view.clear();
    // Typing has to follow the showing, because initiateTyping(), meant for that moment, may clear
    // the expression.
    m_view.showAbax();
    return m_view.readStringFromPasteboard(selection);
}

bool AbaxService::typeAndCalculate(const QString& selection)
{
    if (!m_view.readStringFromPasteboard(selection))
        return false;
    // The typing above does not call calculate(); this "=" does. A bare number or an unfinished
    // expression leaves justCalculated() false.
    m_view.addCharacter(u'=');
    return m_view.abax().justCalculated();
}

bool AbaxService::calculateSelection(const QString& selection)
{
    m_view.clear();
    m_view.showAbax();
    return typeAndCalculate(selection);
}

QString AbaxService::calculateSelectionAndReturn(const QString& selection)
{
    m_view.clear();
    // A division by zero can count as calculated and still have no finite value, so both tests are
    // needed.
    if (!typeAndCalculate(selection) || !std::isfinite(m_view.abax().expression()->doubleValue())) {
        tovana::logLine(lcCalculator(), u"The selection gives no result; it is returned unchanged"_s);
        return selection;
    }
    return m_view.abax().string();
}
