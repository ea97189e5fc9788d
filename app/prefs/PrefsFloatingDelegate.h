#pragma once

#include "FloatingClockSettings.h"

#include "hotkeys/HotKeyCenter.h"

#include <QFont>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class CustomDatePanel;
class HotKeyCaptureSheet;
class PrefsFloatingWindow;
struct Tovana2Services;

// The floating clocks preferences pane's controller, one per application:
// it fills its window (PrefsFloatingWindow) from the settings, stores every
// change at once in the suite domain and tells the clock extra, which builds
// its floating window again (FloatingClockOptions holds what is stored and
// announced). The clocks' format is edited in the shared custom format
// sheet, the hot key in the calendar pane's capture sheet, the font in the font panel and the
// colours in the colour panel. Which locations float is chosen in the
// menu-bar preferences' locations tab, which openLocations shows.
//
// Main thread only; the services must outlive it.
class PrefsFloatingDelegate : public QObject {
    Q_OBJECT

public:
    PrefsFloatingDelegate(const Tovana2Services& services, std::function<void()> openLocations,
                          QObject* parent = nullptr);
    ~PrefsFloatingDelegate() override;

    // Brings the pane to the front.
    void showPanel();
    // Reads the floating clock settings afresh into the pane's controls.
    void LoadFloatingClockOptions();
    // Stores the controls' values and tells the clock extra.
    void SaveFloaterOptions();
    // The clocks' format in the custom format sheet.
    void chooseCustomDate();
    // The hot-key check box was clicked: on, the capture sheet; off, the hot
    // key goes.
    void chooseHotKeyFloater();
    // The font panel, with the pane's font.
    void SetFont();
    void ShowHelp();
    void OpenMenuBarPrefs();

    PrefsFloatingWindow& window() { return *prefWin; }
    CustomDatePanel& formatSheet();
    // The hot key's capture sheet while it is open, else null.
    HotKeyCaptureSheet* hotKeySheet() const { return m_hotKeySheet; }
    const std::optional<QFont>& font() const { return FloaterFont; }

private:
    void connectControls();
    FloatingClockSettings valuesFromControls() const;
    void applyEnabling(const FloatingClockSettings& values);
    void showFont();
    void showHotKey();

    const Tovana2Services& m_services;
    std::function<void()> m_openLocations;
    std::unique_ptr<PrefsFloatingWindow> prefWin;
    std::optional<QFont> FloaterFont;
    std::optional<tovana::KeyCombination> mComboFloater;
    std::optional<tovana::KeyCombination> mComboCopy;
    CustomDatePanel* m_formatSheet = nullptr;  // child, made on first use
    HotKeyCaptureSheet* m_hotKeySheet = nullptr; // child of the window while it is open
    bool m_loading = false;
};
