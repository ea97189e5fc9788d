/*
 * Builds the three tabs of the preferences window and reports what the user does as signals; it
 * reads and writes no settings itself, which is left to its controllers. Option signals are wired
 * to user actions alone, so a controller can set those controls from code without hearing of a
 * change. The controls exist once the constructor returns, and the background menu is left empty
 * for PrefsCalThemesDelegate to fill. Activation, closing and drops on the preview are caught in
 * the event handlers and passed on as becameKey, closing and pathDropped.
 */
#include "PrefsCalWindow.h"

#include "CalendarPrefs.h"

#include "panels/ColourWell.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Gives each item a number as its data: the tag at the same position, or the position itself where
// tags has none. For lists without tags the order of the titles therefore sets the numbers, and a
// title inserted in the middle would shift those after it.
QComboBox* popUp(const QString& name, const QStringList& titles, const QList<int>& tags = {})
{
    auto* box = new QComboBox;
    box->setObjectName(name);
    for (qsizetype i = 0; i < titles.size(); ++i)
        box->addItem(titles.at(i), i < tags.size() ? tags.at(i) : int(i));
    return box;
}

} // namespace

PrefsCalWindow::PrefsCalWindow(tovana::ColourPanel& colourPanel, QWidget* parent)
    : QWidget(parent), m_tabs(new QTabWidget(this))
{
    setObjectName(u"CalPrefWin"_s);
    setWindowTitle(tr("Calendar Preferences"));
    m_tabs->addTab(makeOptionsTab(), tr("Calendar"));
    m_tabs->addTab(makeLooksTab(colourPanel), tr("Colours and Fonts"));
    m_tabs->addTab(makeBackgroundTab(), tr("Background"));

    m_help = new QPushButton(tr("Help"), this);
    m_help->setObjectName(u"ShowHelp"_s);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(m_help);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addLayout(bottom);
}

PrefsCalWindow::~PrefsCalWindow() = default;

// The controls are made without a parent; the layout set on the tab adopts them when the inner
// layouts are added. A new control must be put into one of those layouts to get an owner.
QWidget* PrefsCalWindow::makeOptionsTab()
{
    auto* tab = new QWidget;
    // The data is the position, not a weekday number: Sunday is 0, Monday 1 and Saturday 2.
    m_startDay = popUp(u"CalStartDay"_s, {tr("Sunday"), tr("Monday"), tr("Saturday")});
    m_winLayer = popUp(u"CalWinLayer"_s, {tr("On the desktop"), tr("Normal window"), tr("Floats above other windows")});
    m_doubleClick = popUp(u"CalDoubleClick"_s,
                          {tr("Open the calendar application"), tr("Open Entourage"), tr("Open CorporateTime"),
                           tr("Open Now Up-to-Date"), tr("Open Meeting Maker"), tr("Open Palm Desktop"),
                           tr("Open DayLite"), tr("Do nothing"), tr("Open Chronos' Organizer"), tr("Open DayChaser")});
    // The tags start at 1 and match the number of months only up to four: "6 months" carries 5 and
    // "12 months" carries 6.
    m_monthCnt = popUp(u"CalMonthCnt"_s,
                       {tr("1 month"), tr("2 months"), tr("3 months"), tr("4 months (2 × 2)"), tr("6 months (3 × 2)"),
                        tr("12 months (4 × 3)")},
                       {1, 2, 3, 4, 5, 6});
    m_windowType = popUp(u"CalWindowType"_s, {tr("Textured"), tr("Titled"), tr("Titled and clear"),
                                              tr("Borderless and clear")});
    m_weekNumbers = new QCheckBox(tr("Show week numbers"));
    m_weekNumbers->setObjectName(u"CalShowWeekNum"_s);
    m_vertical = new QCheckBox(tr("Stack the months vertically"));
    m_vertical->setObjectName(u"CalVertical"_s);
    m_transparency = new QSlider(Qt::Horizontal);
    m_transparency->setObjectName(u"CalTransparency"_s);
    m_transparency->setRange(0, 1000);
    m_horizontalGrid = new QCheckBox(tr("Horizontal grid lines"));
    m_verticalGrid = new QCheckBox(tr("Vertical grid lines"));
    m_openAtLaunch = new QCheckBox(tr("Open the calendar when Tovana starts"));

    // activated comes only from a choice by the user, unlike currentIndexChanged, so setting the
    // index from code emits no optionChanged. The lambda captures the box because the signal does
    // not say which control sent it.
    for (QComboBox* box : {m_startDay, m_winLayer, m_doubleClick, m_monthCnt, m_windowType})
        connect(box, &QComboBox::activated, this, [this, box] { emit optionChanged(box); });
    // clicked, unlike toggled, is not emitted by setChecked, so filling the boxes from the
    // settings stays silent.
    for (QCheckBox* box : {m_weekNumbers, m_vertical, m_horizontalGrid, m_verticalGrid, m_openAtLaunch})
        connect(box, &QCheckBox::clicked, this, [this, box] { emit optionChanged(box); });
    // A drag is reported once, when the handle is let go, rather than at each step on the way.
    connect(m_transparency, &QSlider::sliderReleased, this, [this] { emit optionChanged(m_transparency); });
    connect(m_transparency, &QSlider::actionTriggered, this, [this](int action) {
        // A step by key or page click: the value moves only after this signal.
        if (action != QAbstractSlider::SliderMove)
            QMetaObject::invokeMethod(this, [this] { emit optionChanged(m_transparency); }, Qt::QueuedConnection);
    });

    m_hotKeyEnabled = new QCheckBox(tr("Show and hide the calendar with"));
    m_hotKeyEnabled->setObjectName(u"CalHotKeyEnabled"_s);
    m_hotKey = new QLabel;
    m_hotKey->setObjectName(u"CalHotKey"_s);
    m_hotKey->setMinimumWidth(140);
    m_hotKey->setFrameShape(QFrame::StyledPanel);
    // Passes on the box's new state, again only for a click by the user.
    connect(m_hotKeyEnabled, &QCheckBox::clicked, this, &PrefsCalWindow::hotKeyToggled);

    auto* form = new QFormLayout;
    form->addRow(tr("Weeks start on:"), m_startDay);
    form->addRow(tr("Months shown:"), m_monthCnt);
    form->addRow(tr("Window:"), m_windowType);
    form->addRow(tr("Window level:"), m_winLayer);
    form->addRow(tr("Opacity:"), m_transparency);
    form->addRow(tr("Double-click:"), m_doubleClick);

    auto* checks = new QVBoxLayout;
    for (QCheckBox* box : {m_weekNumbers, m_vertical, m_horizontalGrid, m_verticalGrid, m_openAtLaunch})
        checks->addWidget(box);

    auto* hotKey = new QHBoxLayout;
    hotKey->addWidget(m_hotKeyEnabled);
    hotKey->addWidget(m_hotKey, 1);

    auto* layout = new QVBoxLayout(tab);
    layout->addLayout(form);
    layout->addLayout(checks);
    layout->addLayout(hotKey);
    layout->addStretch(1);
    return tab;
}

