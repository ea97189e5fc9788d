/*
 * Carries data between the stopwatch's engine, its window and the stored settings. User actions
 * arrive as window signals and become engine calls; the engine's own signals then bring the
 * digits, the button text and the direction back to the window. The pop-ups hold the values
 * themselves as item data, so settings are matched by data and not by title. The constructor fills
 * the pop-ups, loads the settings and only then listens to the window. Stored values are read once
 * there and written in windowWillClose(), except the font, which changeFont() saves.
 */
#include "StopWatchWinController.h"

#include "StopWatchDisplay.h"
#include "StopWatchLog.h"
#include "StopWatchSettings.h"
#include "StopWatchWindow.h"

#include "ColourString.h"
#include "LoadSounds.h"
#include "TovanaLoadFonts.h"
#include "TovanaNotifications.h"
#include "Tovanatsv.h"
#include "WarnMeLists.h"

#include "bundle/Bundle.h"
#include "notify/DistributedNotificationCenter.h"
#include "panels/ColourWell.h"
#include "panels/FontPanel.h"
#include "settings/SettingsDomain.h"
#include "sound/Sound.h"
#include "sound/SoundService.h"
#include "text/FormatText.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QPushButton>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// These keys are shared with what is already stored: a renamed key leaves the user's earlier
// choice unread.
const QString soundPathKey = u"swSoundPath"_s;
const QString textColourKey = u"swTextColor"_s;
const QString textFontKey = u"swTextFont"_s;
const QString warnMeTimes = u"WarnMeTimes"_s;
constexpr float defaultFontSize = 42.0f;
const QString defaultFontName = u"Chicago"_s;
// The sound chosen until the user picks one: the fifth of the list.
constexpr int defaultSoundIndex = 4;
// Marks the presets' "Customize..." item.
constexpr int customizeRole = Qt::UserRole + 1;

// Finds the first item with this data, or -1, which setCurrentIndex() takes as "nothing chosen".
// The "Customize..." item is passed over, since it stands for no value.
int indexOfData(const QComboBox& popUp, const QVariant& data)
{
    for (int i = 0; i < popUp.count(); ++i)
        if (popUp.itemData(i) == data && !popUp.itemData(i, customizeRole).toBool())
            return i;
    return -1;
}

} // namespace

// The order matters: the engine's signals are connected before loadSettings(), so that what
// loading changes reaches the window, and the pop-ups are filled before it, because it looks its
// values up in them.
StopWatchWinController::StopWatchWinController(const StopWatchServices& services, StopWatchWindow& window,
                                               QObject* parent)
    : QObject(parent), m_services(services), m_window(window), m_engine(services.clock)
{
    connect(&m_engine, &StopWatchEngine::changed, this, &StopWatchWinController::formatTime);
    connect(&m_engine, &StopWatchEngine::runningChanged, this, [this](bool running) {
        m_window.showRunning(running);
        applyWindowLevel();
    });
    connect(&m_engine, &StopWatchEngine::directionChanged, this, [this](StopWatchEngine::Direction direction) {
        const bool down = direction == StopWatchEngine::Direction::Down;
        m_window.showDirection(down);
        // Checking a button from code does not raise idClicked, so this does not come back to the
        // engine through the connection below.
        if (QAbstractButton* cell = m_window.swMode()->button(down ? 1 : 0))
            cell->setChecked(true);
    });
    connect(&m_engine, &StopWatchEngine::countDownFinished, this, &StopWatchWinController::SetSound);

    const tovana::Status observed = m_services.notifications.addObserver(
        this, TovanaStartStopWatchCommand, [this](const tovana::Notification& n) { StopWatchNotify(n); });
    // Without the observer the stopwatch still works by hand; only the announced count-downs are
    // missed, so the failure is logged and construction goes on.
    if (!observed)
        tovana::logLine(lcStopWatch(), u"The stopwatch does not hear the alarms' count-downs: %1"_s.arg(observed.error()));

    TovanaLoadSoundInPopUp(m_window.swSound());
    BuildCustomTimeMenu(*m_window.startingAt());
    loadSettings();

    connect(&m_window, &StopWatchWindow::startStopRequested, this, [this] {
        if (m_engine.isRunning())
            StopClock();
        else
            StartClock();
    });
    connect(&m_window, &StopWatchWindow::resetRequested, this, &StopWatchWinController::ResetClock);
    connect(&m_window, &StopWatchWindow::timeChangeRequested, this, &StopWatchWinController::ChangeTime);
    connect(&m_window, &StopWatchWindow::drawerToggleRequested, this, &StopWatchWinController::ToggleDrawer);
    connect(&m_window, &StopWatchWindow::unsupportedKeyPressed, this, [this] {
        tovana::logLine(lcStopWatch(), u"function key not supported."_s);
        m_services.sound.systemBeep();
    });
    connect(&m_window, &StopWatchWindow::closing, this, &StopWatchWinController::windowWillClose);
    connect(&m_window, &StopWatchWindow::restored, this, &StopWatchWinController::formatTime);
    // QComboBox::activated is raised by the user's choice only. selectPresetOfCountDown() can
    // therefore change the index without setting a new start time.
    connect(m_window.startingAt(), &QComboBox::activated, this, &StopWatchWinController::presetChosen);
    connect(m_window.swResolution(), &QComboBox::activated, this,
            [this](int index) { m_engine.SetResolution(m_window.swResolution()->itemData(index).toInt()); });
    connect(m_window.swMode(), &QButtonGroup::idClicked, this, [this](int id) {
        m_engine.setDirection(id == 1 ? StopWatchEngine::Direction::Down : StopWatchEngine::Direction::Up);
    });
    connect(m_window.windowLayer(), &QComboBox::activated, this, &StopWatchWinController::applyWindowLevel);
    connect(m_window.swSound(), &QComboBox::activated, this, &StopWatchWinController::SetSound);
    connect(m_window.fontButton(), &QPushButton::clicked, this, &StopWatchWinController::SetFont);
    connect(m_window.swTextColor(), &tovana::ColourWell::colourChanged, this,
            [this](const QColor& colour) { m_window.setDigitsColour(colour); });
}

