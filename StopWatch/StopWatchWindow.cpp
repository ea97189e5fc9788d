/*
 * Builds the stopwatch's window and turns clicks and keys into signals, without acting on the
 * clock itself. The face holds the digits and the buttons; the drawer beside it holds the settings
 * controls, whose item data and button ids are the values the controller stores and compares.
 * State comes back through the show and set methods, so the window shows what it is told and not
 * what was clicked. Digits that arrive while it is minimised wait in m_time until changeEvent()
 * sees it return.
 */
#include "StopWatchWindow.h"

#include "StopWatchDisplay.h"

#include "input/KeyTranslation.h"
#include "panels/ColourWell.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QToolButton* makeButton(const QString& text, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setText(text);
    // Space belongs to the window: it starts and stops the clock.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

// Members are built in the order the class declares them, so m_drawer must stay declared before
// the controls that take it as parent.
StopWatchWindow::StopWatchWindow(tovana::ColourPanel& colourPanel, QWidget* parent)
    : QWidget(parent), m_digits(new QLabel(this)), m_start(makeButton(tr("Start"), this)),
      m_reset(makeButton(tr("Reset"), this)), m_drawerButton(makeButton(tr("Settings"), this)),
      m_drawer(new QFrame(this)), m_startingAt(new QComboBox(m_drawer)), m_resolution(new QComboBox(m_drawer)),
      m_mode(new QButtonGroup(this)), m_layer(new QComboBox(m_drawer)), m_sound(new QComboBox(m_drawer)),
      m_font(new QPushButton(tr("Font…"), m_drawer)), m_colour(new tovana::ColourWell(colourPanel, m_drawer))
{
    setWindowTitle(tr("Stop Watch"));
    // The window itself must be able to hold the focus, since its tool buttons refuse it and the
    // keys are handled in keyPressEvent().
    setFocusPolicy(Qt::StrongFocus);

    m_digits->setObjectName(u"timeText"_s);
    m_digits->setAlignment(Qt::AlignCenter);
    m_digits->setMinimumWidth(220);
    m_digits->setFrameShape(QFrame::StyledPanel);
    m_digits->setAutoFillBackground(true);
    m_digits->setBackgroundRole(QPalette::Base);
    m_digits->setForegroundRole(QPalette::Text);

    m_start->setObjectName(u"StartButton"_s);
    m_start->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_start->setMinimumWidth(80);
    m_reset->setObjectName(u"ResetButton"_s);
    m_drawerButton->setObjectName(u"DrawerButton"_s);
    m_drawerButton->setCheckable(true);
    m_drawerButton->setToolTip(tr("Show or hide the stopwatch's settings"));
    connect(m_start, &QToolButton::clicked, this, &StopWatchWindow::startStopRequested);
    connect(m_reset, &QToolButton::clicked, this, &StopWatchWindow::resetRequested);
    // A click has already flipped the checkable button by the time this runs. It is set back to
    // the drawer's real state, and setDrawerOpen() changes it if the request is granted.
    connect(m_drawerButton, &QToolButton::clicked, this, [this] {
        // The controller opens and closes the drawer; the button only shows it.
        m_drawerButton->setChecked(isDrawerOpen());
        emit drawerToggleRequested();
    });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_start);
    buttons->addWidget(m_reset);
    buttons->addSpacing(8);
    const struct {
        int seconds;
        const char* text;
        const char* tip;
    } steps[] = {{-60, "−1m", "One minute less"},
                 {-10, "−10s", "Ten seconds less"},
                 {10, "+10s", "Ten seconds more"},
                 {60, "+1m", "One minute more"}};
    for (const auto& step : steps) {
        // The labels contain a minus sign outside ASCII, hence the UTF-8 conversion.
        QToolButton* button = makeButton(QString::fromUtf8(step.text), this);
        button->setToolTip(tr(step.tip));
        button->setProperty("seconds", step.seconds);
        // The number is captured by value, because the loop variable is gone when the button is
        // clicked.
        connect(button, &QToolButton::clicked, this, [this, seconds = step.seconds] { emit timeChangeRequested(seconds); });
        buttons->addWidget(button);
        m_timeButtons << button;
    }
    buttons->addStretch(1);
    buttons->addWidget(m_drawerButton);

    auto* face = new QVBoxLayout;
    face->addWidget(m_digits, 1);
    face->addLayout(buttons);

    // The drawer.
    m_drawer->setObjectName(u"prefDrawer"_s);
    m_drawer->setFrameShape(QFrame::StyledPanel);
    m_startingAt->setObjectName(u"startingAt"_s);
    m_resolution->setObjectName(u"swResolution"_s);
    // The data, not the title, is what the controller hands to the engine, so titles can be
    // translated or reordered freely.
    m_resolution->addItem(tr("Tenths of seconds"), StopWatchDisplay::tenths);
    m_resolution->addItem(tr("Seconds"), StopWatchDisplay::seconds);
    m_resolution->addItem(tr("Minutes"), StopWatchDisplay::minutes);
    auto* up = new QRadioButton(tr("Count up"), m_drawer);
    auto* down = new QRadioButton(tr("Count down"), m_drawer);
    // The ids are a contract with the controller: 1 is read as counting down, and the engine's
    // direction checks button 1 or 0 in return.
    m_mode->addButton(up, 0);
    m_mode->addButton(down, 1);
    auto* modes = new QHBoxLayout;
    modes->addWidget(up);
    modes->addWidget(down);
    m_layer->setObjectName(u"windowLayer"_s);
    // 0 and 1 are the W values of "swSettings"; the controller floats the window for 0.
    m_layer->addItem(tr("Floats above other windows"), 0);
    m_layer->addItem(tr("Normal window"), 1);
    m_sound->setObjectName(u"swSound"_s);
    m_font->setObjectName(u"swFont"_s);
    m_colour->setObjectName(u"swTextColor"_s);
    m_colour->setToolTip(tr("Colour of the digits"));
    auto* looks = new QHBoxLayout;
    looks->addWidget(m_font);
    looks->addWidget(m_colour);
    looks->addStretch(1);

    auto* form = new QFormLayout(m_drawer);
    form->addRow(tr("Start at:"), m_startingAt);
    form->addRow(tr("Display:"), m_resolution);
    form->addRow(tr("Direction:"), modes);
    form->addRow(tr("Window:"), m_layer);
    form->addRow(tr("Alert sound:"), m_sound);
    form->addRow(tr("Digits:"), looks);
    m_drawer->hide();

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(face, 1);
    layout->addWidget(m_drawer);
    // The window is as large as what it shows: opening the drawer widens it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Gives the icon, the texts and the drawer button a valid state before a controller is
    // attached.
    showDirection(false);
    showRunning(false);
    setDrawerOpen(false);
}

