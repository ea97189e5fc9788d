// The calculator evaluating a long expression: a selection of 1,000 terms
// handed over by another program (checked, typed in character by character
// and calculated), and the tree of such an expression evaluated and shown.
// Each must stay far below what a key press may take (a few milliseconds),
// and text the calculator refuses must cost next to nothing.

#include "AbaxService.h"
#include "AbaxSettings.h"
#include "AbaxViewEngine.h"
#include "Abaxulator.h"

#include "notify/NotificationCenter.h"
#include "settings/SettingsDomain.h"
#include "settings/SettingsStore.h"
#include "time/VirtualClock.h"

#include <QLoggingCategory>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

struct Calculator {
    explicit Calculator(bool calculateImmediately)
    {
        registerAbaxDefaults(settings);
        settings.setValue(AbaxCalculateImmediatelyKey, calculateImmediately ? u"Yes"_s : u"No"_s);
    }

    QTemporaryDir folder;
    tovana::VirtualClock clock;
    tovana::SettingsStore store{folder.path(), clock};
    tovana::NotificationCenter notifications;
    tovana::SettingsDomain& settings = store.domain(u"com.norvane.Tovana2"_s);
    AbaxEngineServices services{clock, notifications, settings};
    AbaxViewEngine view{services};
    AbaxService service{view};
};

// "1+2*3-4/5+6*7-..." with the given number of terms: every precedence level
// and, without folding, a tree as deep as the expression is long.
QString expressionOf(int terms)
{
    static const char16_t operators[] = {u'+', u'*', u'-', u'/'};
    QString text;
    for (int i = 0; i < terms; ++i) {
        if (i > 0)
            text += QChar(operators[i % 4]);
        text += QString::number(i % 9 + 1);
    }
    return text;
}

void calculateSelection(benchmark::State& state)
{
    Calculator calculator(state.range(0) != 0);
    const QString selection = expressionOf(1000);
    for (auto _ : state)
        benchmark::DoNotOptimize(calculator.service.calculateSelectionAndReturn(selection));
    state.SetItemsProcessed(state.iterations() * selection.size());
}
BENCHMARK(calculateSelection)->ArgName("calculateImmediately")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void evaluateTree(benchmark::State& state)
{
    Calculator calculator(false);
    calculator.view.readStringFromPasteboard(expressionOf(1000));
    const ExpressionPtr& tree = calculator.view.abax().expression();
    for (auto _ : state)
        benchmark::DoNotOptimize(tree->doubleValue());
}
BENCHMARK(evaluateTree)->Unit(benchmark::kMicrosecond);

void showTree(benchmark::State& state)
{
    Calculator calculator(false);
    calculator.view.readStringFromPasteboard(expressionOf(1000));
    for (auto _ : state)
        benchmark::DoNotOptimize(calculator.view.displayText());
}
BENCHMARK(showTree)->Unit(benchmark::kMicrosecond);

// Refused for its length (100,000) or, within the length, for its depth.
void refuseDeepBrackets(benchmark::State& state)
{
    Calculator calculator(true);
    const QString brackets(state.range(0), u'(');
    // Each refusal is logged; the log line is not what is measured.
    QLoggingCategory::setFilterRules(u"tovana.calculator=false"_s);
    for (auto _ : state)
        benchmark::DoNotOptimize(calculator.view.readStringFromPasteboard(brackets));
    QLoggingCategory::setFilterRules(QString());
}
BENCHMARK(refuseDeepBrackets)->Arg(100000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
