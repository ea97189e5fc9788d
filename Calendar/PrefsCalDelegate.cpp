/*
 * Runs the calendar's preferences panel. Settings travel from the suite domain into m_prefs and
 * from there into the controls; a change travels back the same way and is written before anyone is
 * told of it. Option controls are read together at each save, whereas colours, fonts and the
 * captured hot key go into m_prefs as they are picked. Listeners hear of a saved change through
 * local or distributed notifications, posted by way of tell. The hot key has its own path: the old
 * one is unregistered, a sheet captures the new one, and the result is stored and announced at
 * once.
 */
#include "PrefsCalDelegate.h"

#include "CalendarLog.h"
#include "HotKeyCaptureSheet.h"
#include "PrefsCalThemesDelegate.h"
#include "PrefsCalWindow.h"

#include "SuiteSettings.h"
#include "TovanaNotifications.h"
#include "kelApplHelp.h"

#include "notify/DistributedNotificationCenter.h"
#include "notify/NotificationCenter.h"
#include "panels/ColourPanel.h"
#include "panels/ColourWell.h"
#include "panels/FontPanel.h"
#include "settings/SettingsDomain.h"
#include "text/PackedText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QString calendarHotKeyName = u"TovanaHotKeyCal"_s;
const QString hotKeyEnabledKey = u"CalHotKeyEnabled"_s;

// Gives -1 for a tag the box does not have. chooseIndex turns that into the first item, while the
// double-click box takes it as no selection.
int indexOfTag(const QComboBox& box, int tag)
{
    return box.findData(tag);
}

// An index the pop-up does not have becomes the first item.
void chooseIndex(QComboBox& box, int index)
{
    box.setCurrentIndex(index >= 0 && index < box.count() ? index : 0);
}

} // namespace

// Connects the window, fills it from the settings, and creates the themes delegate last, because
// that one is handed both the window and this object.
PrefsCalDelegate::PrefsCalDelegate(const PrefsCalServices& services, QObject* parent)
    : QObject(parent), m_services(services), m_window(std::make_unique<PrefsCalWindow>(services.colourPanel))
{
    PrefsCalWindow& w = *m_window;
    connect(&w, &PrefsCalWindow::optionChanged, this, &PrefsCalDelegate::SetCalOption);
    connect(&w, &PrefsCalWindow::hotKeyToggled, this, &PrefsCalDelegate::chooseHotKeyCal);
    connect(&w, &PrefsCalWindow::fontButtonPressed, this, &PrefsCalDelegate::SetFont);
    connect(&w, &PrefsCalWindow::closing, this, &PrefsCalDelegate::SaveCalOptionsAndUpdateCal);
    // Coming back to the panel reloads the settings, since they may have changed elsewhere
    // meanwhile. The hot key is left out of this load.
    connect(&w, &PrefsCalWindow::becameKey, this, [this] { LoadCalOptions(false); });
    connect(w.helpButton(), &QPushButton::clicked, this, [this] {
        kelApplHelp(m_services.bundle, m_services.desktop, m_services.sound).ShowHelpPage(u"TovanaTabsCal.html"_s);
    });
    // A single handler serves the colour wells; the colour is captured by value because entry is
    // gone once the loop moves on.
    for (const CalendarPrefs::ColourKey& entry : CalendarPrefs::colourKeys()) {
        connect(w.colourWell(entry.colour), &tovana::ColourWell::colourChanged, this,
                [this, colour = entry.colour](const QColor& picked) { SetColor(colour, picked); });
    }
    LoadCalOptions(true);
    m_themes = new PrefsCalThemesDelegate(services, w, *this, this);
}

PrefsCalDelegate::~PrefsCalDelegate()
{
    // The background pane goes first: it still reaches the window.
    delete m_themes;
    // The font panel comes from the services and is not part of this window, so it has to be
    // closed separately.
    m_services.fontPanel.orderOut();
}

