#pragma once

#include "AlarmRecord.h"
#include "SoundPopUps.h"
#include "Tovana2Services.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

class PrefsTChimesDelegate;
class PrefsTimersWindow;
class RecurringAlarmsTable;
class warnMeEditorController;
class warnTitleEditorController;

namespace tovana {
class SettingsDomain;
struct Notification;
} // namespace tovana

// The alarms tab of the "Alarms & Chimes" preferences, one per application,
// made with its window on first use and living as long as the application;
// the window is only ever hidden. It also makes the chimes tab's controller,
// which shares the window.
//
// The tab edits two things. The recurring alarms, kept in the recurring
// alarms file (RecurringAlarmsTable): every add, delete and cell edit writes
// the whole file and announces it with "Tovana-WarnmeAtdateNotification"
// (no dictionary), so the clock reads it again; a drag waits for the next
// save (the window's close saves). And the options in the suite domain that
// every new alarm takes (title, message, speech, dialog, document, sound,
// play count, status icon): written at every option action and at the
// window's close; the option actions and the sound's choice then post
// "com.pelorin.tovana.LoadTimerOptions" (no object).
//
// An alarm of the type "Once" is not kept: it goes straight to the clock as
// the dictionary of "Tovana-WarnmeAtdateNotification".
//
// The time field is read as free text (readDateAndTime: the forms listed
// there, in the user's locale), and written back as "%I:%M:%S%p".
//
// Main thread only; the services must outlive it.
class PrefsTimersDelegate : public QObject {
    Q_OBJECT

public:
    explicit PrefsTimersDelegate(const Tovana2Services& services, QObject* parent = nullptr);
    ~PrefsTimersDelegate() override;

    // Brings the window with the alarms tab to the front.
    void showPanel();
    // The warn-me durations editor, as a sheet of the pane's window.
    void EditTimes();
    // The warning titles editor, as a sheet of the pane's window.
    void EditTitles();

    // Shows the stored alarm options.
    void LoadTimerOptions();
    // Writes the alarm options (nothing is posted).
    void SaveTimerOptions();
    // The icon pop-up, the open box and the path field: update, save, post.
    void SetTimerOptions(QObject* sender);
    // The sound pop-up's choice: previews it, saves and posts.
    void menuSelected(int index);
    // Reads the file into the table.
    void loadRecurringTimes();
    // Writes the table to the file; false (after the alert) when it failed.
    bool saveDocument();
    // The add button: keeps a recurring alarm or sends one for once.
    void WarnMeAt();
    // The record for the editor's fields at date (and keeps it unless it is
    // for once); none, after a beep, when the editor's fields are refused.
    std::optional<AlarmRecord> AddEvent(const QDateTime& date);
    // Enables the editor's fields for the chosen repeat type.
    void Repeating(QObject* sender);
    void setDaysOfWeek(const QString& days);
    // Fills the title pop-up from the warning titles list.
    void LoadWarningTitleMenu();
    void ShowHelp();
    void ApplySettings();
    // Shows the selected record in the editor.
    void tableViewSelectionDidChange();

    PrefsTimersWindow& window() const;
    RecurringAlarmsTable& table() const { return *m_table; }
    PrefsTChimesDelegate& chimes() const { return *m_chimes; }
    warnMeEditorController& durationsEditor();
    warnTitleEditorController& titlesEditor();

private:
    tovana::SettingsDomain& suite() const;
    QString localized(const QString& key) const;
    void awakeFromNib();
    void connectControls();
    int selectedRepeatType() const;
    void selectRepeatType(int type);
    void selectTitle(const QString& title);
    void selectIcon();
    void getSoundFile();
    // Writes what the user is typing in the message and path fields, so that
    // a reload does not take it away.
    void commitEditedFields();
    void windowWillClose();
    // Writes the alarm options and posts "com.pelorin.tovana.LoadTimerOptions".
    void saveAndAnnounce();
    void showWriteFailure(const QString& path);

    Tovana2Services m_services;
    QPointer<PrefsTimersWindow> m_window;
    std::unique_ptr<RecurringAlarmsTable> m_table;
    std::unique_ptr<PrefsTChimesDelegate> m_chimes;
    std::unique_ptr<warnMeEditorController> m_durationsEditor;
    std::unique_ptr<warnTitleEditorController> m_titlesEditor;
    SoundPopUps::Preview m_preview{m_services.sound};
    int alarmIconIndex = 0;
    // The index of "Customize..." in the title pop-up, and the title chosen
    // before it.
    int m_customizeItem = -1;
    int m_lastTitle = 0;
    int m_lastSound = 0;
};
