// The calendar preferences: what they read and write of the suite settings,
// a theme's settings file, and the window with its two controllers
// offscreen, with the recording hot keys, sound and desktop, the shared
// panels and in-process centres: which notices each change sends, the hot
// key's sheet, and the background pane's choices.

#include "CalendarPrefs.h"
#include "HotKeyCaptureSheet.h"
#include "PrefsCalDelegate.h"
#include "PrefsCalThemesDelegate.h"
#include "PrefsCalWindow.h"
#include "myCalView.h"

#include "Environment.h"
#include "LogCapture.h"
#include "MonthPictures.h"
#include "NotificationRecorder.h"
#include "TestSupport.h"

#include "ColourString.h"
#include "TovanaNotifications.h"
#include "TovanaPrefs.h"
#include "kelPaths.h"

#include "bundle/Bundle.h"
#include "desktop/RecordingDesktopServices.h"
#include "hotkeys/RecordingHotKeyCenter.h"
#include "http/FakeHttpClient.h"
#include "input/FakeKeyboardState.h"
#include "notify/DistributedNotificationCenter.h"
#include "notify/NotificationCenter.h"
#include "panels/ColourPanel.h"
#include "panels/ColourWell.h"
#include "panels/FontPanel.h"
#include "plist/PropertyList.h"
#include "settings/SettingsDomain.h"
#include "sound/RecordingSoundService.h"
#include "time/VirtualClock.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;
using tovana::test::NotificationRecorder;