StopWatchWinController::~StopWatchWinController() { applicationWillTerminate(); }

// The packed text is scanned twice: here for the layer, which belongs to the window, and in the
// engine for the rest. With nothing stored the layer is 1, which selects "Normal window".
void StopWatchWinController::loadSettings()
{
    const std::optional<QString> packed = m_services.suite.string(StopWatchSettings::key);
    StopWatchSettings saved;
    if (packed)
        saved.scan(*packed);
    if (const int layer = indexOfData(*m_window.windowLayer(), saved.layer); layer >= 0)
        m_window.windowLayer()->setCurrentIndex(layer);

    const QColor colour = myGetColorFromDefaults(m_services.suite, textColourKey, QColor(Qt::black));
    m_window.swTextColor()->setColour(colour);
    m_window.setDigitsColour(colour);
    if (const std::optional<QFont> font =
            TovanaLoadFonts::TovanaLoadFont(m_services.suite, textFontKey, defaultFontSize, defaultFontName)) {
        swFont = *font;
        m_window.setDigitsFont(*font);
    }

    // Loading resets the clock to its start value.
    m_engine.load(packed);
    m_window.swResolution()->setCurrentIndex(indexOfData(*m_window.swResolution(), m_engine.resolution()));

    QComboBox& sounds = *m_window.swSound();
    const std::optional<QString> soundPath = m_services.suite.string(soundPathKey);
    // A missing, empty or unknown path gives -1 and falls back to index 4. In a list of three
    // sounds 4 < 3 fails, so nothing is chosen and SetSound() only beeps.
    int sound = soundPath && !soundPath->isEmpty() ? indexOfData(sounds, *soundPath) : -1;
    if (sound < 0 && defaultSoundIndex < sounds.count())
        sound = defaultSoundIndex;
    sounds.setCurrentIndex(sound);

    applyWindowLevel();
    selectPresetOfCountDown();
    formatTime();
}

void StopWatchWinController::SetFont()
{
    m_services.fontPanel.setPanelFont(swFont);
    m_services.fontPanel.orderFront(this, [this](const QFont& font) { changeFont(font); });
}

// Saved at once, not at closing, so a choice in the panel is kept even if the window is not closed
// afterwards.
void StopWatchWinController::changeFont(const QFont& font)
{
    swFont = font;
    m_window.setDigitsFont(font);
    TovanaLoadFonts::TovanaSaveFont(m_services.suite, textFontKey, font);
}

void StopWatchWinController::formatTime() { m_window.showTime(m_engine.text()); }

void StopWatchWinController::applyWindowLevel()
{
    const QComboBox& layer = *m_window.windowLayer();
    // The index test is needed: with nothing chosen currentData() is invalid and toInt() gives 0,
    // which would read as floating.
    m_window.setFloating(layer.currentIndex() >= 0 && layer.currentData().toInt() == 0);
}

void StopWatchWinController::StartClock()
{
    m_engine.StartClock();
    applyWindowLevel();
}

void StopWatchWinController::StopClock()
{
    m_engine.StopClock();
    applyWindowLevel();
}

void StopWatchWinController::ResetClock()
{
    m_engine.ResetClock();
    applyWindowLevel();
    selectPresetOfCountDown();
}

// The engine may refuse the change; the beep is then the only sign the user gets.
void StopWatchWinController::ChangeTime(int seconds)
{
    if (!m_engine.ChangeTime(seconds))
        m_services.sound.systemBeep();
}

// The presets are whole seconds, so the fraction is cut off first: 90.5 becomes 90 and selects the
// item holding 90. Without such an item the pop-up shows no choice.
void StopWatchWinController::selectPresetOfCountDown()
{
    QComboBox& presets = *m_window.startingAt();
    presets.setCurrentIndex(indexOfData(presets, int(std::trunc(m_engine.countDown()))));
}

