// The menu-bar preferences' three format pop-ups (date, time, location
// time) and the sheet for a format of the user's own.

#include "PrefsMenuDelegate.h"

#include "AppLog.h"
#include "PrefsMenuWindow.h"

#include "CalendarSample.h"
#include "CustomDatePanel.h"

#include "settings/SettingsDomain.h"
#include "sound/SoundService.h"
#include "time/Clock.h"

#include <QComboBox>
#include <QDateTime>
#include <QTimeZone>

using namespace Qt::StringLiterals;

// Callers use the returned pop-up without a null check, so a further kind of list needs its own
// case here before it is passed in. The null after the switch is reached only by a value outside
// the three cases.
QComboBox* PrefsMenuDelegate::popUpOf(List list) const
{
    switch (list) {
    case List::Date: return prefWin->dateFormat;
    case List::Time: return prefWin->timeFormat;
    case List::LocationTime: return prefWin->timeLocFormat;
    }
    return nullptr;
}

// Reads the settings on each call and keeps no copy, so a format just written by
// customFormatDidEnd is what the next caller gets.
std::optional<QString> PrefsMenuDelegate::formatOf(List list) const
{
    return suite().string(DateFormatLists::key(list));
}

// The panel is made on first use and then kept. customFormatDidEnd relies on this: it asks for the
// panel again after the sheet has ended and must get the same one to read the text from.
CustomDatePanel& PrefsMenuDelegate::customDatePanel()
{
    if (!m_customDatePanel)
        m_customDatePanel = std::make_unique<CustomDatePanel>(m_services.clock);
    return *m_customDatePanel;
}

void PrefsMenuDelegate::LoadDateFormatMenu()
{
    m_lists = DateFormatLists::read(m_services.bundle, m_userFormats, [this] { m_services.sound.systemBeep(); });
    fillFormatPopUps();
}

// With incomplete lists this returns before it touches a pop-up, so the items already there stay.
void PrefsMenuDelegate::fillFormatPopUps()
{
    if (!m_lists || !m_lists->complete())
        return;
    // One moment for every sample.
    const QDateTime now = m_services.clock.now();
    const QTimeZone zone = m_services.clock.systemTimeZone();
    for (const List list : DateFormatLists::all) {
        QComboBox* popUp = popUpOf(list);
        // Read before clear(), which drops the selection along with the items.
        const int selected = popUp->currentIndex();
        popUp->clear();
        const int count = int(m_lists->entries(list).size());
        for (int index = 0; index < count; ++index) {
            // A divider stays an item of its own, so every item keeps its
            // entry's position.
            if (m_lists->isDivider(list, index))
                popUp->insertSeparator(index);
            else
                popUp->addItem(calendarSample(now, zone, m_lists->itemFormat(list, index)));
        }
        // Qt selects the first item added to an empty combo box, so the selection has to be set
        // even when there was none. An index that no longer fits is dropped: with 5 selected
        // before and only 4 entries now, the pop-up ends at -1, nothing selected.
        popUp->setCurrentIndex(selected >= 0 && selected < count ? selected : -1);
    }
}

// Despite its name this writes nothing; it turns the pop-up's selection into a format and hands
// that back to the caller.
std::optional<QString> PrefsMenuDelegate::SaveDateFormats() const
{
    // Without every list the pop-ups stay empty, and what is stored stays.
    if (!m_lists || !m_lists->complete())
        return std::nullopt;
    const int index = prefWin->dateFormat->currentIndex();
    // The stored format goes in beside the index, which is passed on unchecked and is -1 when
    // nothing is selected.
    const std::optional<QString> format = m_lists->formatFor(List::Date, index, formatOf(List::Date));
    if (format)
        tovana::debugLine(lcApp(), u"NSdateFormat = %1 - %2 < %3"_s.arg(*format).arg(index).arg(
                                       m_lists->entries(List::Date).size()));
    return format;
}

std::optional<QString> PrefsMenuDelegate::SaveTimeFormats() const
{
    if (!m_lists || !m_lists->complete())
        return std::nullopt;
    const int index = prefWin->timeFormat->currentIndex();
    const std::optional<QString> format = m_lists->formatFor(List::Time, index, formatOf(List::Time));
    if (format)
        tovana::debugLine(lcApp(), u"NStimeFormat = %1 - %2 < %3"_s.arg(*format).arg(index).arg(
                                       m_lists->entries(List::Time).size()));
    return format;
}

// Same path as the date and time versions, but without a log line.
std::optional<QString> PrefsMenuDelegate::SaveLocTimeFormats() const
{
    if (!m_lists || !m_lists->complete())
        return std::nullopt;
    return m_lists->formatFor(List::LocationTime, prefWin->timeLocFormat->currentIndex(),
                              formatOf(List::LocationTime));
}

void PrefsMenuDelegate::chooseCustomDate(QComboBox* sender)
{
    tovana::debugLine(lcApp(), u"chooseCustomDateTime"_s);
    std::optional<QString> format;
    // Stays null when the sender is none of the three pop-ups; the check further down then opens
    // no sheet, just as it does when there is no format to start from.
    void (PrefsMenuDelegate::*didEnd)(int) = nullptr;
    if (sender == prefWin->timeLocFormat) {
        format = SaveLocTimeFormats();
        didEnd = &PrefsMenuDelegate::chooseCustomLocTimeDidEnd;
    } else if (sender == prefWin->dateFormat) {
        format = SaveDateFormats();
        didEnd = &PrefsMenuDelegate::chooseCustomDateDidEnd;
    } else if (sender == prefWin->timeFormat) {
        format = SaveTimeFormats();
        didEnd = &PrefsMenuDelegate::chooseCustomTimeDidEnd;
    }
    if (!didEnd || !format)
        return;
    CustomDatePanel& sheet = customDatePanel();
    sheet.setSetting(*format);
    // didEnd is captured by value because the callback may run after this method has returned and
    // its locals are gone.
    sheet.beginSheet(prefWin, this, [this, didEnd](int returnCode) { (this->*didEnd)(returnCode); });
}

void PrefsMenuDelegate::chooseCustomDateDidEnd(int returnCode) { customFormatDidEnd(List::Date, returnCode); }

void PrefsMenuDelegate::chooseCustomTimeDidEnd(int returnCode) { customFormatDidEnd(List::Time, returnCode); }

void PrefsMenuDelegate::chooseCustomLocTimeDidEnd(int returnCode)
{
    customFormatDidEnd(List::LocationTime, returnCode);
}

void PrefsMenuDelegate::customFormatDidEnd(List list, int returnCode)
{
    // Zero ends the sheet without effect: the stored format, the selection and the menu bar all
    // stay as they were.
    if (returnCode == 0)
        return;
    const QString text = customDatePanel().getSetting();
    suite().setValue(DateFormatLists::key(list), text);
    // Indexed by the numeric value of the list, so the order of these texts has to follow the
    // order of the List enumerators.
    static const char16_t* const logged[] = {u"custom date format: %1", u"custom time format: %1",
                                             u"custom Loc time format: %1"};
    tovana::debugLine(lcApp(), QString::fromUtf16(logged[static_cast<int>(list)]).arg(text));
    // Without lists there is no entry to select, but the format has already been stored and is
    // still sent on below.
    if (m_lists)
        popUpOf(list)->setCurrentIndex(m_lists->selectionFor(list, text));
    // Comes last so that the new format is stored and the pop-up agrees with it before the flags
    // go out.
    SendMenuBarItemFlags();
}