namespace {

// The home is declared before the suite because members are built in order: the settings domain is
// looked up only after the temporary home is in place. Moved below it, the suite could reach the
// user's own settings.
class CalendarPrefsTest : public ::testing::Test {
protected:
    tovana::test::ScopedXdgHome home;
    tovana::SettingsDomain& suite = tovana::SettingsDomain::named(appTovanaPrefs);
};

// Position decides what a field of the packed text means, not its letter, since W and T both occur
// twice. In the "all set" row the first W is the window level and the second the week numbers,
// while the second T, 0.500, is the opacity. A text that stops early fills what it reaches, so
// S[1] W[2] changes two values and the rest keep their fallbacks. Without the leading "Calendar:"
// the same two fields are ignored altogether.
TEST_F(CalendarPrefsTest, ReadsTheCalendarSettingsWithThePanesFallbacks)
{
    const struct {
        const char* name;
        std::optional<QString> packed;
        int firstWeekday, level, layout, weekNumbers;
        float opacity;
        int horizontalGrid, verticalGrid;
    } cases[] = {
        {"none stored", std::nullopt, 0, 1, 1, 0, 0.95f, 0, 1},
        {"ends after the second field", u"Calendar: S[1] W[2]"_s, 1, 2, 1, 0, 0.95f, 0, 1},
        {"first run", CalendarSettings::firstRunValue, 0, 1, 2, 0, 0.95f, 0, 1},
        {"all set", u"Calendar: S[2] W[0] D[7] M[6] W[1] T[3] V[1] T[0.500] G[1 0] 1 K[0]"_s, 2, 0, 6, 1, 0.5f, 1, 0},
        {"not a calendar text", u"S[1] W[2]"_s, 0, 1, 1, 0, 0.95f, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the key matters as much as setting it: the cases share one domain, and a text
        // left from an earlier one would be read instead of the fallbacks.
        if (c.packed)
            suite.setValue(CalendarSettings::key, *c.packed);
        else
            suite.remove(CalendarSettings::key);
        CalendarPrefs prefs;
        prefs.load(suite);
        EXPECT_EQ(prefs.settings.firstWeekday, c.firstWeekday);
        EXPECT_EQ(prefs.settings.windowLevel, c.level);
        EXPECT_EQ(prefs.settings.layoutTag, c.layout);
        EXPECT_EQ(prefs.settings.weekNumbers, c.weekNumbers);
        // 0.95 has no exact binary form, so the opacity is compared with a float's tolerance.
        EXPECT_FLOAT_EQ(prefs.settings.opacity, c.opacity);
        EXPECT_EQ(prefs.settings.horizontalGrid, c.horizontalGrid);
        EXPECT_EQ(prefs.settings.verticalGrid, c.verticalGrid);
    }
}

TEST_F(CalendarPrefsTest, WritesTheOpacityWithThreeDecimalsAndTheDayFontTwice)
{
    for (const auto& [opacity, written] : {std::pair{0.95f, "T[0.950]"}, std::pair{1.0f, "T[1.000]"}}) {
        SCOPED_TRACE(written);
        CalendarPrefs prefs;
        prefs.load(suite);
        prefs.settings.opacity = opacity;
        prefs.openOnStartup = true;
        prefs.hotKeyEnabled = false;
        prefs.dayFont = QFont(u"DejaVu Serif"_s, 17);
        prefs.save(suite);
        const QString packed = suite.string(CalendarSettings::key).value_or(QString());
        EXPECT_TRUE(packed.contains(QString::fromLatin1(written))) << packed.toStdString();
        EXPECT_TRUE(packed.endsWith(u"] 1 K[0]"_s)) << "open at launch and the hot key from their own values";
        EXPECT_EQ(suite.string(u"CalWeekNoFontName"_s), suite.string(u"CalDayFontName"_s));
        EXPECT_EQ(suite.string(u"CalWeekNoFontTraits"_s), suite.string(u"CalDayFontTraits"_s));
        EXPECT_EQ(suite.string(u"CalDayFontTraits"_s), u"Size: 17.000 Trait:0 Weight:5"_s);
    }
}

// A font needs both its name and its traits, and the font must be installed; a colour needs four
// numbers. An entry that falls short is skipped by itself, and the others still apply.
TEST_F(CalendarPrefsTest, ATheme_sSettingsChangeOnlyWhatTheyNameInFull)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"ThemePrefs.plist"_s);
    ASSERT_TRUE(tovana::PropertyList::writeFile(
                    path, QVariantMap{
                              {u"CalDayFontName"_s, u"DejaVuSerif"_s}, // no traits: skipped
                              {u"CalYearFontName"_s, u"DejaVuSerif"_s},
                              {u"CalYearFontTraits"_s, u"Size: 24.000 Trait:0 Weight:5"_s},
                              {u"CalLabelFontName"_s, u"NoSuchFontAnywhere"_s},
                              {u"CalLabelFontTraits"_s, u"Size: 30.000 Trait:0 Weight:5"_s},
                              {u"CalColorToday"_s, u"[0.0] [1.0] [0.0] [1.0]"_s},
                              {u"CalColorGrid"_s, u"[0.5] [0.5] [0.5]"_s}, // three numbers: skipped
                          })
                    .ok());
    CalendarPrefs prefs;
    prefs.load(suite);
    // A copy from before the theme is the measure for the entries that must not move.
    const CalendarPrefs before = prefs;
    // The result tells whether the file could be read, not whether every entry was used: it is
    // true here although some are skipped.
    EXPECT_TRUE(prefs.applyThemePrefs(path));
    EXPECT_EQ(prefs.dayFont, before.dayFont);
    EXPECT_EQ(prefs.labelFont, before.labelFont) << "a font that is not installed changes nothing";
    EXPECT_EQ(prefs.monthFont.pointSizeF(), 24.0);
    // The file names the font without a space, DejaVuSerif, and it resolves to the installed
    // family DejaVu Serif.
    EXPECT_EQ(prefs.monthFont.family(), u"DejaVu Serif"_s);
    EXPECT_EQ(prefs.colours[CalendarPrefs::Today], QColor::fromRgbF(0, 1, 0, 1));
    EXPECT_EQ(prefs.colours[CalendarPrefs::Grid], before.colours[CalendarPrefs::Grid]);

    QFile damaged(folder.filePath(u"Damaged.plist"_s));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // The text breaks off inside a key, so it cannot be parsed; the call then returns false and
    // leaves the colours as they were.
    damaged.write("<plist><dict><key>");
    damaged.close();
    const CalendarPrefs kept = prefs;
    EXPECT_FALSE(prefs.applyThemePrefs(damaged.fileName()));
    EXPECT_EQ(prefs.colours, kept.colours);
}

// The window with both its controllers.
class PrefsCalWindowTest : public ::testing::Test {
protected:
    // The delegate goes first, while the services, centres and recorders it was built with still
    // exist.
    ~PrefsCalWindowTest() override { delegate.reset(); }

