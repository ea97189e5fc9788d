#pragma once

#include "CalendarPrefs.h"
#include "PrefsCalServices.h"

#include "hotkeys/HotKeyCenter.h"

#include <QObject>

#include <memory>

class HotKeyCaptureSheet;
class PrefsCalThemesDelegate;
class PrefsCalWindow;

// The calendar preferences window's controller, one per application: it
// fills the window from the suite settings, writes every change back and
// tells the calendar window. The same window holds the background pane,
// whose controller (PrefsCalThemesDelegate) it makes.
//
// Making it makes the window (hidden) and loads the options. Every option
// change is written and synchronised before it is told: a new window type
// as the distributed "TovanaCalOpenNotification", any other as the
// distributed "TovanaUpdateNotification" and then the local
// "TovanaUpdateCalNotification"; colours and fonts, and closing the window,
// only the local one. Switching the hot key on asks for the key in a sheet
// and then posts "TovanaHotKeyNotification"; switching it off removes the
// hot key "TovanaHotKeyCal" and posts nothing. Main thread only; the
// services must outlive it.
class PrefsCalDelegate : public QObject {
    Q_OBJECT

public:
    explicit PrefsCalDelegate(const PrefsCalServices& services, QObject* parent = nullptr);
    ~PrefsCalDelegate() override;

    PrefsCalWindow& window() const { return *m_window; }
    PrefsCalThemesDelegate& themes() const { return *m_themes; }
    const CalendarPrefs& prefs() const { return m_prefs; }

    // Brings the window to the front as the active window.
    void showPanel();
    // Fills every control from the settings; withHotKey false leaves the
    // hot-key controls alone (as when the window becomes active again).
    void LoadCalOptions(bool withHotKey = true);
    // Writes every setting from the controls and synchronises.
    void SaveCalOptions();
    // SaveCalOptions(), then the local "TovanaUpdateCalNotification".
    void SaveCalOptionsAndUpdateCal();
    // An option control changed.
    void SetCalOption(QObject* control);
    // The hot-key box was switched.
    void chooseHotKeyCal(bool on);
    // The end of the capture sheet: the combination, or none when cancelled.
    void chooseHotKeyDidEnd(const std::optional<tovana::KeyCombination>& combination);
    // A font button: the font panel opens on the font of tag (5 month
    // titles, 6 weekday names, 7 day numbers, 15 labels).
    void SetFont(int tag);
    // The font panel's choice for the font of the last button pressed.
    void changeFont(const QFont& font);
    // A colour well's colour, picked in the colour panel.
    void SetColor(CalendarPrefs::Colour colour, const QColor& picked);
    // Applies a theme's "ThemePrefs.plist" and saves (nothing is posted).
    void LoadCalThemeSettings(const QString& path);
    // The capture sheet while it is open.
    HotKeyCaptureSheet* captureSheet() const { return m_capture; }

private:
    void showPrefs();
    void readControls();
    void updateFontTabs();
    void showHotKey();
    void tell(std::function<void()> post);

    PrefsCalServices m_services;
    std::unique_ptr<PrefsCalWindow> m_window;
    PrefsCalThemesDelegate* m_themes = nullptr;
    CalendarPrefs m_prefs;
    // The previous combination, while the capture sheet is open.
    tovana::KeyCombination mComboCopy{CalendarPrefs::noKey, CalendarPrefs::noKey};
    HotKeyCaptureSheet* m_capture = nullptr;
    // The tag of the font button pressed last.
    int m_fontTag = 0;
};
