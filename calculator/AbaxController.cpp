#include "AbaxController.h"

#include "log/Log.h"

using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcCalculator, "tovana.calculator")

} // namespace

AbaxController::AbaxController(QObject* parent) : QObject(parent) {}

void AbaxController::activateAbax(QObject*)
{
    tovana::logLine(lcCalculator(), u"The calculator will show here"_s);
}

void AbaxController::showPreferencePanel(QObject*)
{
    tovana::logLine(lcCalculator(), u"The calculator preferences will show here"_s);
}