    // Builds the delegate on request and not in the fixture's set-up, so a test can first store
    // settings or create themes for it to find. window() and themes() go through the delegate and
    // may be called only after this.
    PrefsCalDelegate& make()
    {
        delegate = std::make_unique<PrefsCalDelegate>(services);
        settle();
        return *delegate;
    }
    PrefsCalWindow& window() { return delegate->window(); }
    PrefsCalThemesDelegate& themes() { return delegate->themes(); }

    // Handling one event can post another, so a single pass might leave work undone; ten rounds
    // let short chains run out before a test looks at the result.
    void settle()
    {
        for (int round = 0; round < 10; ++round)
            QCoreApplication::processEvents();
    }

    // Picks an entry as a user would. Setting the index in code does not emit activated, which Qt
    // keeps for a user's choice, so the signal is sent by hand.
    void choose(QComboBox* box, int index)
    {
        box->setCurrentIndex(index);
        emit box->activated(index);
        settle();
    }

    // A picture file at path (month 1's picture).
    static bool writePicture(const QString& path)
    {
        QTemporaryDir made;
        // The picture is made as 1.jpg in a temporary folder and copied from there. QFile::copy
        // does not overwrite, so a file already at the path makes this return false.
        return monthpictures::write(made.path(), 1, 1, QSize(64, 48)) && QFile::copy(made.filePath(u"1.jpg"_s), path);
    }

    // A theme in the user's theme folder with pictures of months 1 to count.
    QString makeTheme(const QString& name, int count)
    {
        const QString folder = kelPaths::userThemesFolder() + u'/' + name;
        QDir().mkpath(folder);
        // A count of 0 leaves an empty folder, which the theme list has to pass over. The check is
        // an EXPECT because an ASSERT cannot be used in a function that returns a value.
        if (count > 0) {
            EXPECT_TRUE(monthpictures::write(folder, 1, count, QSize(64, 48)));
        }
        return folder;
    }

    // The home comes first so that the suite and the theme folders below are found inside it.
    tovana::test::ScopedXdgHome home;
    tovana::test::LogCapture log;
    tovana::VirtualClock clock{utc(2024, 3, 1, 9, 0)};
    tovana::SettingsDomain& suite = tovana::SettingsDomain::named(appTovanaPrefs);
    // This centre stays within the process, so notices neither reach nor come from other programs.
    std::unique_ptr<tovana::DistributedNotificationCenter> centre =
        tovana::DistributedNotificationCenter::createInProcess();
    tovana::NotificationCenter local;
    tovana::RecordingHotKeyCenter hotKeys;
    tovana::RecordingSoundService sounds{clock};
    tovana::FakeKeyboardState keyboard;
    tovana::RecordingDesktopServices desktop;
    tovana::FakeHttpClient http;
    tovana::ColourPanel colourPanel;
    tovana::FontPanel fontPanel;
    const tovana::Bundle bundle;
    // Gathers the members above it, and members are built in the order they are declared. Placed
    // higher, it would be given objects that do not exist yet.
    const PrefsCalServices services{clock,    suite,   *centre, local,       hotKeys,   sounds,
                                    keyboard, desktop, http,    colourPanel, fontPanel, bundle};
    // One recorder hears the distributed centre and the other the local one, so a test can tell
    // which way a notice went. Both are listening before the delegate is built; tests clear them
    // to drop what came before the step they check.
    NotificationRecorder posted{*centre};
    NotificationRecorder postedHere{local};
    std::unique_ptr<PrefsCalDelegate> delegate;
};

TEST_F(PrefsCalWindowTest, ShowsTheFallbacksWithoutStoredSettings)
{
    // Only this key is stored and no packed text, so the checked box at the end can come from
    // nowhere else.
    suite.setValue(u"CalOpenOnStartup"_s, true);
    make();
    EXPECT_EQ(window().CalStartDay()->currentText(), u"Sunday"_s);
    EXPECT_EQ(window().CalWinLayer()->currentIndex(), 1);
    // The data is the tag that is stored, not the position in the list.
    EXPECT_EQ(window().CalDoubleClick()->currentData().toInt(), 0);
    EXPECT_EQ(window().CalMonthCnt()->currentData().toInt(), 1);
    EXPECT_FALSE(window().CalShowWeekNum()->isChecked());
    EXPECT_EQ(window().CalWindowType()->currentIndex(), 0);
    EXPECT_FALSE(window().CalVertical()->isChecked());
    // The slider counts thousandths, so an opacity of 0.95 stands at 950.
    EXPECT_EQ(window().CalTransparency()->value(), 950);
    EXPECT_FALSE(window().CalOptions(0)->isChecked());
    EXPECT_TRUE(window().CalOptions(1)->isChecked());
    EXPECT_TRUE(window().CalOptions(3)->isChecked()) << "from CalOpenOnStartup, not the text";
}

