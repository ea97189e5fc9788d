#pragma once

#include <QWidget>

#include <array>

class ImageFileWell;
class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

// The theme creation window: a "Months" tab whose page holds exactly the
// twelve month wells (4 by 3, January at the top left: the theme's preview
// is a snapshot of that page), a well that shows the theme's saved preview,
// the pop-up of existing themes, the name field, the choice between linking
// and copying the pictures, and the buttons. It only shows; the controller
// acts. Closing it sends closed().
class ThemeWindow : public QWidget {
    Q_OBJECT

public:
    explicit ThemeWindow(QWidget* parent = nullptr);

    // The page of the months tab (monthsTab's view).
    QWidget& monthsView() const { return *m_monthsView; }
    // Month m's well at [m - 1].
    ImageFileWell& monthWell(int month) const { return *m_wells.at(month - 1); }
    ImageFileWell& previewWell() const { return *m_preview; }
    QComboBox& themesList() const { return *m_themesList; }   // pThemesList
    QLineEdit& themeName() const { return *m_themeName; }     // oThemeName
    QButtonGroup& linked() const { return *m_linked; }        // oLinked: id 0 links, 1 copies
    QPushButton& saveButton() const { return *m_save; }
    QPushButton& showFolderButton() const { return *m_showFolder; }

    // A picture of what the view has drawn, the size of its bounds.
    static QImage snapshot(QWidget& view);

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QTabWidget* m_tabs;
    QWidget* m_monthsView;
    std::array<ImageFileWell*, 12> m_wells{};
    ImageFileWell* m_preview;
    QComboBox* m_themesList;
    QLineEdit* m_themeName;
    QButtonGroup* m_linked;
    QPushButton* m_save;
    QPushButton* m_showFolder;
};
