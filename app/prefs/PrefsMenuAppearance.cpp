// The menu-bar preferences' fonts, colours and toolbar.

#include "PrefsMenuDelegate.h"

#include "AppLog.h"
#include "MenuBarOptions.h"
#include "PrefsMenuWindow.h"

#include "ToolbarItemDictionary.h"
#include "TovanaLoadFonts.h"
#include "TovanaNotifications.h"

#include "notify/DistributedNotificationCenter.h"
#include "panels/ColourWell.h"
#include "panels/FontPanel.h"
#include "settings/SettingsDomain.h"
#include "sound/SoundService.h"
#include "text/PackedText.h"

#include <QFontInfo>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSizePolicy>
#include <QTabWidget>
#include <QToolBar>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The name a font is shown by: its family, and its style unless that is the
// plain one.
QString displayName(const QFont& font)
{
    // QFontInfo describes the font actually in use, so a family that is not installed appears
    // under the name of its substitute.
    const QFontInfo info(font);
    QString name = info.family();
    const QString style = info.styleName();
    if (!style.isEmpty() && style != u"Regular"_s && style != u"Book"_s && style != u"Normal"_s)
        name += u' ' + style;
    return name;
}

void setTextColour(QLabel* label, const QColor& colour)
{
    // The label's palette is copied, changed in one role and set back, which leaves its other
    // colours as they were.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

// The info field shows the face in the field's own size: a 99-point sample
// would not fit the window.
void setFace(QLabel* label, const QFont& font)
{
    QFont face = font;
    // A default-made QFont is the application's font, so this takes its size and keeps family and
    // style. The real size appears in the text only.
    face.setPointSizeF(QFont().pointSizeF());
    label->setFont(face);
}

// label and toolTip are translation keys, and image names a png in the bundle. request is a
// reference, so the string it names must live as long as the table.
struct ToolbarRow {
    const char16_t* label;
    const char16_t* image;
    const char16_t* toolTip;
    const QString& request;
};

// The toolbar's items, in this order; each posts its request on the
// distributed centre, which the application itself answers.
const ToolbarRow toolbarRows[] = {
    {u"Calendar", u"TovanaCal", u"Show Calendar Preferences window", TovanaOpenCalPrefsCommand},
    {u"Stocks Portfolio", u"TovanaStocks", u"Show Stocks Preferences window", TovanaEditStockPortfolioCommand},
    {u"Alarms & Chimes", u"TovanaAlarm", u"Show Alarms and Chimes Preferences window", TovanaOpenTimerPrefsCommand},
    {u"Floating Clocks", u"TovanaLocations", u"Show Floating Clocks Preferences window",
     TovanaOpenFloatingClockPrefsCommand},
    {u"Stop Watch", u"TovanaStopWatch", u"Show Stop Watch window", TovanaStartStopWatchCommand},
};

// QToolBar has no stretch item of its own. An empty expanding widget at each end takes up the
// spare width and keeps the items in the middle.
QWidget* flexibleSpace(QWidget* parent)
{
    auto* space = new QWidget(parent);
    space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return space;
}

} // namespace

// --- Fonts ------------------------------------------------------------------

void PrefsMenuDelegate::showFont(QLabel* info, const std::optional<QFont>& font, const QColor& colour)
{
    // Without a font the label keeps both its text and its colour.
    if (!font)
        return;
    setFace(info, *font);
    info->setText(displayName(*font) + u' ' + tovana::formatPacked("%2.0f", font->pointSizeF()));
    setTextColour(info, colour);
}

QFont* PrefsMenuDelegate::fontOfTag(int tag)
{
    // The result points into the member itself, so it holds only until that font is reset. Null
    // means either an unknown tag or a font that did not load, which is why SetFont checks the tag
    // again before it logs.
    std::optional<QFont>* font = tag == 1 ? &DateFont : tag == 9 ? &TimeFont : tag == 2 ? &LocFont : nullptr;
    return font && *font ? &**font : nullptr;
}

void PrefsMenuDelegate::SetFont(QPushButton* sender)
{
    // Remembered because the font panel's callback brings only a font; changeFont needs the tag to
    // tell the date from the time.
    m_tagSet = sender->property("tag").toInt();
    prefWin->theTabs->setFocus();
    if (const QFont* font = fontOfTag(m_tagSet))
        m_services.fontPanel.setPanelFont(*font);
    else if (m_tagSet != 1 && m_tagSet != 9 && m_tagSet != 2)
        tovana::logLine(lcApp(), u"font -- tag = %1"_s.arg(m_tagSet));
    m_services.fontPanel.orderFront(this, [this](const QFont& font) { changeFont(font); });
}