// Neither D[42] nor M[7] matches an entry, and the two lists differ in what they do. The layout
// selects its first entry, tagged 1, while the double-click action shows no selection at all.
// Saving then writes M[1] and D[0], so the unknown numbers are gone from the settings.
TEST_F(PrefsCalWindowTest, AnUnknownLayoutShowsTheFirstAndIsSavedAsIt)
{
    suite.setValue(CalendarSettings::key, u"Calendar: S[0] W[1] D[42] M[7] W[0] T[0] V[0] T[0.950] G[0 1] 0 K[0]"_s);
    make();
    EXPECT_EQ(window().CalMonthCnt()->currentIndex(), 0);
    EXPECT_EQ(window().CalDoubleClick()->currentIndex(), -1) << "no action tagged 42";
    delegate->SaveCalOptions();
    EXPECT_EQ(suite.string(CalendarSettings::key),
              u"Calendar: S[0] W[1] D[0] M[1] W[0] T[0] V[0] T[0.950] G[0 1] 0 K[0]"_s);
}

// Each kind of change has its own audience. The window type sends only the distributed open
// command; level, week numbers and opacity send an update both ways; a colour, a font and closing
// the window tell the local centre alone.
TEST_F(PrefsCalWindowTest, TellsEachChangeAsTheCalendarTakesIt)
{
    make();
    const struct {
        const char* name;
        std::function<void()> change;
        QStringList distributed;
        QStringList here;
    } cases[] = {
        {"the window type rebuilds the calendar", [&] { choose(window().CalWindowType(), 2); },
         {TovanaCalOpenCommand}, {}},
        {"the window level", [&] { choose(window().CalWinLayer(), 2); },
         {TovanaUpdateNotification}, {TovanaUpdateCalNotification}},
        {"week numbers", [&] { window().CalShowWeekNum()->click(); settle(); },
         {TovanaUpdateNotification}, {TovanaUpdateCalNotification}},
        {"the opacity, a step down by key", [&] { window().CalTransparency()->triggerAction(QAbstractSlider::SliderPageStepSub); settle(); },
         {TovanaUpdateNotification}, {TovanaUpdateCalNotification}},
        {"a colour", [&] { window().colourWell(CalendarPrefs::Today)->click(); colourPanel.pick(Qt::green); settle(); },
         {}, {TovanaUpdateCalNotification}},
        {"a font", [&] { window().fontButton(CalendarPrefs::DayNumbers)->click(); fontPanel.choose(QFont(u"DejaVu Serif"_s, 15)); settle(); },
         {}, {TovanaUpdateCalNotification}},
        {"closing the window", [&] { window().close(); settle(); }, {}, {TovanaUpdateCalNotification}},
    };
    // The cases run on one window and their changes add up, so their order counts and the packed
    // text checked after the loop carries them together.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        posted.clear();
        postedHere.clear();
        c.change();
        // Whole lists are compared, so an extra or repeated notice fails the case as surely as a
        // missing one.
        EXPECT_EQ(posted.names(), c.distributed);
        EXPECT_EQ(postedHere.names(), c.here);
    }
    // The level gives W[2], the week numbers W[1] and the window type T[2]. One page step takes
    // the slider from 950 to 940, which is written as T[0.940].
    const QString packed = suite.string(CalendarSettings::key).value_or(QString());
    EXPECT_EQ(packed, u"Calendar: S[0] W[2] D[0] M[1] W[1] T[2] V[0] T[0.940] G[0 1] 0 K[0]"_s)
        << "the opacity as the slider stands after its step";
    EXPECT_EQ(suite.string(u"CalColorToday"_s), ColourString::format(Qt::green));
    EXPECT_EQ(suite.string(u"CalDayFontTraits"_s), u"Size: 15.000 Trait:0 Weight:5"_s);
    EXPECT_EQ(window().fontSample(CalendarPrefs::DayNumbers)->text(), u"15 - DejaVu Serif"_s);
}