QAbstractButton* StopWatchWindow::startButton() const { return m_start; }
QAbstractButton* StopWatchWindow::resetButton() const { return m_reset; }
QAbstractButton* StopWatchWindow::drawerButton() const { return m_drawerButton; }

void StopWatchWindow::showTime(const QString& text)
{
    m_time = text;
    if (!isMinimized())
        m_digits->setText(text);
}

// Returns what the label holds, which can be older than the last showTime() while the window is
// minimised.
QString StopWatchWindow::shownTime() const { return m_digits->text(); }

void StopWatchWindow::setDigitsFont(const QFont& font) { m_digits->setFont(font); }

// Both roles are set: the digits draw with Text, chosen as their foreground role in the
// constructor, while WindowText is a label's usual one.
void StopWatchWindow::setDigitsColour(const QColor& colour)
{
    QPalette palette = m_digits->palette();
    palette.setColor(QPalette::Text, colour);
    palette.setColor(QPalette::WindowText, colour);
    m_digits->setPalette(palette);
}

void StopWatchWindow::showDirection(bool down)
{
    m_start->setIcon(style()->standardIcon(down ? QStyle::SP_ArrowDown : QStyle::SP_ArrowUp));
    m_start->setToolTip(down ? tr("Counts down") : tr("Counts up"));
}

void StopWatchWindow::showRunning(bool running)
{
    m_running = running;
    m_start->setText(running ? tr("Stop") : tr("Start"));
}

void StopWatchWindow::setFloating(bool floating)
{
    // The controller calls this at each start and stop; without the early return every call would
    // take the window off the screen and back.
    if (floating == m_floating)
        return;
    m_floating = floating;
    // Read before the flag changes, since that hides the window. A window that was hidden already
    // stays hidden.
    const bool shown = isVisible();
    // Changing a window's flags takes it off the screen; it comes back where it was.
    const QPoint place = pos();
    setWindowFlag(Qt::WindowStaysOnTopHint, floating);
    if (shown) {
        move(place);
        show();
    }
}

// Asks whether the drawer would show if the window did. Plain isVisible() would report a closed
// drawer whenever the window is hidden.
bool StopWatchWindow::isDrawerOpen() const { return m_drawer->isVisibleTo(this); }

void StopWatchWindow::setDrawerOpen(bool open)
{
    m_drawer->setVisible(open);
    m_drawerButton->setChecked(open);
    m_drawerButton->setText(open ? tr("Settings ◂") : tr("Settings ▸"));
}

// Keys that are handled return early. Other function keys are reported and, like the remaining
// keys, still passed on to QWidget.
void StopWatchWindow::keyPressEvent(QKeyEvent* event)
{
    const tovana::TranslatedKey key = tovana::translateKey(*event);
    const char16_t character = key.characterIgnoringModifiers();
    if (character == u' ') {
        emit startStopRequested();
        return;
    }
    // The function key characters run in sequence from f1 itself, so F10 is f1 + 9 and F11 is f1 +
    // 10.
    if (character == tovana::keyCharacters::f1 + 9) { // F10
        showMinimized();
        return;
    }
    if (character == tovana::keyCharacters::f1 + 10) { // F11
        // hide() raises no close event, so closing() is not emitted and the settings are not
        // written here.
        hide();
        return;
    }
    if (key.functionKey)
        emit unsupportedKeyPressed();
    QWidget::keyPressEvent(event);
}

void StopWatchWindow::closeEvent(QCloseEvent* event)
{
    // Emitted before the event is accepted, while the controls still hold the values the
    // controller saves.
    emit closing();
    event->accept();
}

void StopWatchWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Other state changes, such as maximising, pass this test too, so restored() can come without
    // a minimising before it. The kept digits are put back first, then the controller refreshes
    // them.
    if (event->type() == QEvent::WindowStateChange && !isMinimized()) {
        m_digits->setText(m_time);
        emit restored();
    }
}
