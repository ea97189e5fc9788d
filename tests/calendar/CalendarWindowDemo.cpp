// Shows the calendar window as the main application makes it, on a
// throw-away home: the window type, level, layout and day given on the
// command line, made-up birthdays and special days. Double clicks are only
// printed, never started. For looking at the window and for the tests that
// drive it on a real X server; not a part of the suite.

#include "MadeUpPeople.h"
#include "MonthPictures.h"
#include "MyCal.h"
#include "MyCalServices.h"
#include "PrefsCalDelegate.h"
#include "PrefsCalServices.h"

#include "TovanaPrefs.h"
#include "bundle/Bundle.h"
#include "contacts/RecordingAddressBook.h"
#include "desktop/RecordingDesktopServices.h"
#include "dialogs/AlertPanel.h"
#include "hotkeys/RecordingHotKeyCenter.h"
#include "http/FakeHttpClient.h"
#include "input/KeyboardState.h"
#include "notify/DistributedNotificationCenter.h"
#include "notify/NotificationCenter.h"
#include "panels/ColourPanel.h"
#include "panels/FontPanel.h"
#include "print/PrintService.h"
#include "settings/SettingsDomain.h"
#include "sound/SoundService.h"
#include "time/VirtualClock.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QWidget>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Month comes before day in these calls. The set covers the awkward cases: two birthdays on 3
// June, an empty last name, a letter outside ASCII, and a 29 February, which a common year such as
// the default 2025 does not have.
QList<tovana::Person> people()
{
    return {madeUpPerson("Ann", "Lee", 6, 3, 1980), madeUpPerson("Bob", "Ray", 6, 3, 1980),
            madeUpPerson("Cher", "", 6, 20, 1980), madeUpPerson("Dana", "Kovač", 9, 12, 1980),
            madeUpPerson("Leap", "Day", 2, 29, 1980)};
}

} // namespace

// Prepares the home, the settings and the services first and makes the calendar last, so that it
// starts with everything in place. The locals are destroyed in reverse order: the calendar goes
// before the services it was given, and the temporary home outlives them all.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(true);
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Shows the Tovana calendar window."_s);
    parser.addHelpOption();
    const QCommandLineOption typeOption(u"type"_s, u"Window type 0..3 (0)."_s, u"N"_s, u"0"_s);
    const QCommandLineOption layoutOption(u"layout"_s, u"Layout tag 1..12 (2)."_s, u"N"_s, u"2"_s);
    const QCommandLineOption levelOption(u"level"_s, u"0 desktop, 1 normal, 2 floating (1)."_s, u"N"_s, u"1"_s);
    const QCommandLineOption verticalOption(u"vertical"_s, u"Lay the months out downwards."_s);
    const QCommandLineOption todayOption(u"today"_s, u"Today's date (2025-06-15)."_s, u"YYYY-MM-DD"_s, u"2025-06-15"_s);
    const QCommandLineOption picturesOption(u"pictures"_s, u"Month pictures, picture style N (none)."_s, u"N"_s);
    const QCommandLineOption transparencyOption(u"transparency"_s, u"Window alpha (0.95)."_s, u"A"_s, u"0.95"_s);
    parser.addOptions({typeOption, layoutOption, levelOption, verticalOption, todayOption, picturesOption,
                       transparencyOption});
    // Ends the program itself on --help or an unknown option. No destructors of locals run then,
    // so the temporary home is made only afterwards and no folder stays behind.
    parser.process(app);

    QTemporaryDir home;
    for (const char* sub : {"config", "data", "machine"})
        QDir(home.path()).mkpath(QString::fromLatin1(sub));
    // These must be set before SettingsDomain::named() is called below, so that the settings are
    // looked up under the temporary home and not in the user's own folders.
    qputenv("XDG_CONFIG_HOME", (home.path() + u"/config"_s).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + u"/data"_s).toUtf8());
    qputenv("XDG_DATA_DIRS", (home.path() + u"/machine"_s).toUtf8());

    // Text that is no ISO date, or a day that does not exist such as 2025-02-30, gives an invalid
    // date and falls back to 15 June 2025.
    QDate today = QDate::fromString(parser.value(todayOption), Qt::ISODate);
    if (!today.isValid())
        today = QDate(2025, 6, 15);
    // Noon UTC falls on the chosen date in every zone from UTC-12 to just short of UTC+12, so the
    // local time zone rarely shifts today.
    tovana::VirtualClock clock(QDateTime(today, QTime(12, 0), QTimeZone::utc()));
    tovana::SettingsDomain& suite = tovana::SettingsDomain::named(appTovanaPrefs);
    CalendarSettings settings = CalendarSettings::windowFallbacks();
    // Text that is not a number becomes 0 here and in the conversions below, so a mistyped
    // transparency gives an opacity of 0. No range is checked at this point.
    settings.windowType = parser.value(typeOption).toInt();
    settings.layoutTag = parser.value(layoutOption).toInt();
    settings.windowLevel = parser.value(levelOption).toInt();
    settings.vertical = parser.isSet(verticalOption) ? 1 : 0;
    settings.opacity = parser.value(transparencyOption).toFloat();
    suite.setValue(CalendarSettings::key, settings.text());
    suite.setValue(u"showAddressBDays"_s, 1);
    // The option has no default value, so without it neither the folder nor the two picture
    // settings exist. The pictures lie inside the temporary home and vanish with it.
    if (parser.isSet(picturesOption)) {
        const QString folder = home.path() + u"/Theme"_s;
        QDir().mkpath(folder);
        monthpictures::write(folder, 1, 12);
        suite.setValue(u"CalBGImagePath"_s, folder);
        suite.setValue(u"CalPictureStyle"_s, parser.value(picturesOption).toInt());
    }
    suite.synchronise();

    const tovana::Bundle bundle = tovana::Bundle::mainBundle();
    tovana::RecordingAddressBook book(people());
    tovana::RecordingDesktopServices desktop;
    // The pointer owns the centre, while the preferences and the calendar's services are both
    // given the same object, so it has to live until both are gone.
    const std::unique_ptr<tovana::DistributedNotificationCenter> notifications =
        tovana::DistributedNotificationCenter::createInProcess();
    tovana::NotificationCenter localNotifications;
    // The demo's preferences reach no hot keys and no theme server.
    tovana::RecordingHotKeyCenter hotKeys;
    tovana::FakeHttpClient http;
    tovana::ColourPanel colourPanel;
    tovana::FontPanel fontPanel;
    // Comes before the calendar's services because they take it as their last member; both share
    // the clock, the settings, the notification centres and the desktop recorder.
    PrefsCalDelegate preferences(PrefsCalServices{clock, suite, *notifications, localNotifications, hotKeys,
                                                  tovana::SoundService::system(), tovana::KeyboardState::system(),
                                                  desktop, http, colourPanel, fontPanel, bundle});
    const MyCalServices services{clock,
                                 *notifications,
                                 localNotifications,
                                 suite,
                                 book,
                                 bundle,
                                 tovana::KeyboardState::system(),
                                 desktop,
                                 tovana::AlertPanel::system(),
                                 tovana::SoundService::system(),
                                 tovana::PrintService::system(),
                                 preferences};
    MyCal calendar(services);
    QWidget* window = calendar.window();
    window->move(40, 40);
    window->show();
    window->activateWindow();
    // Closing the last window ends this loop, and main then returns normally, which lets the
    // temporary home remove itself.
    return app.exec();
}