void StopWatchWinController::presetChosen(int index)
{
    QComboBox& presets = *m_window.startingAt();
    if (presets.itemData(index, customizeRole).toBool()) {
        // CustomTimes: the durations are edited in the alarms pane, and the
        // drawer makes way for it.
        emit customTimesRequested();
        ToggleDrawer();
        // The pop-up now shows "Customize..." as its choice; this puts back the preset that is
        // really in force.
        selectPresetOfCountDown();
        return;
    }
    const QVariant seconds = presets.itemData(index);
    // An item without data sets nothing.
    if (seconds.isValid())
        m_engine.SetStartTime(seconds.toInt());
}

// Turns the list's entries into items that carry their seconds as data, which presetChosen() and
// indexOfData() read. "-" becomes a separator, " 300 " is trimmed to 300, and "abc" or "-5" is
// logged and left out; 0 is accepted.
void StopWatchWinController::BuildCustomTimeMenu(QComboBox& popUp)
{
    const QStringList entries =
        loadWarnMeTitles(warnMeTimes, m_services.bundle.pathForResource(warnMeTimes, u"plist"_s));
    popUp.clear();
    for (const QString& entry : entries) {
        if (entry.trimmed() == u"-"_s) {
            popUp.insertSeparator(popUp.count());
            continue;
        }
        bool whole = false;
        const int seconds = entry.trimmed().toInt(&whole);
        if (!whole || seconds < 0) {
            tovana::logLine(lcStopWatch(), u"The warn-me duration \"%1\" is no number of seconds: left out"_s.arg(entry));
            continue;
        }
        const StopWatchDisplay::PresetTitle title = StopWatchDisplay::presetTitle(seconds);
        const QString format = title.translatable ? m_services.bundle.localizedString(title.format) : title.format;
        popUp.addItem(tovana::fillFormat(format, title.numbers), seconds);
    }
    popUp.insertSeparator(popUp.count());
    popUp.addItem(m_services.bundle.localizedString(u"Customize..."_s));
    popUp.setItemData(popUp.count() - 1, true, customizeRole);
    // QComboBox selects the first item added to an empty list; this undoes it, and the caller
    // picks the right preset.
    popUp.setCurrentIndex(-1);
}

// Rebuilding at every opening brings in durations edited since the last time. The build leaves
// nothing chosen, hence the selection after it.
void StopWatchWinController::OpenDrawer()
{
    BuildCustomTimeMenu(*m_window.startingAt());
    selectPresetOfCountDown();
    m_window.setDrawerOpen(true);
}

void StopWatchWinController::ToggleDrawer()
{
    if (m_window.isDrawerOpen()) {
        m_window.setDrawerOpen(false);
        return;
    }
    OpenDrawer();
}

// Serves both the preview of a chosen sound and the alert at the end of a count-down. A sound
// still playing is stopped first, so two do not overlap.
void StopWatchWinController::SetSound()
{
    if (myTestSound) {
        tovana::Sound* playing = myTestSound;
        // Cleared before stop(), so that a finished signal raised by it finds no match in
        // soundFinished().
        myTestSound = nullptr;
        playing->stop();
        playing->deleteLater();
    }
    const QString path = m_window.swSound()->currentData().toString();
    if (path.isEmpty()) {
        m_services.sound.systemBeep();
        return;
    }
    std::unique_ptr<tovana::Sound> sound = tovana::Sound::fromFile(path, m_services.sound);
    if (!sound) {
        m_services.sound.systemBeep();
        return;
    }
    // Ownership passes from the unique_ptr to this object as Qt parent; soundFinished() or the
    // next SetSound() deletes the sound earlier.
    myTestSound = sound.release();
    myTestSound->setParent(this);
    // Connected before play(), so that even a sound which ends at once is cleaned up.
    connect(myTestSound, &tovana::Sound::finished, this,
            [this](tovana::Sound* finished, bool) { soundFinished(finished); });
    myTestSound->play();
}

void StopWatchWinController::soundFinished(tovana::Sound* sound)
{
    // A late signal from a replaced sound must not clear the pointer to the one now playing.
    if (sound != myTestSound)
        return;
    myTestSound = nullptr;
    // The sound is still emitting its signal here, so its deletion waits for the event loop.
    sound->deleteLater();
}

void StopWatchWinController::windowWillClose()
{
    const QComboBox& layer = *m_window.windowLayer();
    m_services.suite.setValue(StopWatchSettings::key,
                              m_engine.settings(layer.currentIndex() >= 0 ? layer.currentData().toInt() : 1).text());
    const QComboBox& sounds = *m_window.swSound();
    // The first item, like an item without a file, leaves the stored path as it was.
    if (sounds.currentIndex() > 0 && !sounds.currentData().toString().isEmpty())
        m_services.suite.setValue(soundPathKey, sounds.currentData().toString());
    m_services.suite.setValue(textColourKey, ColourString::format(m_window.swTextColor()->colour()));
}

// The observer goes first, so that no announcement reaches the engine once it has been stopped.
void StopWatchWinController::applicationWillTerminate()
{
    m_services.notifications.removeObserver(this);
    m_engine.StopClock();
}

void StopWatchWinController::StopWatchNotify(const tovana::Notification& notification)
{
    m_engine.StopWatchNotify(notification.object.text());
}
