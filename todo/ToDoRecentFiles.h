#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

namespace tovana {
class SettingsDomain;
}

// The to-do window's recent files: the paths of the files opened or saved,
// newest first, each at most once, kept as "vCalRecent" in the host's
// settings. The menu that shows them is the window's; this is what it shows.
class ToDoRecentFiles : public QObject {
    Q_OBJECT

public:
    struct Item {
        QString path;
        // The file name without its extension, "<name> (read only)" for a
        // file that exists and cannot be written.
        QString title;
        // Only a file that exists can be chosen; its tip is the path, or
        // "file missing".
        bool enabled = false;
        QString toolTip;
    };

    // host must outlive the list. Nothing is read until loadRecentMenu().
    explicit ToDoRecentFiles(tovana::SettingsDomain& host, QObject* parent = nullptr);
    // Writes the list (saveRecent()).
    ~ToDoRecentFiles() override;

    // Reads "vCalRecent" (a list of paths, top to bottom); anything else in
    // it is ignored.
    void loadRecentMenu();
    // Puts path at the top unless it is in the list already.
    void addRecentItem(const QString& path);
    // Writes the list as "vCalRecent" and synchronises the host's settings.
    void saveRecent();
    // Empties the list.
    void clearRecent();

    QStringList paths() const { return m_paths; }
    // The items as they stand now (whether each file exists and can be
    // written is looked at now).
    QList<Item> items() const;

signals:
    void changed();

private:
    tovana::SettingsDomain& m_host;
    QStringList m_paths;
};