// Ticking the box opens a sheet, and how it ends decides the box, the key shown and what is
// stored. Code 8 shows as c and code 40 as k. The bit 0x200, shared by 0xB00 and 0x1200, is Shift,
// the one modifier both texts name.
TEST_F(PrefsCalWindowTest, ThreeWaysTheHotKeySheetEnds)
{
    suite.setValue(u"hotKeyCodeCal"_s, 8);
    suite.setValue(u"hotKeyModifiersCal"_s, 0xB00);
    suite.setValue(u"CalHotKeyEnabled"_s, false);
    make();
    const QString before = window().CalHotKey()->text();
    EXPECT_EQ(before, u"Super+Shift+Alt+c"_s);

    enum class End { Cancel, Clear, NewKey };
    const struct {
        const char* name;
        End end;
        bool enabled;
        QString shown;
        qint64 code, modifiers;
    } cases[] = {
        {"cancelled: the old key, off", End::Cancel, false, before, 8, 0xB00},
        {"Ctrl-Shift-K taken", End::NewKey, true, u"Control+Shift+k"_s, 40, 0x1200},
        {"cleared: no key, off", End::Clear, false, QString(), -1, -1},
    };
    // Each case must start with the hot key off, so that the click switches it on and opens the
    // sheet. Cancelling leaves it off, and the case that takes a key switches it off again at its
    // end.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        posted.clear();
        window().CalHotKeyEnabled()->click();
        HotKeyCaptureSheet* sheet = delegate->captureSheet();
        ASSERT_NE(sheet, nullptr);
        EXPECT_TRUE(posted.names().isEmpty()) << "nothing is told while the sheet is up";
        if (c.end == End::Cancel) {
            // Cancelling unticks the box but keeps code 8 and modifiers 0xB00 in the settings, and
            // the hot key notice is still sent once.
            sheet->reject();
        } else {
            // The key press is handed straight to the sheet, which needs no keyboard focus this
            // way. The Clear button is found by its text.
            if (c.end == End::NewKey)
                sheet->take(QKeyEvent(QEvent::KeyPress, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier, u"K"_s));
            else
                for (QPushButton* button : sheet->findChildren<QPushButton*>())
                    if (button->text() == u"Clear"_s)
                        button->click();
            // Accepting with a cleared key stores -1 for both code and modifiers and leaves the
            // box off.
            sheet->accept();
        }
        settle();
        EXPECT_EQ(window().CalHotKeyEnabled()->isChecked(), c.enabled);
        EXPECT_EQ(suite.boolean(u"CalHotKeyEnabled"_s), c.enabled);
        EXPECT_EQ(window().CalHotKey()->text(), c.shown);
        EXPECT_EQ(suite.integer(u"hotKeyCodeCal"_s), c.code);
        EXPECT_EQ(suite.integer(u"hotKeyModifiersCal"_s), c.modifiers);
        EXPECT_EQ(posted.names(), QStringList{TovanaHotKeyCommand});
        if (c.enabled) {
            // Switching it off removes the key at once and tells nobody.
            hotKeys.registerHotKey(u"TovanaHotKeyCal"_s, {40, 0x1200}, nullptr, [] {});
            posted.clear();
            window().CalHotKeyEnabled()->click();
            settle();
            // The key was registered under the name TovanaHotKeyCal, and the delegate has to use
            // the same name to remove it.
            EXPECT_FALSE(hotKeys.isRegistered(u"TovanaHotKeyCal"_s));
            EXPECT_EQ(suite.boolean(u"CalHotKeyEnabled"_s), false);
            EXPECT_TRUE(posted.names().isEmpty());
        }
    }
}

