#pragma once

#include <QObject>

// The alarms preferences pane's controller, one per application. Until the
// pane is built, it logs what it will show.
class PrefsTimersDelegate : public QObject {
    Q_OBJECT

public:
    explicit PrefsTimersDelegate(QObject* parent = nullptr);

    // Brings the preferences window with the alarms pane to the front.
    void showPanel();
    // The warn-me durations editor, as a sheet of the pane's window.
    void EditTimes();
    // The warning titles editor, as a sheet of the pane's window.
    void EditTitles();
};
