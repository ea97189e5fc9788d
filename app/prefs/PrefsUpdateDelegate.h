#pragma once

#include <QObject>

// The update-check panel, one per application. Until it is built, it logs
// what it will show.
class PrefsUpdateDelegate : public QObject {
    Q_OBJECT

public:
    explicit PrefsUpdateDelegate(QObject* parent = nullptr);

    void showPanel();
    // Asks the maker's server for the latest version.
    void CheckForUpdates();
};