void PrefsMenuDelegate::changeFont(const QFont& chosen)
{
    PrefsMenuWindow& w = *prefWin;
    // The tab in front decides where the font goes. On tab 0 the last font button then picks date
    // or time; on tab 1 it is always the location font, whatever the tag; any other tab is refused
    // with a beep.
    const int tab = PrefsMenuWindow::tabIdentifier(w.theTabs->currentIndex());
    if (tab != 0 && tab != 1) {
        tovana::logLine(lcApp(), u"Font change bug %1"_s.arg(tab));
        m_services.sound.systemBeep();
        return;
    }
    // The size the user asked for, before the limit below.
    const QString info = tovana::formatPacked("%2.0f", chosen.pointSizeF()) + u" - "_s + displayName(chosen);
    QFont font = chosen;
    const double limit = tab == 0 ? MenuBarOptions::maxMenuBarFontSize : MenuBarOptions::maxLocFontSize;
    // Cuts the font down to the tab's limit and shows the result in the panel. If the limit were
    // 20, a choice of 36 points would be stored as 20 while the label still reads 36.
    const auto limited = [&] {
        if (font.pointSizeF() > limit) {
            font.setPointSizeF(limit);
            m_services.fontPanel.setPanelFont(font);
        }
    };

    if (tab == 0) {
        QLabel* field = m_tagSet == 1 ? w.MyFontDateInfo : m_tagSet == 9 ? w.MyFontTimeInfo : nullptr;
        if (!field) {
            tovana::logLine(lcApp(), u"menu bar - bad font button: %1"_s.arg(m_tagSet));
        } else {
            limited();
            setFace(field, font);
            field->setText(info);
            const QString key = m_tagSet == 1 ? u"DateFont"_s : u"TimeFont"_s;
            (m_tagSet == 1 ? DateFont : TimeFont) = font;
            // Stored before SendMenuBarItemFlags below, so the flush it starts covers the new
            // font.
            TovanaLoadFonts::TovanaSaveFont(suite(), key, font);
        }
        SendMenuBarItemFlags();
        return;
    }
    limited();
    setFace(w.MyFontItemInfo, font);
    w.MyFontItemInfo->setText(info);
    LocFont = font;
    TovanaLoadFonts::TovanaSaveFont(suite(), u"LocFont"_s, font);
    // The location font is announced with the general update, not with the menu-bar flags that the
    // date and time fonts use.
    flushThenPost(TovanaUpdateNotification, u"defaultsChanged"_s);
}

// --- Colours ----------------------------------------------------------------

void PrefsMenuDelegate::changeColor(tovana::ColourWell* well)
{
    PrefsMenuWindow& w = *prefWin;
    // The two branches differ in who announces: SaveMenuBarSettings ends by posting, while
    // SaveMenuItemSettings only stores, so the location colour needs a post of its own. Both bar
    // labels are coloured again whichever of the two wells changed.
    if (well == w.ColorDateBar || well == w.ColorTimeBar) {
        setTextColour(w.MyFontDateInfo, w.ColorDateBar->colour());
        setTextColour(w.MyFontTimeInfo, w.ColorTimeBar->colour());
        SaveMenuBarSettings();
    } else if (well == w.ColorLocation) {
        setTextColour(w.MyFontItemInfo, w.ColorLocation->colour());
        SaveMenuItemSettings();
        flushThenPost(TovanaUpdateNotification, u"defaultsChanged"_s);
    }
}

// --- The toolbar ------------------------------------------------------------

void PrefsMenuDelegate::SetupToolBarItems()
{
    for (const ToolbarRow& row : toolbarRows) {
        // The translated label is also the identifier, and toolbaritemclicked finds the row by it,
        // so the labels must differ from one another in each language.
        const QString label = localized(QString::fromUtf16(row.label));
        const QString image = m_services.bundle.pathForResource(QString::fromUtf16(row.image), u"png"_s);
        ToolbarItemDescription description;
        description.identifier = label;
        description.label = label;
        description.paletteLabel = label;
        description.toolTip = localized(QString::fromUtf16(row.toolTip));
        description.target = this;
        description.setContent = &ToolbarItem::setImage;
        // A picture that is missing leaves the item without one.
        if (!image.isEmpty())
            description.content = QIcon(image);
        description.action = [this](ToolbarItem* item) { toolbaritemclicked(item); };
        addToolbarItem(*m_toolbarItems, description);
    }

    QToolBar* toolbar = prefWin->toolbar;
    QStringList identifiers = m_toolbarItems->identifiers();
    // The items are placed by translated label, ignoring case, and not by their order in the
    // table. The English labels give Alarms & Chimes, Calendar, Floating Clocks, Stocks Portfolio,
    // Stop Watch.
    std::sort(identifiers.begin(), identifiers.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    toolbar->addWidget(flexibleSpace(toolbar));
    for (const QString& identifier : identifiers)
        toolbar->addAction(m_toolbarItems->item(identifier));
    toolbar->addWidget(flexibleSpace(toolbar));

    // The items work while the window is the active one.
    const auto validate = [this] {
        const bool key = prefWin->isActiveWindow();
        for (const QString& identifier : m_toolbarItems->identifiers())
            m_toolbarItems->item(identifier)->setEnabled(key);
    };
    connect(prefWin, &PrefsMenuWindow::activationChanged, this, validate);
    // The signal tells only of later changes, so the state at the start is set by hand.
    validate();
}

void PrefsMenuDelegate::toolbaritemclicked(ToolbarItem* item)
{
    const QString label = item->label();
    tovana::debugLine(lcApp(), u"Click %1!"_s.arg(label));
    // Stops at the first row whose translated label matches. When the post fails, the click leaves
    // a log line and nothing else.
    for (const ToolbarRow& row : toolbarRows) {
        if (label != localized(QString::fromUtf16(row.label)))
            continue;
        if (const tovana::Status posted = m_services.notifications.post(row.request); !posted)
            tovana::logLine(lcApp(), u"%1 is not asked for: %2"_s.arg(row.request, posted.error()));
        return;
    }
}
