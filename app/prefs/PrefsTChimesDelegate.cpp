/*
 * Keeps the chime controls and the stored settings in step, in both directions. Loading unpacks
 * the ChimeStates text, the sound paths and the quiet hours into the controls; saving rebuilds all
 * of them from what the controls show, not from what was stored, so the pop-ups have to be filled
 * and loaded before the first save. A load runs at construction, when the window becomes key and
 * when another program announces a change. The sound pop-ups also share a record of their last
 * settled item, which loading and choosing update and a cancelled file pick reads back.
 */
#include "PrefsTChimesDelegate.h"

#include "AppLog.h"
#include "PrefsTimersWindow.h"
#include "SoundPopUps.h"
#include "SuiteSounds.h"
#include "TovanaNotifications.h"
#include "kelApplHelp.h"

#include "bundle/Bundle.h"
#include "dialogs/FilePanel.h"
#include "notify/DistributedNotificationCenter.h"
#include "notify/Notification.h"
#include "notify/NotificationCenter.h"
#include "notify/WindowCloseNotices.h"
#include "settings/SettingsDomain.h"
#include "settings/SettingsStore.h"
#include "sound/Sound.h"
#include "sound/SoundService.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>

using namespace Qt::StringLiterals;
using tovana::Notification;

namespace {

const QString ChimeStatesKey = u"ChimeStates"_s;
const QString QuietStartKey = u"QuietStart"_s;
const QString QuietEndKey = u"QuietEnd"_s;

} // namespace

PrefsTChimesDelegate::PrefsTChimesDelegate(const Tovana2Services& services, PrefsTimersWindow& window,
                                           QObject* parent)
    : QObject(parent), m_services(services), m_window(window)
{
    // The object of the notice is logged but not compared with m_window, so whatever the controls
    // show at that moment is written, even when another window closes.
    m_services.localNotifications.addObserver(this, tovana::WindowCloseNotices::WindowWillCloseNotification,
                                              [this](const Notification& notification) {
                                                  tovana::debugLine(lcApp(), u"windowWillClose - Chime - prefs %1"_s.arg(
                                                                                 notification.object.isNone() ? u"-"_s : u"window"_s));
                                                  SaveChimerOptions();
                                              });
    // If this registration fails the pane still works: it then picks up outside changes when its
    // window next becomes key.
    if (const tovana::Status observed = m_services.notifications.addObserver(
            this, TovanaLoadTimerOptionsNotification, [this](const Notification&) { LoadChimeOptions(); });
        !observed)
        tovana::logLine(lcApp(), u"The chimes will not follow other programs: %1"_s.arg(observed.error()));

    // The pop-ups are filled before LoadChimeOptions() selects in them. The signals used here
    // (activated, clicked, idClicked) report user actions, not setCurrentIndex() or setChecked()
    // from code, so loading the controls does not trigger a save.
    for (QComboBox* popUp : soundPopUps()) {
        SoundPopUps::fill(popUp, [this](const QString& key) { return localized(key); });
        connect(popUp, &QComboBox::activated, this, [this, popUp] { menuSelected(popUp); });
    }
    connect(m_window.QuietStart, &QComboBox::activated, this, [this] { SetChimeOptions(m_window.QuietStart); });
    connect(m_window.QuietEnd, &QComboBox::activated, this, [this] { SetChimeOptions(m_window.QuietEnd); });
    connect(m_window.ChimeOnlyOnce, &QButtonGroup::idClicked, this, [this] { SetChimeOptions(m_window.ChimeOnlyOnce); });
    connect(m_window.SpeakHour, &QCheckBox::clicked, this, [this] { SetChimeOptions(m_window.SpeakHour); });
    connect(m_window.chimesHelpButton, &QPushButton::clicked, this, &PrefsTChimesDelegate::ShowHelp);
    connect(&m_window, &PrefsTimersWindow::becameKey, this, &PrefsTChimesDelegate::LoadChimeOptions);

    // The desktop has no speech preferences to open in its place.
    m_window.voiceSettingsButton->setEnabled(false);
    m_window.voiceSettingsButton->setToolTip(
        localized(u"This desktop has no voice settings to open here: the hour is spoken with the speech "
                  u"program's own voice."_s));
    // Comes last because it selects among the items filled in above.
    LoadChimeOptions();
}

// The window belongs to the alarms pane and is left alone here; a preview still playing is cut
// off.
PrefsTChimesDelegate::~PrefsTChimesDelegate() { m_preview.stop(); }

tovana::SettingsDomain& PrefsTChimesDelegate::suite() const { return m_services.settings.standard(); }

QString PrefsTChimesDelegate::localized(const QString& key) const { return m_services.bundle.localizedString(key); }

QList<QComboBox*> PrefsTChimesDelegate::soundPopUps() const
{
    // A pop-up added to this list also needs a key in keyOf() and a case in isOn within
    // LoadChimeOptions(), whose final return stands for the three-quarter chime.
    return {m_window.ChimeMenuHour, m_window.ChimeMenuQuarter, m_window.ChimeMenuHalf, m_window.ChimeMenu3Quarter};
}

