/*
 * Shows the paper, orientation and margins of a given page layout and builds a new layout from
 * what the widgets hold. The constructor converts margins from points to the system locale's unit;
 * OK and Cancel only close the dialog, and the result comes from calling pageLayout(), which
 * converts back. m_given keeps the original margins and m_shown what the boxes displayed for them,
 * so a margin left alone is not rounded. Margins too large for the chosen paper are scaled down
 * last.
 */
#include "print/PageSetupDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tovana {

namespace {

constexpr QPageSize::PageSizeId offeredSizes[] = {
    QPageSize::A4,     QPageSize::A5,    QPageSize::A3,        QPageSize::B5,
    QPageSize::Letter, QPageSize::Legal, QPageSize::Executive, QPageSize::Tabloid,
};

} // namespace

PageSetupDialog::PageSetupDialog(const QPageLayout& layout, QWidget* parent)
    : QDialog(parent)
    , m_paper(new QComboBox(this))
    , m_portrait(new QRadioButton(u"Portrait"_s, this))
    , m_landscape(new QRadioButton(u"Landscape"_s, this))
    , m_left(new QDoubleSpinBox(this))
    , m_top(new QDoubleSpinBox(this))
    , m_right(new QDoubleSpinBox(this))
    , m_bottom(new QDoubleSpinBox(this))
{
    setWindowTitle(u"Page Setup"_s);
    const bool inches = QLocale::system().measurementSystem() != QLocale::MetricSystem;
    // Points per inch, or per millimetre (about 2.83); the boxes divide by it and pageLayout()
    // multiplies by it. Both imperial systems Qt knows count as inches.
    m_pointsPerUnit = inches ? 72.0 : 72.0 / 25.4;

    m_paper->setObjectName(u"paper"_s);
    for (const QPageSize::PageSizeId id : offeredSizes)
        m_paper->addItem(QPageSize::name(id), int(id));
    const QPageSize::PageSizeId current = layout.pageSize().id();
    // A valid size outside the list gets an entry of its own. An invalid one gets none; findData
    // then returns -1 and the first entry, A4, is selected.
    if (m_paper->findData(int(current)) < 0 && layout.pageSize().isValid())
        m_paper->addItem(layout.pageSize().name(), int(current));
    m_paper->setCurrentIndex(std::max(0, m_paper->findData(int(current))));

    m_portrait->setObjectName(u"portrait"_s);
    m_landscape->setObjectName(u"landscape"_s);
    (layout.orientation() == QPageLayout::Landscape ? m_landscape : m_portrait)->setChecked(true);

    const QMarginsF margins = layout.margins(QPageLayout::Point);
    const std::pair<QDoubleSpinBox*, double> boxes[] = {
        {m_left, margins.left()}, {m_top, margins.top()}, {m_right, margins.right()}, {m_bottom, margins.bottom()}};
    for (const auto& [box, points] : boxes) {
        // Decimals come first because the box rounds its range and value to them. The range comes
        // before the value because the default limit near 100 would clip a margin of 105 mm.
        box->setDecimals(inches ? 2 : 1);
        box->setSingleStep(inches ? 0.05 : 1);
        box->setRange(0, 300 / m_pointsPerUnit);
        box->setSuffix(inches ? u" in"_s : u" mm"_s);
        box->setValue(points / m_pointsPerUnit);
    }
    m_given = margins;
    // Read back from the boxes rather than computed, since they round and clamp: 20 points is 7.06
    // mm but shows as 7.1.
    m_shown = QMarginsF(m_left->value(), m_top->value(), m_right->value(), m_bottom->value());
    m_left->setObjectName(u"left"_s);
    m_top->setObjectName(u"top"_s);
    m_right->setObjectName(u"right"_s);
    m_bottom->setObjectName(u"bottom"_s);

    auto* orientation = new QGroupBox(u"Orientation"_s, this);
    auto* orientationRow = new QHBoxLayout(orientation);
    orientationRow->addWidget(m_portrait);
    orientationRow->addWidget(m_landscape);

    auto* marginsBox = new QGroupBox(u"Margins"_s, this);
    auto* marginsGrid = new QGridLayout(marginsBox);
    marginsGrid->addWidget(new QLabel(u"Top"_s, marginsBox), 0, 1, Qt::AlignHCenter);
    marginsGrid->addWidget(m_top, 1, 1);
    marginsGrid->addWidget(new QLabel(u"Left"_s, marginsBox), 2, 0);
    marginsGrid->addWidget(m_left, 3, 0);
    marginsGrid->addWidget(new QLabel(u"Right"_s, marginsBox), 2, 2);
    marginsGrid->addWidget(m_right, 3, 2);
    marginsGrid->addWidget(new QLabel(u"Bottom"_s, marginsBox), 4, 1, Qt::AlignHCenter);
    marginsGrid->addWidget(m_bottom, 5, 1);

    auto* paperRow = new QFormLayout;
    paperRow->addRow(u"Paper:"_s, m_paper);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* column = new QVBoxLayout(this);
    column->addLayout(paperRow);
    column->addWidget(orientation);
    column->addWidget(marginsBox);
    column->addWidget(buttons);
}

QPageLayout PageSetupDialog::pageLayout() const
{
    const QPageSize size(QPageSize::PageSizeId(m_paper->currentData().toInt()));
    const QPageLayout::Orientation orientation =
        m_landscape->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait;
    const auto points = [this](const QDoubleSpinBox* box, double shown, double given) {
        // An untouched 7.1 mm gives the original 20 points, not 20.13. The exact comparison works
        // because both sides were read from the same box.
        return box->value() == shown ? given : box->value() * m_pointsPerUnit;
    };
    const QMarginsF margins(points(m_left, m_shown.left(), m_given.left()), points(m_top, m_shown.top(), m_given.top()),
                            points(m_right, m_shown.right(), m_given.right()),
                            points(m_bottom, m_shown.bottom(), m_given.bottom()));
    QPageLayout layout(size, orientation, QMarginsF(), QPageLayout::Point);
    // Orientation is already applied, so landscape A4 is 842 points wide and 595 high here.
    const QSizeF paper = layout.fullRectPoints().size();
    // Each pair of margins leaves at least a quarter of the paper.
    const auto cut = [](double& first, double& second, double across) {
        // On portrait A4, 595 points wide, room is 446.25: left and right of 300 each are scaled
        // by 0.74375 to 223.125, which keeps their ratio.
        const double room = across * 0.75;
        if (first + second > room) {
            const double scale = room / (first + second);
            first *= scale;
            second *= scale;
        }
    };
    double left = margins.left();
    double right = margins.right();
    double top = margins.top();
    double bottom = margins.bottom();
    cut(left, right, paper.width());
    cut(top, bottom, paper.height());
    // Set only after the cut, because setMargins by default refuses margins outside the page's
    // limits and would leave the zeros from construction.
    layout.setMargins(QMarginsF(left, top, right, bottom));
    return layout;
}

} // namespace tovana

#include "moc_PageSetupDialog.cpp"
