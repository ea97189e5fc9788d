/*
 * Builds the theme window's widgets and layouts and offers a widget's picture as an image. The
 * month wells sit alone on their own page, so that a snapshot of the page shows the pictures and
 * no other controls. Nothing here reacts to the buttons or the list; the controller connects to
 * them through the accessors, and only closing is turned into a signal of the window's own.
 */
#include "ThemeWindow.h"

#include "ImageFileWell.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Fixed wells fix what the months page asks for: 4 * 132 + 3 * 6 + 2 * 8 = 562 wide and 3 * 92 + 2
// * 6 + 2 * 8 = 304 high.
constexpr QSize wellSize(132, 92);

} // namespace

ThemeWindow::ThemeWindow(QWidget* parent)
    : QWidget(parent), m_tabs(new QTabWidget(this)), m_monthsView(new QWidget(m_tabs)),
      m_preview(new ImageFileWell(this)), m_themesList(new QComboBox(this)), m_themeName(new QLineEdit(this)),
      m_linked(new QButtonGroup(this)), m_save(new QPushButton(u"Save"_s, this)),
      m_showFolder(new QPushButton(u"Show Themes Folder"_s, this))
{
    setWindowTitle(u"Tovana Themes Creation"_s);

    auto* grid = new QGridLayout(m_monthsView);
    grid->setSpacing(6);
    grid->setContentsMargins(8, 8, 8, 8);
    for (int month = 1; month <= 12; ++month) {
        auto* well = new ImageFileWell(m_monthsView);
        well->setObjectName(u"month%1"_s.arg(month));
        well->setFixedSize(wellSize);
        // Four wells to a row: month 7 gives row 6 / 4 = 1 and column 6 % 4 = 2.
        grid->addWidget(well, (month - 1) / 4, (month - 1) % 4);
        m_wells.at(month - 1) = well;
    }
    m_tabs->addTab(m_monthsView, u"Months"_s);

    // The saved preview is only shown: a drop there would mean nothing.
    m_preview->setAcceptDrops(false);
    m_preview->setFixedSize(wellSize * 2);
    m_preview->setToolTip(u"The theme's preview"_s);
    auto* previewLabel = new QLabel(u"Preview"_s, this);
    previewLabel->setAlignment(Qt::AlignHCenter);

    m_themesList->setObjectName(u"themesList"_s);
    m_themeName->setObjectName(u"themeName"_s);
    m_themeName->setPlaceholderText(u"The theme's name"_s);

    auto* link = new QRadioButton(u"Link to the pictures"_s, this);
    auto* copy = new QRadioButton(u"Copy the pictures"_s, this);
    // The controller relies on these ids: it reads 0 as linking and checks 1 at the start. Neither
    // button is checked here.
    m_linked->addButton(link, 0);
    m_linked->addButton(copy, 1);
    auto* placing = new QGroupBox(u"Pictures"_s, this);
    auto* placingLayout = new QVBoxLayout(placing);
    placingLayout->addWidget(link);
    placingLayout->addWidget(copy);

    auto* form = new QFormLayout;
    form->addRow(u"Load theme:"_s, m_themesList);
    form->addRow(u"Name:"_s, m_themeName);

    auto* side = new QVBoxLayout;
    side->addWidget(m_preview, 0, Qt::AlignHCenter);
    side->addWidget(previewLabel);
    side->addSpacing(8);
    side->addLayout(form);
    side->addWidget(placing);
    side->addStretch(1);

    auto* top = new QHBoxLayout;
    top->addWidget(m_tabs, 0, Qt::AlignTop);
    top->addLayout(side, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_showFolder);
    buttons->addStretch(1);
    buttons->addWidget(m_save);
    m_save->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
}

// grab() renders the widget with its children, so the wells' pictures are included. On a scaled
// display the image has more pixels than the widget's logical size.
QImage ThemeWindow::snapshot(QWidget& view)
{
    return view.grab().toImage();
}

void ThemeWindow::closeEvent(QCloseEvent* event)
{
    // The window is still inside its close handling when closed() goes out, so a directly
    // connected slot must not delete it.
    event->accept();
    emit closed();
}