QString PrefsTChimesDelegate::keyOf(const QComboBox* popUp) const
{
    if (popUp == m_window.ChimeMenuHour)
        return u"CustomChimeSoundPath"_s;
    if (popUp == m_window.ChimeMenuQuarter)
        return u"ChimeQuarterSoundPath"_s;
    if (popUp == m_window.ChimeMenuHalf)
        return u"ChimeHalfSoundPath"_s;
    if (popUp == m_window.ChimeMenu3Quarter)
        return u"Chime3QuarterSoundPath"_s;
    // Not reached for the four pop-ups of soundPopUps(); a pop-up added there without a case above
    // would be stored under an empty key.
    return {};
}

void PrefsTChimesDelegate::selectTag(QComboBox* popUp, qint64 tag)
{
    // findData() gives -1 for a tag that no item carries, and the first item is shown instead. A
    // stored 99 without a matching item therefore shows item 0, and the next save writes that
    // item's data.
    const int index = popUp->findData(int(tag));
    popUp->setCurrentIndex(index >= 0 ? index : 0);
}

void PrefsTChimesDelegate::LoadChimeOptions()
{
    tovana::SettingsDomain& settings = suite();
    // A failed refresh is not fatal: the values already in memory are shown.
    if (const tovana::Status read = settings.refresh(); !read)
        tovana::logLine(lcApp(), u"The chimes are read from memory: %1"_s.arg(read.error()));
    const QString packed = settings.string(ChimeStatesKey).value_or(QString());
    const ChimeSettings chimes = ChimeSettings::parse(packed);
    tovana::debugLine(lcApp(), u"Chimes: %1"_s.arg(packed));
    tovana::debugLine(lcApp(), u"Load Chime: sh=%1 CO=%2, CH=%3 CQH=%4 CQ3H=%5"_s.arg(chimes.bSpeakHour)
                                   .arg(chimes.bChimeOnlyOnce)
                                   .arg(chimes.bChimeHour)
                                   .arg(chimes.bChimeQuarter)
                                   .arg(chimes.bChime3Quarter));

    // Any non-zero mode selects the button with id 1. button() returns null for an id the group
    // lacks, hence the test.
    if (QAbstractButton* strike = m_window.ChimeOnlyOnce->button(chimes.bChimeOnlyOnce != 0 ? 1 : 0))
        strike->setChecked(true);
    m_window.SpeakHour->setChecked(chimes.bSpeakHour != 0);
    // As the clock will play them: a key that is absent is the suite's own
    // sound, but only for a chime that is on; one that is off plays nothing
    // until a sound is chosen for it.
    const auto isOn = [&](const QComboBox* popUp) {
        if (popUp == m_window.ChimeMenuHour)
            return chimes.bChimeHour != 0;
        if (popUp == m_window.ChimeMenuQuarter)
            return chimes.bChimeQuarter != 0;
        if (popUp == m_window.ChimeMenuHalf)
            return chimes.bChimeHalf != 0;
        return chimes.bChime3Quarter != 0;
    };
    for (QComboBox* popUp : soundPopUps()) {
        const QString key = keyOf(popUp);
        // The condition reads as (contains || isOn) ? reader : nothing. With the quarter's key
        // absent and its chime off, nullopt is passed; with the key absent and the chime on, the
        // reader supplies the sound. A key holding the empty path counts as present and goes
        // through the reader too.
        SoundPopUps::select(popUp, settings.contains(key) || isOn(popUp) ? soundPathSetting(settings, key)
                                                                           : std::nullopt);
        // Records the loaded item, so that a file pick cancelled right after loading has something
        // to return to.
        m_shown.insert(popUp, popUp->currentIndex());
    }
    const qint64 quietStart = settings.integer(QuietStartKey).value_or(0);
    selectTag(m_window.QuietStart, quietStart);
    selectTag(m_window.QuietEnd, settings.integer(QuietEndKey).value_or(0));
    // The end of the quiet hours can be chosen only while a start other than 0 is set;
    // SetChimeOptions() applies the same rule when the user changes the start.
    m_window.QuietEnd->setEnabled(quietStart != 0);
}

