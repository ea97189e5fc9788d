#pragma once

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;

namespace tovana {
class ColourPanel;
class ColourWell;
} // namespace tovana

// The floating clocks pane's window: it only lays the controls out;
// PrefsFloatingDelegate fills them, hears them and decides. The pop-ups keep
// the meanings of the stored values: the level pop-up's index is the window
// level (0 kept below, 1 normal, 2 kept above), the columns pop-up's the
// number of columns minus one, the face pop-up's the face type. The sliders
// hold the size and the spacing in points and the opacity in hundredths.
class PrefsFloatingWindow : public QWidget {
    Q_OBJECT

public:
    explicit PrefsFloatingWindow(tovana::ColourPanel& colours, QWidget* parent = nullptr);

    QCheckBox* Floater;
    QComboBox* FloaterWinLayer;
    QCheckBox* FloaterShowText;
    QCheckBox* FloaterIncCountry;
    QButtonGroup* FloaterClock; // id 0 analog, 1 digital
    QRadioButton* analogRow;
    QRadioButton* digitalRow;
    QComboBox* FloaterColumns;
    QComboBox* FloatingClockFace;
    QSlider* FloaterClockSize;
    QSlider* FloaterSpacing;
    QSlider* FloaterTransparency;
    QCheckBox* FloaterShowAMPM;
    QCheckBox* FloaterAnalogSecHand;
    QPushButton* fontButton;
    QLabel* FloaterFontInfo;
    tovana::ColourWell* FloaterBGColor;
    tovana::ColourWell* FloaterTextColor;
    QPushButton* timeFormatButton;
    QCheckBox* FloaterHotKeyEnabled;
    QLabel* FloaterHotKey;
    QPushButton* locationsButton;
    QPushButton* helpButton;
};
