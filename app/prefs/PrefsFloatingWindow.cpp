/*
 * Builds the controls of the floating clocks pane and arranges them in three titled groups, with
 * the main switch above and the hot key and buttons below. Two helpers put widgets side by side,
 * one of them adding a live value label to a slider. Apart from those labels nothing here reacts
 * to input or knows the settings. Item order, button ids and slider ranges matter beyond the
 * layout, because PrefsFloatingDelegate stores indexes and numbers taken straight from them.
 */
#include "PrefsFloatingWindow.h"

#include "panels/ColourWell.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A new slider stands at 0, and setRange moves it into the range, so the size slider starts at 16
// until settings are loaded.
QSlider* slider(int minimum, int maximum, QWidget* parent)
{
    auto* made = new QSlider(Qt::Horizontal, parent);
    made->setRange(minimum, maximum);
    made->setMinimumWidth(180);
    return made;
}

// The slider with its value beside it, in unit.
QWidget* withValue(QSlider* slider, const QString& unit, QWidget* parent)
{
    auto* holder = new QWidget(parent);
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* value = new QLabel(holder);
    value->setMinimumWidth(48);
    const auto show = [value, unit](int number) { value->setText(u"%1 %2"_s.arg(number).arg(unit)); };
    // The label is the connection's context object, so the connection ends with it and the lambda
    // cannot run on a deleted label.
    QObject::connect(slider, &QSlider::valueChanged, value, show);
    // valueChanged reports later changes alone, so the starting value has to be written once by
    // hand.
    show(slider->value());
    // Adding the slider to this layout makes holder its parent, whatever parent it was made with.
    // The stretch gives it the spare width.
    layout->addWidget(slider, 1);
    layout->addWidget(value);
    return holder;
}

// Like withValue, this moves the widgets under a new holder. The final stretch takes up the spare
// width and keeps them together at the leading edge.
QWidget* row(QWidget* parent, std::initializer_list<QWidget*> widgets)
{
    auto* holder = new QWidget(parent);
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* widget : widgets)
        layout->addWidget(widget);
    layout->addStretch(1);
    return holder;
}

} // namespace

PrefsFloatingWindow::PrefsFloatingWindow(tovana::ColourPanel& colours, QWidget* parent) : QWidget(parent, Qt::Window)
{
    setWindowTitle(u"Floating Clocks"_s);
    auto* layout = new QVBoxLayout(this);

    Floater = new QCheckBox(u"Show floating clocks"_s, this);
    layout->addWidget(Floater);

    auto* look = new QGroupBox(u"Clocks"_s, this);
    auto* form = new QFormLayout(look);
    analogRow = new QRadioButton(u"Analog"_s, look);
    digitalRow = new QRadioButton(u"Digital"_s, look);
    FloaterClock = new QButtonGroup(this);
    // The ids are explicit because valuesFromControls tests for 1 as digital. The group makes the
    // two buttons exclusive, and it belongs to the window, not to the row that holds them.
    FloaterClock->addButton(analogRow, 0);
    FloaterClock->addButton(digitalRow, 1);
    form->addRow(u"Kind:"_s, row(look, {analogRow, digitalRow}));
    FloatingClockFace = new QComboBox(look);
    // The position in this list is the stored face type, from 0 for Plain to 15 for Moon. A new
    // face belongs at the end; one put in between would change what existing settings show.
    for (const QString& name : {u"Plain"_s, u"Classic"_s, u"Roman"_s, u"Midnight"_s, u"Slate"_s,
                                u"Slate, light hands"_s, u"Terracotta"_s, u"Terracotta, light hands"_s,
                                u"Minimal"_s, u"Station"_s, u"Sky"_s, u"Dark"_s, u"Yin and yang"_s, u"Apple"_s,
                                u"Sun"_s, u"Moon"_s})
        FloatingClockFace->addItem(name);
    form->addRow(u"Face:"_s, FloatingClockFace);
    // The range also limits what can be shown: a stored size of 300 appears as 256, and the next
    // save writes 256.
    FloaterClockSize = slider(16, 256, look);
    form->addRow(u"Size:"_s, withValue(FloaterClockSize, u"pt"_s, look));
    FloaterShowAMPM = new QCheckBox(u"AM/PM"_s, look);
    FloaterAnalogSecHand = new QCheckBox(u"Second hand"_s, look);
    form->addRow(QString(), row(look, {FloaterShowAMPM, FloaterAnalogSecHand}));
    timeFormatButton = new QPushButton(u"Time Format..."_s, look);
    form->addRow(u"Format:"_s, row(look, {timeFormatButton}));
    layout->addWidget(look);

    auto* labels = new QGroupBox(u"Labels"_s, this);
    auto* labelForm = new QFormLayout(labels);
    FloaterShowText = new QCheckBox(u"Show the city"_s, labels);
    FloaterIncCountry = new QCheckBox(u"With the country"_s, labels);
    labelForm->addRow(row(labels, {FloaterShowText, FloaterIncCountry}));
    fontButton = new QPushButton(u"Font..."_s, labels);
    FloaterFontInfo = new QLabel(labels);
    FloaterFontInfo->setMinimumWidth(160);
    labelForm->addRow(u"Font:"_s, row(labels, {FloaterFontInfo, fontButton}));
    FloaterTextColor = new tovana::ColourWell(colours, labels);
    FloaterBGColor = new tovana::ColourWell(colours, labels);
    labelForm->addRow(u"Text:"_s, row(labels, {FloaterTextColor, new QLabel(u"Background:"_s, labels), FloaterBGColor}));
    layout->addWidget(labels);

    auto* window = new QGroupBox(u"Window"_s, this);
    auto* windowForm = new QFormLayout(window);
    FloaterWinLayer = new QComboBox(window);
    FloaterWinLayer->addItems({u"Below other windows"_s, u"With other windows"_s, u"Above other windows"_s});
    windowForm->addRow(u"Level:"_s, FloaterWinLayer);
    FloaterColumns = new QComboBox(window);
    // The text is one more than the index that gets stored, so choosing "4" stores 3.
    for (int columns = 1; columns <= 8; ++columns)
        FloaterColumns->addItem(QString::number(columns));
    windowForm->addRow(u"Columns:"_s, FloaterColumns);
    FloaterSpacing = slider(0, 40, window);
    windowForm->addRow(u"Spacing:"_s, withValue(FloaterSpacing, u"pt"_s, window));
    // Hundredths, divided by 100 when saved, so the pane stores opacities from 0.10 to 1.0.
    FloaterTransparency = slider(10, 100, window);
    windowForm->addRow(u"Opacity:"_s, withValue(FloaterTransparency, u"%"_s, window));
    layout->addWidget(window);

    FloaterHotKeyEnabled = new QCheckBox(u"Hot key:"_s, this);
    // Empty until the delegate's showHotKey fills it; the minimum width reserves room for the
    // text.
    FloaterHotKey = new QLabel(this);
    FloaterHotKey->setMinimumWidth(140);
    layout->addWidget(row(this, {FloaterHotKeyEnabled, FloaterHotKey}));

    locationsButton = new QPushButton(u"Choose Locations..."_s, this);
    helpButton = new QPushButton(u"?"_s, this);
    layout->addWidget(row(this, {locationsButton, helpButton}));
}
