/*
 * Builds the stock menu's option sheet and carries its values between the settings suite and the
 * controls. A caller runs load() to fill the sheet and, after a result of 1, save() to write it
 * back. The colours, period and quote value are held by the controls themselves, while the item
 * font is kept in aStockFont beside its label. The colour and font panels come from outside the
 * sheet, so ok(), cancel() and closeEvent() all go through closePanels() before the dialog ends.
 */
#include "StockOptionsPanel.h"

#include "StockEditorServices.h"

#include "StockDisplaySettings.h"
#include "TovanaLoadFonts.h"
#include "TovanaNotifications.h"
#include "TovanaStockTools.h"

#include "bundle/Bundle.h"
#include "notify/DistributedNotificationCenter.h"
#include "panels/ColourPanel.h"
#include "panels/ColourWell.h"
#include "panels/FontPanel.h"
#include "settings/SettingsDomain.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFontInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

const QList<int>& StockOptionsPanel::refreshPeriods()
{
    // Zero has to stay first, because setRefresh() falls back to index 0 for a period that is not
    // in this list.
    static const QList<int> periods{0, 1, 5, 10, 15, 30, 60, 120};
    return periods;
}

QStringList StockOptionsPanel::columnValueTitles()
{
    // The position is the number that gets stored, so a title added in the middle would shift the
    // meaning of saved choices; Volume, for example, is 7.
    return {tr("None"), tr("Symbol"), tr("Last Trade"), tr("Change"), tr("Open"), tr("Day's High"),
            tr("Day's Low"), tr("Volume"), tr("Trade Date"), tr("Trade Time"), tr("Name")};
}

StockOptionsPanel::StockOptionsPanel(const StockEditorServices& services, QWidget* parent)
    : QDialog(parent), m_services(services)
{
    setObjectName(u"StockOptions"_s);
    setWindowTitle(m_services.bundle.localizedString(u"Stock Menu Options"_s));
    setWindowModality(Qt::WindowModal);
    const auto text = [this](const QString& key) { return m_services.bundle.localizedString(key); };

    oColorDown = new tovana::ColourWell(m_services.colourPanel, this);
    oColorUp = new tovana::ColourWell(m_services.colourPanel, this);
    oColorItems = new tovana::ColourWell(m_services.colourPanel, this);
    oStockFontInfo = new QLabel(this);
    oStockFontInfo->setMinimumWidth(180);
    fontButton = new QPushButton(text(u"Set Font…"_s), this);
    // Off here and on Cancel, since a focused auto-default button in a dialog would take the Enter
    // key from OK.
    fontButton->setAutoDefault(false);
    oPopUpRefresh = new QComboBox(this);
    // Each item carries its minutes as data, and getRefresh() reads that instead of the position:
    // 15 minutes sits at index 4 but is saved as 15.
    for (const int minutes : refreshPeriods())
        oPopUpRefresh->addItem(minutes == 0 ? text(u"Never"_s)
                                            : minutes == 1 ? text(u"Every minute"_s)
                                                           : text(u"Every %1 minutes"_s).arg(minutes),
                               minutes);
    oPopUpValue = new QComboBox(this);
    oPopUpValue->addItems(columnValueTitles());
    okButton = new QPushButton(text(u"OK"_s), this);
    cancelButton = new QPushButton(text(u"Cancel"_s), this);
    cancelButton->setAutoDefault(false);
    okButton->setDefault(true);

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    const struct {
        tovana::ColourWell* well;
        const char* title;
    } wells[] = {{oColorUp, "Rising:"}, {oColorDown, "Falling:"}, {oColorItems, "Symbol and price:"}};
    for (const auto& w : wells) {
        auto* row = new QHBoxLayout;
        row->addWidget(w.well);
        row->addStretch(1);
        form->addRow(text(QString::fromUtf8(w.title)), row);
    }
    auto* font = new QHBoxLayout;
    font->addWidget(oStockFontInfo, 1);
    font->addWidget(fontButton);
    form->addRow(text(u"Font:"_s), font);
    form->addRow(text(u"Refresh:"_s), oPopUpRefresh);
    form->addRow(text(u"Show in the menu:"_s), oPopUpValue);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancelButton);
    buttons->addWidget(okButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    connect(okButton, &QPushButton::clicked, this, &StockOptionsPanel::ok);
    connect(cancelButton, &QPushButton::clicked, this, &StockOptionsPanel::cancel);
    connect(fontButton, &QPushButton::clicked, this, [this] { SetFont(1); });
}

StockOptionsPanel::~StockOptionsPanel() = default;

QColor StockOptionsPanel::getColorSetting(int tag) const
{
    switch (tag) {
    case 1: return oColorDown->colour();
    case 2: return oColorUp->colour();
    case 3: return oColorItems->colour();
    default: return {};
    }
}

void StockOptionsPanel::setColor(const QColor& colour, int tag)
{
    switch (tag) {
    case 1: oColorDown->setColour(colour); break;
    case 2: oColorUp->setColour(colour); break;
    case 3: oColorItems->setColour(colour); break;
    default: break;
    }
}

