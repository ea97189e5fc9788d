// Shows the floating world clocks of four locations as the clock extra
// does, on a clock that stands still, with the settings given here. For
// looking at the window; not a part of the suite.
//   tovana_floating_clocks_demo [--digital] [--columns 2] [--face 1] [--size 72] [--no-labels]
//                               [--country] [--seconds] [--time 10:08:37]

#include "FloatingClocks.h"

#include "ColourString.h"
#include "TovanaPrefs.h"

#include "bundle/Bundle.h"
#include "input/KeyboardState.h"
#include "settings/SettingsDomain.h"
#include "settings/SettingsStore.h"
#include "time/VirtualClock.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTemporaryDir>
#include <QTimeZone>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// The twelve values are told apart by position alone: city at index 1, country at 3, zone at 4,
// and the last one marks the place as floating. A value added or dropped in between would shift
// all those after it.
QVariantList location(const QString& city, const QString& country, const QString& zone)
{
    return {QString(), city, QString(), country, zone, 0.0, QString(), QString(), QString(), QString(), true, true};
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Shows Tovana's floating world clocks."_s);
    parser.addHelpOption();
    const QCommandLineOption digital(u"digital"_s, u"Digital clocks."_s);
    const QCommandLineOption columns(u"columns"_s, u"Columns (2)."_s, u"N"_s, u"2"_s);
    const QCommandLineOption face(u"face"_s, u"Face type, 0-15 (1)."_s, u"N"_s, u"1"_s);
    const QCommandLineOption size(u"size"_s, u"Clock size in points (72)."_s, u"N"_s, u"72"_s);
    const QCommandLineOption noLabels(u"no-labels"_s, u"No labels under the clocks."_s);
    const QCommandLineOption country(u"country"_s, u"The country in the labels."_s);
    const QCommandLineOption seconds(u"seconds"_s, u"The second hand."_s);
    const QCommandLineOption time(u"time"_s, u"The time in UTC (10:08:37)."_s, u"HH:MM:SS"_s, u"10:08:37"_s);
    parser.addOptions({digital, columns, face, size, noLabels, country, seconds, time});
    // process() ends the program on --help or an unknown option, and it fills in what isSet() and
    // value() return, so it has to come before the first read of an option.
    parser.process(app);

    const QTime at = QTime::fromString(parser.value(time), u"HH:mm:ss"_s);
    // Text that is not a time, such as 25:00:00, gives an invalid QTime and falls back to
    // 10:08:37. The time is UTC: on this June day 10:08:37 is 12:08:37 in Paris, 19:08:37 in
    // Tokyo, 06:08:37 in New York and 20:08:37 in Sydney.
    tovana::VirtualClock clock(QDateTime(QDate(2024, 6, 14), at.isValid() ? at : QTime(10, 8, 37), QTimeZone::utc()));
    clock.setSystemTimeZone(QTimeZone("Europe/Paris"));
    QTemporaryDir folder;
    // The store works in a temporary folder, which keeps these settings apart from the user's own.
    // The folder is declared first so that it outlasts the store.
    tovana::SettingsStore store(folder.path(), clock);
    tovana::SettingsDomain& suite = store.domain(appTovanaPrefs);
    suite.setValue(u"FloaterBGColor"_s, ColourString::format(QColor(40, 60, 110)));
    suite.setValue(u"FloaterTextColor"_s, ColourString::format(QColor(235, 235, 235)));

    FloatingClockSettings chosen;
    chosen.shown = 1;
    chosen.showText = parser.isSet(noLabels) ? 0 : 1;
    chosen.includeCountry = parser.isSet(country) ? 1 : 0;
    chosen.digital = parser.isSet(digital) ? 1 : 0;
    // The setting counts columns from zero, the option from one: the default of 2 is stored as 1.
    chosen.columns = parser.value(columns).toInt() - 1;
    chosen.faceType = parser.value(face).toInt();
    chosen.clockSize = parser.value(size).toFloat();
    chosen.opacity = 1.0f;
    chosen.secondHand = parser.isSet(seconds) ? 1 : 0;

    const tovana::Result<tovana::Bundle> bundle = tovana::Bundle::atPath(QStringLiteral(TOVANA_MENU_BUNDLE));
    if (!bundle) {
        std::fprintf(stderr, "%s\n", qPrintable(bundle.error()));
        return 1;
    }
    FloatingClocks clocks(clock, tovana::KeyboardState::system(), *bundle, store.domain(u"tovana-menubar"_s));
    // The settings are handed over as one line of text, the form in which FloatingStates keeps
    // them. The window is asked for only after build().
    clocks.load(suite, chosen.text(), true);
    clocks.build(suite, {location(u"Paris"_s, u"France"_s, u"Europe/Paris"_s),
                         location(u"Tokyo"_s, u"Japan"_s, u"Asia/Tokyo"_s),
                         location(u"New York"_s, u"USA"_s, u"America/New_York"_s),
                         location(u"Sydney"_s, u"Australia"_s, u"Australia/Sydney"_s)});
    clocks.window()->move(120, 90);
    return app.exec();
}
