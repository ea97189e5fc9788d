#pragma once

#include <QHash>
#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QSlider;
class QTabWidget;

namespace tovana {
class ColourPanel;
class ColourWell;
} // namespace tovana

// The calendar preferences window: a tab of options and the hot key, a tab
// of the month grid's colours and fonts, and a tab of the background
// picture or theme. Only shows and reports: PrefsCalDelegate and
// PrefsCalThemesDelegate decide. Closing it only hides it. Main thread only.
class PrefsCalWindow : public QWidget {
    Q_OBJECT

public:
    explicit PrefsCalWindow(tovana::ColourPanel& colourPanel, QWidget* parent = nullptr);
    ~PrefsCalWindow() override;

    // The options.
    QComboBox* CalStartDay() const { return m_startDay; }
    QComboBox* CalWinLayer() const { return m_winLayer; }
    QComboBox* CalDoubleClick() const { return m_doubleClick; }
    QComboBox* CalMonthCnt() const { return m_monthCnt; }
    QComboBox* CalWindowType() const { return m_windowType; }
    QCheckBox* CalShowWeekNum() const { return m_weekNumbers; }
    QCheckBox* CalVertical() const { return m_vertical; }
    QSlider* CalTransparency() const { return m_transparency; }
    // Cells 0 horizontal grid lines, 1 vertical grid lines, 3 open at launch.
    QCheckBox* CalOptions(int tag) const;
    QCheckBox* CalHotKeyEnabled() const { return m_hotKeyEnabled; }
    QLabel* CalHotKey() const { return m_hotKey; }

    // The colours, by CalendarPrefs::Colour.
    tovana::ColourWell* colourWell(int colour) const { return m_wells.value(colour); }
    // The font buttons and samples, by tag (5, 6, 7, 15).
    QPushButton* fontButton(int tag) const;
    QLabel* fontSample(int tag) const;

    // The background.
    QPushButton* CalBGPopup() const { return m_bgPopup; }
    QMenu* backgroundMenu() const { return m_bgMenu; }
    QLabel* CalBGImage() const { return m_bgImage; }
    QLabel* CalImageDetails() const { return m_imageDetails; }
    QLabel* themeTitle() const { return m_themeTitle; }
    QProgressBar* themeDownloadSpin() const { return m_spin; }
    QPushButton* clearButton() const { return m_clear; }
    QPushButton* helpButton() const { return m_help; }
    QTabWidget* tabs() const { return m_tabs; }

    // The size the background preview is drawn at.
    QSize previewSize() const;

signals:
    // Any option control changed; sender is the control.
    void optionChanged(QObject* control);
    // The hot-key box was switched by the user.
    void hotKeyToggled(bool on);
    void fontButtonPressed(int tag);
    // A file or folder was dropped onto the preview.
    void pathDropped(const QString& path);
    // The window became the active one.
    void becameKey();
    // The window is closing (it is only hidden).
    void closing();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeOptionsTab();
    QWidget* makeLooksTab(tovana::ColourPanel& colourPanel);
    QWidget* makeBackgroundTab();

    QTabWidget* m_tabs;
    QComboBox* m_startDay = nullptr;
    QComboBox* m_winLayer = nullptr;
    QComboBox* m_doubleClick = nullptr;
    QComboBox* m_monthCnt = nullptr;
    QComboBox* m_windowType = nullptr;
    QCheckBox* m_weekNumbers = nullptr;
    QCheckBox* m_vertical = nullptr;
    QSlider* m_transparency = nullptr;
    QCheckBox* m_horizontalGrid = nullptr;
    QCheckBox* m_verticalGrid = nullptr;
    QCheckBox* m_openAtLaunch = nullptr;
    QCheckBox* m_hotKeyEnabled = nullptr;
    QLabel* m_hotKey = nullptr;
    QHash<int, tovana::ColourWell*> m_wells;
    QHash<int, QPushButton*> m_fontButtons;
    QHash<int, QLabel*> m_fontSamples;
    QPushButton* m_bgPopup = nullptr;
    QMenu* m_bgMenu = nullptr;
    QLabel* m_bgImage = nullptr;
    QLabel* m_imageDetails = nullptr;
    QLabel* m_themeTitle = nullptr;
    QProgressBar* m_spin = nullptr;
    QPushButton* m_clear = nullptr;
    QPushButton* m_help = nullptr;
};