int StockOptionsPanel::getRefresh() const { return oPopUpRefresh->currentData().toInt(); }

void StockOptionsPanel::setRefresh(int minutes)
{
    const int index = oPopUpRefresh->findData(minutes);
    oPopUpRefresh->setCurrentIndex(index < 0 ? 0 : index);
}

int StockOptionsPanel::getColumnValue() const { return oPopUpValue->currentIndex(); }

void StockOptionsPanel::setColumnValue(int index)
{
    oPopUpValue->setCurrentIndex(index >= 0 && index < oPopUpValue->count() ? index : 0);
}

void StockOptionsPanel::showFont()
{
    oStockFontInfo->setFont(aStockFont);
    oStockFontInfo->setText(u"%1 %2"_s.arg(QFontInfo(aStockFont).family()).arg(aStockFont.pointSizeF(), 0, 'f', 0));
}

void StockOptionsPanel::LoadStockFont(const tovana::SettingsDomain& suite)
{
    // When no font comes back from the suite, aStockFont and its label keep what they had.
    if (const std::optional<QFont> font =
            TovanaLoadFonts::TovanaLoadFont(suite, StockDisplayKey::Font, StockDisplaySettings::defaultFontSize,
                                            StockDisplaySettings::defaultFontName)) {
        aStockFont = *font;
        showFont();
    }
}

void StockOptionsPanel::load(const tovana::SettingsDomain& suite)
{
    const StockDisplaySettings settings = StockDisplaySettings::read(suite);
    setColor(settings.upColour, 2);
    setColor(settings.downColour, 1);
    setColor(settings.itemColour, 3);
    LoadStockFont(suite);
    // Holds minutes, not a combo box index, and keeps the value as read even when setRefresh() has
    // to select something else.
    oldStockRefreshIndex = settings.refreshMinutes;
    setRefresh(oldStockRefreshIndex);
    oldStockValueIndex = settings.valueColumn;
    setColumnValue(oldStockValueIndex);
}

void StockOptionsPanel::save(tovana::SettingsDomain& suite)
{
    suite.setValue(StockDisplayKey::DownColour, TovanaStockTools::colorToString(getColorSetting(1)));
    TovanaLoadFonts::TovanaSaveFont(suite, StockDisplayKey::Font, getStockFont());
    suite.setValue(StockDisplayKey::UpColour, TovanaStockTools::colorToString(getColorSetting(2)));
    suite.setValue(StockDisplayKey::ItemColour, TovanaStockTools::colorToString(getColorSetting(3)));
    // Compared with the value load() read, not with the item first selected: a stored 7 is not
    // offered, shows as the first item, and so is written back as 0.
    if (getRefresh() != oldStockRefreshIndex)
        suite.setValue(StockDisplayKey::RefreshMinutes, qint64(getRefresh()));
    if (getColumnValue() != oldStockValueIndex)
        suite.setValue(StockDisplayKey::ValueColumn, qint64(getColumnValue()));
    // Keep this before the post, or a listener that rereads the settings on the notification could
    // do so before they are synchronised.
    suite.synchronise();
    m_services.notifications.post(TovanaStockPrefsChangeNotification);
}

void StockOptionsPanel::SetFont(int tag)
{
    // Set before the panel opens, because changeFont() drops any font while tagSet is not 1. The
    // sheet passes itself as the panel's owner, which closePanels() checks later.
    tagSet = tag;
    m_services.fontPanel.setPanelFont(aStockFont);
    m_services.fontPanel.orderFront(this, [this](const QFont& font) { changeFont(font); });
}

void StockOptionsPanel::changeFont(const QFont& font)
{
    if (tagSet != 1)
        return;
    aStockFont = font;
    oStockFontInfo->setFont(aStockFont);
    // QFontInfo gives the family actually matched on this system, which may differ from the one
    // requested.
    oStockFontInfo->setText(u"%1 - %2"_s.arg(aStockFont.pointSizeF(), 0, 'f', 0).arg(QFontInfo(aStockFont).family()));
}

void StockOptionsPanel::closePanels(bool applyFont)
{
    m_services.colourPanel.orderOut();
    // The font panel may belong to another owner by now; then its font is not taken and it stays
    // open. Otherwise the panel's current font is read before the panel is put away.
    if (m_services.fontPanel.owner() == this) {
        if (applyFont)
            changeFont(m_services.fontPanel.panelFont());
        m_services.fontPanel.orderOut();
    }
}

void StockOptionsPanel::ok()
{
    // Done before the dialog ends, so a caller that saves on code 1 gets the font last set in the
    // panel.
    closePanels(true);
    done(1);
}

void StockOptionsPanel::cancel()
{
    // Nothing is rolled back here: a font already delivered through changeFont() stays in
    // aStockFont and is simply not saved.
    closePanels(false);
    done(0);
}

void StockOptionsPanel::closeEvent(QCloseEvent* event)
{
    // QDialog's handler calls reject() on a visible dialog, which leads to cancel(), so closing
    // the window ends with code 0.
    closePanels(true);
    QDialog::closeEvent(event);
}