// Both tables drive the layout: a further entry gets its well, or its sample and button, from the
// loops below.
QWidget* PrefsCalWindow::makeLooksTab(tovana::ColourPanel& colourPanel)
{
    auto* tab = new QWidget;
    const struct {
        int colour;
        const char* title;
    } colours[] = {{CalendarPrefs::Day, "Day numbers"},       {CalendarPrefs::Today, "Today"},
                   {CalendarPrefs::SelectedDay, "Selected day"}, {CalendarPrefs::Weekend, "Weekend days"},
                   {CalendarPrefs::DayOfWeek, "Weekday names"},  {CalendarPrefs::Month, "Month titles"},
                   {CalendarPrefs::WeekNo, "Week numbers"},      {CalendarPrefs::Grid, "Grid lines"},
                   {CalendarPrefs::Background, "Background"}};
    auto* colourBox = new QGroupBox(tr("Colours"));
    auto* colourGrid = new QGridLayout(colourBox);
    int row = 0;
    for (const auto& entry : colours) {
        auto* well = new tovana::ColourWell(colourPanel);
        // The colour's enum value indexes colourKeys(), so the well bears the name of its settings
        // key.
        well->setObjectName(QString::fromLatin1(CalendarPrefs::colourKeys()[entry.colour].key));
        well->setToolTip(tr(entry.title));
        m_wells.insert(entry.colour, well);
        // Five wells to a column, each taking two grid columns with its label: the sixth entry,
        // Month, lands in row 0, columns 2 and 3, and the ninth, Background, in row 3 of the same
        // columns.
        colourGrid->addWidget(well, row % 5, 2 * (row / 5));
        colourGrid->addWidget(new QLabel(tr(entry.title)), row % 5, 2 * (row / 5) + 1);
        ++row;
    }

    const struct {
        int tag;
        const char* title;
    } fonts[] = {{CalendarPrefs::MonthTitle, "Month titles"},
                 {CalendarPrefs::DayOfWeekHeader, "Weekday names"},
                 {CalendarPrefs::DayNumbers, "Day numbers and week numbers"},
                 {CalendarPrefs::Labels, "Labels of the days"}};
    auto* fontBox = new QGroupBox(tr("Fonts"));
    auto* fontGrid = new QGridLayout(fontBox);
    row = 0;
    for (const auto& entry : fonts) {
        auto* sample = new QLabel;
        sample->setMinimumWidth(220);
        sample->setToolTip(tr(entry.title));
        auto* button = new QPushButton(tr("Set…"));
        button->setToolTip(tr(entry.title));
        // The tag is copied into the lambda, since entry is gone by the time the button is
        // pressed. It is the same tag that PrefsCalDelegate::SetFont takes.
        connect(button, &QPushButton::clicked, this, [this, tag = entry.tag] { emit fontButtonPressed(tag); });
        m_fontSamples.insert(entry.tag, sample);
        m_fontButtons.insert(entry.tag, button);
        fontGrid->addWidget(new QLabel(tr(entry.title) + u':'), row, 0);
        fontGrid->addWidget(sample, row, 1);
        fontGrid->addWidget(button, row, 2);
        ++row;
    }
    fontGrid->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(colourBox);
    layout->addWidget(fontBox);
    layout->addStretch(1);
    return tab;
}

