#pragma once

#include "ToDoServices.h"

#include "bundle/Bundle.h"

#include <QObject>
#include <QPointer>

class QMenu;
class myCalView;

// The calendar pane beside the to-do outline: the month grid set up for the
// pane (a frame of 2, margins 1 and 3, weeks from Saturday, two months
// across, picture style 6, no dropped pictures), its background picture
// ("TodoPrefsCalBG"), its options menu and the month navigation. Only the
// picture is stored; the other choices last while the extra is loaded.
class ToDoCalendarActions : public QObject {
    Q_OBJECT

public:
    // The web page of the calendar menu's item tagged 6.
    static inline const QString calendarLibraryAddress = QStringLiteral("https://www.thunderbird.net/calendar/holiday/");

    ToDoCalendarActions(myCalView& view, ToDoServices& services, const tovana::Bundle& bundle,
                        QObject* parent = nullptr);

    void loadPrefs();
    void WritePrefs();
    void setupDefaultCalendar();
    void changeCalBG();
    int PrefsCalBG() const { return m_prefsCalBG; }

    // The pane's options, by the menu item's tag: 5 the desktop's calendar
    // program, 6 the calendar library's web page, 11 week numbers, 12 the
    // cell frame, 13 to 15 the first weekday (Sunday, Monday, Saturday), 16
    // and 17 one or two months across, 18 the grid, 100 to 102 the picture.
    void VeskPrefOptions(int tag);
    // Ticks the items of a menu of VeskPrefOptions() items (tags in their
    // data) as the pane stands.
    void validateMenu(QMenu& menu) const;
    // A calendar file of the list (the calendars menu): with Option held it
    // is shown in the file manager, otherwise opened with the desktop's
    // handler for it.
    void openCalendarFile(const QString& path);

    void Today();
    void nextMonth();
    void prevMonth();
    // The month that lies months from today.
    void sliderMonth(int months);

    myCalView& view() { return m_view; }

private:
    void openCalendarProgram();

    myCalView& m_view;
    ToDoServices& m_services;
    tovana::Bundle m_bundle;
    int m_prefsCalBG = 0;
};