void PrefsTChimesDelegate::SaveChimerOptions()
{
    tovana::SettingsDomain& settings = suite();
    settings.setValue(QuietStartKey, m_window.QuietStart->currentData().toInt());
    settings.setValue(QuietEndKey, m_window.QuietEnd->currentData().toInt());

    ChimeSettings chimes;
    chimes.bSpeakHour = m_window.SpeakHour->isChecked() ? 1 : 0;
    // checkedId() is -1 while no button is checked; max() turns that into mode 0.
    chimes.bChimeOnlyOnce = std::max(0, m_window.ChimeOnlyOnce->checkedId());
    // The hour chime is stored as on whatever its pop-up shows; its silence lies in the empty path
    // alone. That is why the result of store() is dropped for the hour below, while the other
    // three take their switch from it.
    chimes.bChimeHour = 1;
    // Writes one sound path and returns the switch that goes with it: a quarter pop-up on "No
    // Sound" stores an empty path and gives 0, one with a file gives 1.
    const auto store = [&](QComboBox* popUp) {
        // "No Sound" is kept as the empty path, never as a missing key.
        const QString path = SoundPopUps::selectedPath(popUp);
        settings.setValue(keyOf(popUp), path);
        return path.isEmpty() ? 0 : 1;
    };
    store(m_window.ChimeMenuHour);
    chimes.bChimeQuarter = store(m_window.ChimeMenuQuarter);
    chimes.bChime3Quarter = store(m_window.ChimeMenu3Quarter);
    chimes.bChimeHalf = store(m_window.ChimeMenuHalf);
    const QString text = chimes.text();
    settings.setValue(ChimeStatesKey, text);
    // Synchronised before post(), so that a listener that reads the domain on hearing the
    // announcement can find the new values. A failure is logged and the announcement still goes
    // out.
    if (const tovana::Status saved = settings.synchronise(); !saved)
        tovana::logLine(lcApp(), u"The chimes are written later: %1"_s.arg(saved.error()));
    tovana::debugLine(lcApp(), u"Chime Time: sh=%1 CH=1 CQH=%2 Ch3Q=%3\n%4\n%5"_s.arg(chimes.bSpeakHour)
                                   .arg(chimes.bChimeQuarter)
                                   .arg(chimes.bChime3Quarter)
                                   .arg(SoundPopUps::selectedPath(m_window.ChimeMenuHour),
                                        SoundPopUps::selectedPath(m_window.ChimeMenuQuarter)));
    post(text);
}

void PrefsTChimesDelegate::post(const std::optional<QString>& object)
{
    if (const tovana::Status posted = m_services.notifications.post(TovanaLoadTimerOptionsNotification, object);
        !posted)
        tovana::logLine(lcApp(), u"The clock is not told of the chimes: %1"_s.arg(posted.error()));
}

void PrefsTChimesDelegate::menuSelected(QComboBox* popUp)
{
    // Stopped first, so that the old preview neither overlaps the new one nor plays on behind the
    // file panel.
    m_preview.stop();
    const int index = popUp->currentIndex();
    // The pop-up already shows the custom item, but nothing is stored or noted in m_shown until
    // the panel is answered; GetSoundFile() needs the earlier item for a cancel.
    if (index == SoundPopUps::customFileItem) {
        GetSoundFile(popUp);
        return;
    }
    m_shown.insert(popUp, index);
    // No sound is a choice like any other: stored (as the empty path), saved
    // and announced, so the clock stops playing the old one.
    const QString path = SoundPopUps::selectedPath(popUp);
    suite().setValue(keyOf(popUp), path);
    if (index != SoundPopUps::noSoundItem)
        m_preview.play(path);
    SaveChimerOptions();
}

void PrefsTChimesDelegate::GetSoundFile(QComboBox* popUp)
{
    const QString stored = suite().string(keyOf(popUp)).value_or(QString());
    const tovana::FilePanel::Request request =
        SoundPopUps::soundFileRequest(stored, localized(u"Select Sound (AIFF, MP3, WAV)"_s));
    m_services.filePanels.open(request, &m_window, this, [this, popUp](const tovana::FilePanel::Choice& choice) {
        if (!choice.accepted) {
            // Setting the index from code does not emit activated, so a cancel saves and announces
            // nothing.
            popUp->setCurrentIndex(m_shown.value(popUp, SoundPopUps::noSoundItem));
            return;
        }
        suite().setValue(keyOf(popUp), choice.path);
        // The path has to be on the item before SaveChimerOptions() runs, because that method
        // reads each path back from its pop-up and would otherwise overwrite the choice just
        // stored.
        SoundPopUps::attachToCustomItem(popUp, choice.path);
        popUp->setCurrentIndex(SoundPopUps::customFileItem);
        m_shown.insert(popUp, SoundPopUps::customFileItem);
        m_preview.play(choice.path);
        SaveChimerOptions();
    });
}

void PrefsTChimesDelegate::SetChimeOptions(QObject* sender)
{
    // Disabling the end does not clear it: SaveChimerOptions() still writes its current item, so
    // the end survives switching the quiet hours off and on.
    if (sender == m_window.QuietStart)
        m_window.QuietEnd->setEnabled(m_window.QuietStart->currentData().toInt() != 0);
    SaveChimerOptions();
    post(std::nullopt);
}

void PrefsTChimesDelegate::ShowHelp()
{
    kelApplHelp(m_services.bundle, m_services.desktop, m_services.sound).ShowHelpPage(u"TovanaTabsTimer.html"_s);
}
