#pragma once

#include <QDialog>
#include <QPageLayout>

class QComboBox;
class QDoubleSpinBox;
class QRadioButton;

namespace tovana {

// The page setup: paper, orientation and margins of a page layout, edited
// in millimetres (inches where the user's country measures in them) and
// kept in points. Qt's own page-setup dialog applies its choices only when
// it runs in a loop of its own, which nothing here may do; this one is
// opened with open() and read when it finishes.
class PageSetupDialog : public QDialog {
    Q_OBJECT

public:
    PageSetupDialog(const QPageLayout& layout, QWidget* parent);

    // What the controls show, in points; margins that would leave no room
    // on the paper are cut down to leave at least a quarter of it.
    QPageLayout pageLayout() const;

private:
    QComboBox* m_paper;
    QRadioButton* m_portrait;
    QRadioButton* m_landscape;
    QDoubleSpinBox* m_left;
    QDoubleSpinBox* m_top;
    QDoubleSpinBox* m_right;
    QDoubleSpinBox* m_bottom;
    double m_pointsPerUnit;
    // The margins as given, in points, and as the boxes first showed them:
    // a box left alone keeps its margin exactly, not as rounded for showing.
    QMarginsF m_given;
    QMarginsF m_shown;
};

} // namespace tovana