// Reads the theme list again at each opening. Showing alone would not bring forward a panel that
// is already open behind other windows, hence raise and activateWindow.
void PrefsCalDelegate::showPanel()
{
    m_themes->loadThemeList();
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

// Synchronises first, so that the load sees the domain's current values. The controls are then
// overwritten from m_prefs, so a control change that was not saved is lost here.
void PrefsCalDelegate::LoadCalOptions(bool withHotKey)
{
    m_services.suite.synchronise();
    m_prefs.load(m_services.suite, withHotKey);
    showPrefs();
    tovana::debugLine(lcCalendar(), u"load cal prefs %1 : %2"_s.arg(withHotKey ? 0 : -1).arg(m_prefs.settings.text()), 1);
}

// Copies m_prefs into the controls; readControls is the way back. An option added here needs its
// line there too, or the user's change to it will not be saved.
void PrefsCalDelegate::showPrefs()
{
    PrefsCalWindow& w = *m_window;
    for (const CalendarPrefs::ColourKey& entry : CalendarPrefs::colourKeys())
        w.colourWell(entry.colour)->setColour(m_prefs.colours[entry.colour]);
    const CalendarSettings& s = m_prefs.settings;
    w.CalOptions(3)->setChecked(m_prefs.openOnStartup);
    w.CalOptions(0)->setChecked(s.horizontalGrid != 0);
    w.CalOptions(1)->setChecked(s.verticalGrid != 0);
    // The layout is stored as a tag and looked up in the items' data, while week start, window
    // layer and window type are stored as plain item indexes.
    chooseIndex(*w.CalMonthCnt(), indexOfTag(*w.CalMonthCnt(), s.layoutTag));
    chooseIndex(*w.CalStartDay(), s.firstWeekday);
    chooseIndex(*w.CalWinLayer(), s.windowLevel);
    chooseIndex(*w.CalWindowType(), s.windowType);
    // No item for the action: none is chosen, which saves as action 0.
    w.CalDoubleClick()->setCurrentIndex(indexOfTag(*w.CalDoubleClick(), s.doubleClickAction));
    w.CalShowWeekNum()->setChecked(s.weekNumbers != 0);
    w.CalVertical()->setChecked(s.vertical != 0);
    // The slider counts thousandths. Rounding matters because a float can lie just below its
    // decimal value: 0.29 is held as 0.28999999, which truncation would turn into 289 instead of
    // 290.
    w.CalTransparency()->setValue(int(std::lround(double(s.opacity) * 1000.0)));
    showHotKey();
    updateFontTabs();
}

void PrefsCalDelegate::showHotKey()
{
    m_window->CalHotKeyEnabled()->setChecked(m_prefs.hotKeyEnabled);
    m_window->CalHotKey()->setText(
        HotKeyCaptureSheet::displayText({m_prefs.hotKeyCode, m_prefs.hotKeyModifiers}));
}

// Shows each font in its own sample label, then colours the three samples that have a matching
// colour: day numbers, month title and weekday header.
void PrefsCalDelegate::updateFontTabs()
{
    for (const CalendarPrefs::FontKey& entry : CalendarPrefs::fontKeys()) {
        QLabel* sample = m_window->fontSample(entry.font);
        const QFont& font = m_prefs.font(entry.font);
        sample->setFont(font);
        sample->setText(tovana::formatPacked("%s %2.0f", qUtf8Printable(font.family()), font.pointSizeF()));
    }
    // Changes the text colour in a copy of the label's palette, so its other colours stay as they
    // were.
    auto colourOf = [this](QLabel* sample, const QColor& colour) {
        QPalette palette = sample->palette();
        palette.setColor(QPalette::WindowText, colour);
        sample->setPalette(palette);
    };
    colourOf(m_window->fontSample(CalendarPrefs::DayNumbers), m_prefs.colours[CalendarPrefs::Day]);
    colourOf(m_window->fontSample(CalendarPrefs::MonthTitle), m_prefs.colours[CalendarPrefs::Month]);
    colourOf(m_window->fontSample(CalendarPrefs::DayOfWeekHeader), m_prefs.colours[CalendarPrefs::DayOfWeek]);
}

// Collects the options from the controls into m_prefs. Colours and fonts are absent because
// SetColor and changeFont store them directly.
void PrefsCalDelegate::readControls()
{
    const PrefsCalWindow& w = *m_window;
    CalendarSettings& s = m_prefs.settings;
    // A box with nothing selected reports index -1, which is stored as 0.
    s.firstWeekday = std::max(0, w.CalStartDay()->currentIndex());
    s.windowLevel = std::max(0, w.CalWinLayer()->currentIndex());
    s.doubleClickAction = w.CalDoubleClick()->currentIndex() >= 0 ? w.CalDoubleClick()->currentData().toInt() : 0;
    s.layoutTag = w.CalMonthCnt()->currentData().toInt();
    s.weekNumbers = w.CalShowWeekNum()->isChecked() ? 1 : 0;
    s.windowType = std::max(0, w.CalWindowType()->currentIndex());
    s.vertical = w.CalVertical()->isChecked() ? 1 : 0;
    // The reverse of the rounding in showPrefs: slider value 850 becomes 0.85.
    s.opacity = float(w.CalTransparency()->value()) / 1000.0f;
    s.horizontalGrid = w.CalOptions(0)->isChecked() ? 1 : 0;
    s.verticalGrid = w.CalOptions(1)->isChecked() ? 1 : 0;
    m_prefs.openOnStartup = w.CalOptions(3)->isChecked();
    m_prefs.hotKeyEnabled = w.CalHotKeyEnabled()->isChecked();
}

// The controls are read before saving, so whatever they show is what gets written. A failed
// synchronise is only logged; the callers that announce the change do so through tell, which waits
// for the write.
void PrefsCalDelegate::SaveCalOptions()
{
    readControls();
    m_prefs.save(m_services.suite);
    if (const tovana::Status synchronised = m_services.suite.synchronise(); !synchronised)
        tovana::debugLine(lcCalendar(), u"The calendar settings wait to be written: %1"_s.arg(synchronised.error()), 1);
    tovana::debugLine(lcCalendar(), u"SaveCalOptions %1 : %2"_s.arg(0).arg(m_prefs.settings.text()), 1);
}

void PrefsCalDelegate::tell(std::function<void()> post)
{
    // What is told has been written: another process held the file, and the
    // changes wait, at most a little while.
    SuiteSettings::synchroniseThen(m_services.suite, m_services.clock, this, std::move(post));
}

void PrefsCalDelegate::SaveCalOptionsAndUpdateCal()
{
    SaveCalOptions();
    tell([this] { m_services.localNotifications.post(TovanaUpdateCalNotification); });
}

// Saves all options whichever control changed; the control only decides what is announced.
void PrefsCalDelegate::SetCalOption(QObject* control)
{
    SaveCalOptions();
    // A new window type is announced with the open command alone, and the return skips the two
    // update notices.
    if (control == m_window->CalWindowType()) {
        tell([this] { m_services.notifications.post(TovanaCalOpenCommand); });
        return;
    }
    tell([this] {
        m_services.notifications.post(TovanaUpdateNotification);
        m_services.localNotifications.post(TovanaUpdateCalNotification);
    });
}

// Unregisters the current key in both cases, so it cannot fire during the capture. Switching off
// is stored at once; switching on opens the capture sheet, and chooseHotKeyDidEnd stores the
// outcome.
void PrefsCalDelegate::chooseHotKeyCal(bool on)
{
    m_services.hotKeys.unregisterHotKey(calendarHotKeyName);
    if (!on) {
        m_prefs.hotKeyEnabled = false;
        m_services.suite.setValue(hotKeyEnabledKey, false);
        return;
    }
    // The copy has to be taken before the next line clears the combination; a cancelled capture
    // restores from it.
    mComboCopy = {m_prefs.hotKeyCode, m_prefs.hotKeyModifiers};
    m_prefs.hotKeyCode = m_prefs.hotKeyModifiers = CalendarPrefs::noKey;
    delete m_capture;
    m_capture = new HotKeyCaptureSheet(mComboCopy, m_window.get());
    connect(m_capture, &QDialog::finished, this, [this](int result) {
        // The handler runs inside the sheet's own signal, so the sheet is released with
        // deleteLater and not deleted directly. It therefore still exists when its combination is
        // read below.
        HotKeyCaptureSheet* sheet = m_capture;
        m_capture = nullptr;
        sheet->deleteLater();
        chooseHotKeyDidEnd(result == QDialog::Accepted ? std::optional(sheet->combination()) : std::nullopt);
    });
    // Returns at once; the result arrives through the finished signal.
    m_capture->open();
}

// Without a combination the capture was cancelled: the former keys come back but stay switched
// off. An accepted empty combination is stored and also leaves the hot key off.
void PrefsCalDelegate::chooseHotKeyDidEnd(const std::optional<tovana::KeyCombination>& combination)
{
    if (!combination) {
        m_prefs.hotKeyCode = mComboCopy.keyCode;
        m_prefs.hotKeyModifiers = mComboCopy.modifiers;
        m_prefs.hotKeyEnabled = false;
    } else {
        m_prefs.hotKeyCode = combination->keyCode;
        m_prefs.hotKeyModifiers = combination->modifiers;
        m_prefs.hotKeyEnabled =
            !combination->isNoKey();
        // The value is narrowed to a signed 16-bit number before it is stored, so 65535 is written
        // as -1.
        m_services.suite.setValue(u"hotKeyCodeCal"_s, qint64(qint16(combination->keyCode)));
        m_services.suite.setValue(u"hotKeyModifiersCal"_s, qint64(qint16(combination->modifiers)));
    }
    m_services.suite.setValue(hotKeyEnabledKey, m_prefs.hotKeyEnabled);
    showHotKey();
    tovana::debugLine(lcCalendar(), u"CalHotKey: %1 - %2 %3 %4"_s.arg(m_prefs.hotKeyEnabled ? 1 : 0)
                                        .arg(m_prefs.hotKeyCode)
                                        .arg(m_prefs.hotKeyModifiers)
                                        .arg(m_window->CalHotKey()->text()), 1);
    // The shell reads the hot key in this process: nothing to synchronise first.
    m_services.notifications.post(TovanaHotKeyCommand);
}

void PrefsCalDelegate::SetFont(int tag)
{
    // Remembered before the check and read again by changeFont, so a font picked later goes to the
    // button pressed last. Changefont repeats the check for that reason.
    m_fontTag = tag;
    if (!CalendarPrefs::isFontTag(tag)) {
        if (tag != 8)
            tovana::logLine(lcCalendar(), u"default unknown font %1"_s.arg(tag));
        return;
    }
    const QFont& font = m_prefs.font(CalendarPrefs::Font(tag));
    tovana::debugLine(lcCalendar(), u"SetFont %1, tab=%2"_s.arg(font.family()).arg(tag), 2);
    m_services.fontPanel.setPanelFont(font);
    m_services.fontPanel.orderFront(this, [this](const QFont& chosen) { changeFont(chosen); });
}

// Stores the font and updates its sample before saving. With a tag that is no font tag, the sample
// and fonts stay unchanged, but the options are still saved and announced.
void PrefsCalDelegate::changeFont(const QFont& font)
{
    if (CalendarPrefs::isFontTag(m_fontTag)) {
        const auto which = CalendarPrefs::Font(m_fontTag);
        m_prefs.font(which) = font;
        QLabel* sample = m_window->fontSample(m_fontTag);
        sample->setFont(font);
        sample->setText(tovana::formatPacked("%2.0f - %s", font.pointSizeF(), qUtf8Printable(font.family())));
    }
    SaveCalOptionsAndUpdateCal();
}

void PrefsCalDelegate::SetColor(CalendarPrefs::Colour colour, const QColor& picked)
{
    // Stored first, because updateFontTabs takes the sample colours from m_prefs.
    m_prefs.colours[colour] = picked;
    updateFontTabs();
    SaveCalOptionsAndUpdateCal();
}

// Takes over the controls' state before the theme is laid on top; if the theme cannot be applied,
// nothing is redrawn or saved. Only colour wells and font samples are refreshed, and
// SaveCalOptions reads the other controls again, so their settings come from the controls. No
// notification is posted here.
void PrefsCalDelegate::LoadCalThemeSettings(const QString& path)
{
    readControls();
    if (!m_prefs.applyThemePrefs(path))
        return;
    for (const CalendarPrefs::ColourKey& entry : CalendarPrefs::colourKeys())
        m_window->colourWell(entry.colour)->setColour(m_prefs.colours[entry.colour]);
    updateFontTabs();
    SaveCalOptions();
}
