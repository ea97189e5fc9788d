// The chimes tab driven as the user drives it: what it writes to the suite
// domain and what it tells the clock.

#include "AlarmsPaneSupport.h"

#include "prefs/PrefsTChimesDelegate.h"
#include "prefs/SoundPopUps.h"

#include "TestSupport.h"

#include "settings/SettingsDomain.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace {

const QString loadTimerOptions = u"com.pelorin.tovana.LoadTimerOptions"_s;

class PrefsChimes : public ::testing::Test, public AlarmsPane {
protected:
    void SetUp() override
    {
        QDir().mkpath(soundsFolder());
        environment.set("TOVANA_SOUNDS_DIR", soundsFolder().toUtf8());
        for (const QString& name : {u"Hour Stroke.ogg"_s, u"Quarter Chime.ogg"_s}) {
            QFile file(soundsFolder() + u'/' + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        sound.acceptOnly({soundFile(u"Hour Stroke"_s), soundFile(u"Quarter Chime"_s)});
    }

    QString soundsFolder() const { return home.root() + u"/sounds"_s; }
    QString soundFile(const QString& name) const { return soundsFolder() + u'/' + name + u".ogg"_s; }
    // The item of popUp that holds the suite's sound of that name.
    static int itemOf(QComboBox* popUp, const QString& path) { return popUp->findData(path); }

    // The objects of the announcements so far, "(none)" for none.
    QStringList announced()
    {
        drain();
        QStringList objects;
        for (const tovana::Notification& n : postsOf(loadTimerOptions))
            objects << n.object.text().value_or(u"(none)"_s);
        return objects;
    }
    QVariant onDisk(const QString& key) const { return suiteFileOnDisk().value(key); }

    tovana::test::ScopedEnvironment environment;
};

TEST_F(PrefsChimes, EachChoiceIsWrittenAndAnnouncedWithTheChimesText)
{
    PrefsTimersWindow& w = window();
    choose(w.ChimeMenuQuarter, itemOf(w.ChimeMenuQuarter, soundFile(u"Quarter Chime"_s)));
    EXPECT_EQ(onDisk(u"ChimeStates"_s), QVariant(u"Chimes: 0 0 1 1 0 0 0"_s));
    EXPECT_EQ(onDisk(u"ChimeQuarterSoundPath"_s), QVariant(soundFile(u"Quarter Chime"_s)));
    EXPECT_EQ(sound.playedPaths(), QStringList{soundFile(u"Quarter Chime"_s)}) << "the choice is previewed";
    EXPECT_EQ(announced(), QStringList{u"Chimes: 0 0 1 1 0 0 0"_s});

    // No sound for the hour: stored as the empty path and announced like any
    // choice; the hour's field stays 1.
    choose(w.ChimeMenuHour, SoundPopUps::noSoundItem);
    EXPECT_EQ(onDisk(u"CustomChimeSoundPath"_s), QVariant(QString()));
    EXPECT_EQ(announced().size(), 2);
    EXPECT_EQ(onDisk(u"ChimeStates"_s), QVariant(u"Chimes: 0 0 1 1 0 0 0"_s));

    choose(w.ChimeMenuQuarter, SoundPopUps::noSoundItem);
    EXPECT_EQ(onDisk(u"ChimeQuarterSoundPath"_s), QVariant(QString()));
    EXPECT_EQ(onDisk(u"ChimeStates"_s), QVariant(u"Chimes: 0 0 1 0 0 0 0"_s));

    choose(w.ChimeMenuHalf, itemOf(w.ChimeMenuHalf, soundFile(u"Quarter Chime"_s)));
    w.ChimeOnlyOnce->button(1)->click();
    w.SpeakHour->click();
    EXPECT_EQ(onDisk(u"ChimeStates"_s), QVariant(u"Chimes: 1 1 1 0 1 0 0"_s));
    EXPECT_EQ(announced().mid(4), (QStringList{u"Chimes: 0 1 1 0 1 0 0"_s, u"(none)"_s, u"Chimes: 1 1 1 0 1 0 0"_s,
                                               u"(none)"_s}));
    // Nothing was left to the default bell.
    for (const QString& key : {u"CustomChimeSoundPath"_s, u"ChimeQuarterSoundPath"_s, u"Chime3QuarterSoundPath"_s})
        EXPECT_TRUE(suiteFileOnDisk().contains(key)) << key.toStdString();
}

TEST_F(PrefsChimes, QuietHoursStartAtATagAndTagZeroMeansNone)
{
    PrefsTimersWindow& w = window();
    EXPECT_FALSE(w.QuietEnd->isEnabled());
    chooseData(w.QuietStart, 2200);
    EXPECT_TRUE(w.QuietEnd->isEnabled());
    chooseData(w.QuietEnd, 730);
    EXPECT_EQ(onDisk(u"QuietStart"_s), QVariant(qlonglong(2200)));
    EXPECT_EQ(onDisk(u"QuietEnd"_s), QVariant(qlonglong(730)));
    chooseData(w.QuietStart, 0);
    EXPECT_FALSE(w.QuietEnd->isEnabled());
    EXPECT_EQ(onDisk(u"QuietStart"_s), QVariant(qlonglong(0)));
    EXPECT_EQ(w.QuietStart->findData(0), 0) << "the no-quiet-hours item comes first";
    EXPECT_EQ(w.QuietEnd->findData(0), 0) << "midnight can end the quiet hours";
}

// The clock plays the suite's own sound for a key that is absent and none
// for an empty one; the pane shows them the same way.
TEST_F(PrefsChimes, SoundsShowAsTheClockWillPlayThem)
{
    suite().setValue(u"ChimeStates"_s, u"Chimes: 0 0 1 1 0 0 0"_s);
    suite().setValue(u"ChimeHalfSoundPath"_s, QString());
    suite().setValue(u"Chime3QuarterSoundPath"_s, u"/gone/Gong.aiff"_s);
    PrefsTimersWindow& w = window();
    EXPECT_EQ(SoundPopUps::selectedPath(w.ChimeMenuHour), soundFile(u"Hour Stroke"_s));
    EXPECT_EQ(w.ChimeMenuHalf->currentIndex(), SoundPopUps::noSoundItem);
    EXPECT_EQ(w.ChimeMenu3Quarter->currentIndex(), SoundPopUps::customFileItem) << "a path no item holds";
    EXPECT_EQ(SoundPopUps::selectedPath(w.ChimeMenu3Quarter), u"/gone/Gong.aiff"_s);

    // Closing any window of the application saves and announces once more.
    QWidget other;
    other.show();
    other.close();
    EXPECT_EQ(announced(), QStringList{u"Chimes: 0 0 1 1 0 1 0"_s});
    EXPECT_EQ(onDisk(u"CustomChimeSoundPath"_s), QVariant(soundFile(u"Hour Stroke"_s)));
}

// Before the chimes were ever set the clock strikes nothing: the pane shows
// no sound rather than the suite's own, so saving does not turn them on.
TEST_F(PrefsChimes, ChimesThatAreOffShowNoSoundUntilOneIsChosen)
{
    PrefsTimersWindow& w = window();
    EXPECT_EQ(w.ChimeMenuHour->currentIndex(), SoundPopUps::noSoundItem);
    EXPECT_EQ(w.ChimeMenuQuarter->currentIndex(), SoundPopUps::noSoundItem);
    QWidget other;
    other.show();
    other.close();
    EXPECT_EQ(announced(), QStringList{u"Chimes: 0 0 1 0 0 0 0"_s});
    EXPECT_EQ(onDisk(u"CustomChimeSoundPath"_s), QVariant(QString()));
}

TEST_F(PrefsChimes, APickedFileIsStoredAndACancelledPickChangesNothing)
{
    suite().setValue(u"ChimeStates"_s, u"Chimes: 0 0 1 0 0 0 0"_s);
    PrefsTimersWindow& w = window();
    choose(w.ChimeMenuHour, SoundPopUps::customFileItem);
    ASSERT_EQ(filePanels.panels().size(), 1);
    EXPECT_EQ(filePanels.panels().first().request.prompt, u"Select Sound (AIFF, MP3, WAV)"_s);
    filePanels.cancel();
    EXPECT_EQ(SoundPopUps::selectedPath(w.ChimeMenuHour), soundFile(u"Hour Stroke"_s));
    EXPECT_TRUE(announced().isEmpty());

    choose(w.ChimeMenuHour, SoundPopUps::customFileItem);
    filePanels.choose(u"/home/me/Gong.wav"_s);
    EXPECT_EQ(onDisk(u"CustomChimeSoundPath"_s), QVariant(u"/home/me/Gong.wav"_s));
    EXPECT_EQ(sound.beeps().size(), 1) << "a file that cannot be played previews as the beep";
    EXPECT_EQ(announced().size(), 1);
}

TEST_F(PrefsChimes, TheVoiceSettingsButtonSaysWhyItIsOff)
{
    EXPECT_FALSE(window().voiceSettingsButton->isEnabled());
    EXPECT_FALSE(window().voiceSettingsButton->toolTip().isEmpty());
}

} // namespace