TEST_F(PrefsCalWindowTest, ATheme_sSettingsFileIsAppliedAndSavedWithoutANotice)
{
    make();
    const QString folder = makeTheme(u"Spring"_s, 12);
    ASSERT_TRUE(tovana::PropertyList::writeFile(folder + u"/ThemePrefs.plist"_s,
                                                QVariantMap{{u"CalColorDay"_s, u"[1.0] [0.0] [1.0] [1.0]"_s},
                                                            {u"CalDayFontName"_s, u"DejaVuSerif"_s}})
                    .ok());
    // Taken once the delegate is up, so it is the font in use before the drop.
    const QFont dayFont = delegate->prefs().dayFont;
    postedHere.clear();
    posted.clear();
    // The drop alone must read the theme's settings, store the colour and update its well; no save
    // is asked for here.
    window().pathDropped(folder);
    settle();
    EXPECT_EQ(suite.string(u"CalColorDay"_s), ColourString::format(QColor::fromRgbF(1, 0, 1, 1)));
    EXPECT_EQ(window().colourWell(CalendarPrefs::Day)->colour(), QColor::fromRgbF(1, 0, 1, 1));
    EXPECT_EQ(delegate->prefs().dayFont, dayFont) << "a name without traits changes nothing";
    EXPECT_TRUE(posted.names().isEmpty());
    EXPECT_EQ(postedHere.names(), QStringList{TovanaUpdateCalChangeImageNotification})
        << "a drop tells the new background, and the theme's settings nothing of their own";
}

TEST_F(PrefsCalWindowTest, DroppingATheme_sFolderShowsItsPreviewAndRemembersIt)
{
    make();
    const QString folder = makeTheme(u"Winter"_s, 12);
    postedHere.clear();
    window().pathDropped(folder);
    settle();
    EXPECT_EQ(suite.string(myCalView::backgroundPathKey), folder);
    EXPECT_FALSE(window().CalBGImage()->pixmap().isNull());
    EXPECT_EQ(window().CalImageDetails()->text(), folder);
    ASSERT_EQ(postedHere.count(), 1);
    // The notice names no object: a listener finds the new folder in the settings, where it is
    // stored under backgroundPathKey.
    EXPECT_EQ(postedHere.notifications().at(0).object.text(), std::nullopt);
    // Installed already, the theme's item is the one chosen: no second item.
    const QList<QAction*> items = window().backgroundMenu()->actions();
    // Counts the entries that carry this folder; two would mean the drop added the theme again
    // beside its installed item.
    qsizetype carrying = 0;
    for (const QAction* item : items)
        carrying += item->data().toString() == folder ? 1 : 0;
    EXPECT_EQ(carrying, 1);
    EXPECT_EQ(themes().selectedItem()->data().toString(), folder);
    // If the marker were absent, value(0) would give a null pointer and indexOf -1, so the
    // comparison would fail without a crash.
    EXPECT_LT(items.indexOf(themes().selectedItem()), items.indexOf(themes().itemsTagged(-1).value(0)))
        << "themes come before the theme marker";
}

TEST_F(PrefsCalWindowTest, ChoosingPicturesAddsOneRecentItemEach)
{
    QTemporaryDir pictures;
    const QString picture = pictures.filePath(u"Lake.jpg"_s);
    ASSERT_TRUE(writePicture(picture));
    make();
    window().pathDropped(picture);
    // The same picture dropped again must find its item from the first drop, not add another.
    window().pathDropped(picture);
    settle();
    ASSERT_EQ(themes().itemsTagged(PrefsCalThemesDelegate::RecentTag).size(), 1);
    QAction* recent = themes().itemsTagged(PrefsCalThemesDelegate::RecentTag).at(0);
    EXPECT_EQ(recent->text(), u"Lake.jpg"_s);
    const QList<QAction*> items = window().backgroundMenu()->actions();
    // Together with the next check this places recent pictures between the theme marker and the
    // picture marker.
    EXPECT_LT(items.indexOf(recent), items.indexOf(themes().itemsTagged(PrefsCalThemesDelegate::PictureMarkerTag).value(0)));
    EXPECT_GT(items.indexOf(recent), items.indexOf(themes().itemsTagged(PrefsCalThemesDelegate::ThemeMarkerTag).value(0)));

    // With Option held an existing item is only revealed.
    keyboard.set(Qt::AltModifier);
    // The stored path is emptied first; had choosing the item stored it, the check below would
    // find the picture's path.
    suite.setValue(myCalView::backgroundPathKey, QString());
    postedHere.clear();
    themes().SetBGImage(recent);
    // The one request to the desktop is the reveal; the setting stays empty and no notice goes
    // out.
    EXPECT_EQ(desktop.requests().size(), 1);
    EXPECT_EQ(suite.string(myCalView::backgroundPathKey), QString());
    EXPECT_TRUE(postedHere.names().isEmpty());
    // Option is released so that the next choice goes the usual way and not to the reveal.
    keyboard.set(Qt::NoModifier);

    // A deleted one beeps, and is stored all the same.
    ASSERT_TRUE(QFile::remove(picture));
    themes().SetBGImage(recent);
    EXPECT_EQ(sounds.beeps().size(), 1);
    EXPECT_EQ(suite.string(myCalView::backgroundPathKey), picture);
    // For a missing file the general update is sent, not the notice of a changed image.
    EXPECT_EQ(postedHere.names(), QStringList{TovanaUpdateCalNotification});

    postedHere.clear();
    // Clearing stores an empty path and sends two notices, the changed image first and the general
    // update after it.
    window().clearButton()->click();
    EXPECT_EQ(suite.string(myCalView::backgroundPathKey), QString());
    EXPECT_EQ(postedHere.names(),
              (QStringList{TovanaUpdateCalChangeImageNotification, TovanaUpdateCalNotification}));
}

