#pragma once

#include <QColor>
#include <QDialog>
#include <QFont>

class QComboBox;
class QLabel;
class QPushButton;
struct StockEditorServices;

namespace tovana {
class ColourPanel;
class ColourWell;
class FontPanel;
class SettingsDomain;
} // namespace tovana

// The stock menu's options, a sheet on the portfolio editor's window: the
// colours of falling (well tag 1) and rising (tag 2) changes and of the
// other items (tag 3), the item font, the refresh period and the quote value
// an item shows. The values come from the settings each time the sheet
// opens (load()); OK ends it with code 1 and Cancel with 0, and only OK's
// caller saves (save()).
//
// Main thread only; the services must outlive it.
class StockOptionsPanel : public QDialog {
    Q_OBJECT

public:
    // The refresh periods offered, in minutes (0: no refresh on a timer).
    static const QList<int>& refreshPeriods();
    // The quote values offered, by item index (0: none, else the column).
    static QStringList columnValueTitles();

    StockOptionsPanel(const StockEditorServices& services, QWidget* parent);
    ~StockOptionsPanel() override;

    // Fills the sheet from suite.
    void load(const tovana::SettingsDomain& suite);
    // Writes what the sheet shows into suite: the colours and the font
    // always, the period and the value only when they differ from what
    // load() read; then synchronises and announces
    // "TovanaStockPrefsChangeNotification".
    void save(tovana::SettingsDomain& suite);

    // Colour of the well with tag 1, 2 or 3; invalid for any other tag.
    QColor getColorSetting(int tag) const;
    void setColor(const QColor& colour, int tag);
    int getRefresh() const;
    // Selects the period of minutes, or the first when none is offered.
    void setRefresh(int minutes);
    int getColumnValue() const;
    // Selects index, or the first when it is out of range.
    void setColumnValue(int index);
    void LoadStockFont(const tovana::SettingsDomain& suite);
    QFont getStockFont() const { return aStockFont; }
    // Opens the font panel on the item font (only tag 1 is a font).
    void SetFont(int tag);
    // A font chosen in the panel.
    void changeFont(const QFont& font);

    void ok();
    void cancel();
    // Escape is Cancel.
    void reject() override { cancel(); }

    tovana::ColourWell* oColorDown;
    tovana::ColourWell* oColorUp;
    tovana::ColourWell* oColorItems;
    QLabel* oStockFontInfo;
    QPushButton* fontButton;
    QComboBox* oPopUpRefresh;
    QComboBox* oPopUpValue;
    QPushButton* okButton;
    QPushButton* cancelButton;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showFont();
    void closePanels(bool applyFont);

    const StockEditorServices& m_services;
    QFont aStockFont;
    int oldStockValueIndex = 0;
    int oldStockRefreshIndex = 0;
    int tagSet = 0;
};