// Makes the pane's controls without any background logic; PrefsCalThemesDelegate connects to them
// and keeps them up to date.
QWidget* PrefsCalWindow::makeBackgroundTab()
{
    auto* tab = new QWidget;
    m_bgPopup = new QPushButton;
    m_bgPopup->setObjectName(u"CalBGPopup"_s);
    m_bgMenu = new QMenu(m_bgPopup);
    m_bgPopup->setMenu(m_bgMenu);
    m_bgImage = new QLabel;
    m_bgImage->setObjectName(u"CalBGImage"_s);
    // Fixed, because previews are scaled to the label's current size; otherwise a pixmap could
    // change the label's size and so that of the next preview.
    m_bgImage->setFixedSize(320, 240);
    m_bgImage->setFrameShape(QFrame::StyledPanel);
    m_bgImage->setAlignment(Qt::AlignCenter);
    m_bgImage->setAcceptDrops(true);
    // Drops on the label are handled in eventFilter(), which saves a subclass of QLabel.
    m_bgImage->installEventFilter(this);
    m_imageDetails = new QLabel;
    m_imageDetails->setObjectName(u"CalImageDetails"_s);
    m_imageDetails->setWordWrap(true);
    // Paths are shown literally; the default format would interpret one that looks like rich text.
    m_imageDetails->setTextFormat(Qt::PlainText);
    m_themeTitle = new QLabel(tr("Theme definition:"));
    m_themeTitle->setObjectName(u"themeTitle"_s);
    m_spin = new QProgressBar;
    m_spin->setObjectName(u"themeDownloadSpin"_s);
    // At rest; a range of 0 to 0 set from outside turns on the busy animation.
    m_spin->setRange(0, 1);
    m_spin->setTextVisible(false);
    m_spin->setMaximumWidth(80);
    m_clear = new QPushButton(tr("No Background"));
    m_clear->setObjectName(u"clearBGImage"_s);

    auto* choose = new QHBoxLayout;
    choose->addWidget(new QLabel(tr("Background:")));
    choose->addWidget(m_bgPopup, 1);
    choose->addWidget(m_clear);
    auto* status = new QHBoxLayout;
    status->addWidget(m_themeTitle, 1);
    status->addWidget(m_spin);

    auto* layout = new QVBoxLayout(tab);
    layout->addLayout(choose);
    layout->addWidget(m_bgImage, 0, Qt::AlignHCenter);
    layout->addWidget(m_imageDetails);
    layout->addLayout(status);
    layout->addWidget(new QLabel(tr("Drop a picture or a theme folder onto the preview.")));
    layout->addStretch(1);
    return tab;
}

// Finds a check box by its option number. Numbers other than 0, 1 and 3 give null, so a caller
// that loops over numbers has to test the result.
QCheckBox* PrefsCalWindow::CalOptions(int tag) const
{
    switch (tag) {
    case 0:
        return m_horizontalGrid;
    case 1:
        return m_verticalGrid;
    case 3:
        return m_openAtLaunch;
    default:
        return nullptr;
    }
}

// An unknown tag gives null, here and in fontSample; the valid ones are the four in the font table
// of makeLooksTab.
QPushButton* PrefsCalWindow::fontButton(int tag) const { return m_fontButtons.value(tag); }

QLabel* PrefsCalWindow::fontSample(int tag) const { return m_fontSamples.value(tag); }

QSize PrefsCalWindow::previewSize() const { return m_bgImage->size(); }

// closing is emitted before the event is accepted, so directly connected slots run while the
// window is still open. Accepting hides the window; it is not deleted, as WA_DeleteOnClose is not
// set here and PrefsCalDelegate owns it.
void PrefsCalWindow::closeEvent(QCloseEvent* event)
{
    emit closing();
    event->accept();
}

// becameKey is emitted on every activation, also when the user returns from another window, so the
// slots connected to it must bear being run repeatedly. The event still goes to QWidget
// afterwards.
bool PrefsCalWindow::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        emit becameKey();
    return QWidget::event(event);
}

// Sees the preview label's events before the label does. Drag-enter and drop events end here
// whether accepted or not; everything else takes the normal way.
bool PrefsCalWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_bgImage) {
        if (event->type() == QEvent::DragEnter) {
            auto* drag = static_cast<QDragEnterEvent*>(event);
            // Only the first URL counts, here and at the drop, and it must be a local file or
            // folder; a web address is not accepted.
            if (drag->mimeData()->hasUrls() && drag->mimeData()->urls().constFirst().isLocalFile())
                drag->acceptProposedAction();
            return true;
        }
        if (event->type() == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(event);
            const QList<QUrl> urls = drop->mimeData()->urls();
            if (!urls.isEmpty() && urls.constFirst().isLocalFile()) {
                drop->acceptProposedAction();
                emit pathDropped(urls.constFirst().toLocalFile());
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