// Files are laid out before the delegate is made, so its menus can list them. Pictures in a
// subfolder appear in the same flat list as those at the top, and .DS_Store is left out.
TEST_F(PrefsCalWindowTest, ListsTheSuite_sPicturesAndTheInstalledThemes)
{
    const QString pictures = kelPaths::machineSupportPath() + u"/Pictures"_s;
    QDir().mkpath(pictures + u"/Sea"_s);
    ASSERT_TRUE(writePicture(pictures + u"/Dunes.jpg"_s));
    ASSERT_TRUE(writePicture(pictures + u"/Sea/Waves.jpg"_s));
    QFile store(pictures + u"/.DS_Store"_s);
    ASSERT_TRUE(store.open(QIODevice::WriteOnly));
    store.close();
    // Eleven pictures are one short of a year: the theme counts as installed, yet is offered for
    // download again below.
    makeTheme(u"Eleven"_s, 11);
    makeTheme(u"Empty"_s, 0);
    make();

    QStringList titles;
    for (const QAction* item : themes().picturesMenu()->actions())
        titles << item->text();
    // Sorted so that the check does not depend on the order in which the folders were read.
    titles.sort();
    EXPECT_EQ(titles, (QStringList{u"Dunes.jpg"_s, u"Waves.jpg"_s}));

    QStringList themesListed;
    for (const QAction* item : themes().itemsTagged(PrefsCalThemesDelegate::InstalledThemeTag))
        themesListed << item->text();
    EXPECT_EQ(themesListed, QStringList{u"Eleven"_s}) << "a theme folder without pictures is no theme";

    EXPECT_TRUE(http.asked().isEmpty()) << "the theme list is asked for once the window shows";
    delegate->showPanel();
    // Showing the panel a second time must not ask again, so one request is expected after both
    // calls.
    delegate->showPanel();
    settle();
    EXPECT_EQ(http.asked().size(), 1);
    // The list is handed over directly, without an answer from the HTTP client. Eleven is already
    // there but lacks a month, so it is marked "Incomplete:", while Fresh appears plainly and
    // comes first although it was given second.
    themes().ProcessDownloadList(QList<DownloadableTheme>{{u"Eleven"_s, u"Almost all"_s}, {u"Fresh"_s, u"New"_s}});
    QStringList offered;
    for (const QAction* item : themes().downloadMenu()->actions())
        offered << item->text();
    EXPECT_EQ(offered, (QStringList{u"Fresh - New"_s, u"Incomplete: Eleven - Almost all"_s}));
    const QList<QAction*> items = window().backgroundMenu()->actions();
    // The download submenu has to follow the picture marker directly, hence the exact position and
    // not just a later one.
    EXPECT_EQ(items.indexOf(themes().downloadMenu()->menuAction()),
              items.indexOf(themes().itemsTagged(PrefsCalThemesDelegate::PictureMarkerTag).value(0)) + 1);
}

} // namespace
