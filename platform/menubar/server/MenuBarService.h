#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

namespace tovana {

class MenuBarWindow;
class MenuExtraHost;
class StatusBar;
class StatusNotifierHost;

// The server's object on the session bus (names in menubar/MenuBarNames.h).
// Methods, each answering a MenuBarStatus as an int where it answers one:
//   AddMenuExtra(s bundlePath, i position) -> i
//   GetMenuExtra(s identifier) -> i
//   RemoveMenuExtra(s identifier) -> i
//   ListMenuExtras() -> (as identifiers, as bundlePaths, ai positions), left to right
//   PrintMenus() -> s                      the text of menuBarText()
//   Snapshot(s pngPath) -> i               the bar as a PNG file
// Calls arrive on the main thread, between events.
class MenuBarService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.norvane.Tovana.MenuBar")

public:
    // The status items printed with the extras are those of statusBar. All
    // three must outlive the service.
    MenuBarService(MenuExtraHost& host, MenuBarWindow& bar, StatusBar& statusBar, QObject* parent = nullptr);

    // Other programs' items among the status items print under the headings
    // notifierHost gives them; it must outlive the service.
    void describeNotifierItemsWith(const StatusNotifierHost& notifierHost) { m_notifierHost = &notifierHost; }

public slots:
    int AddMenuExtra(const QString& bundlePath, int position);
    int GetMenuExtra(const QString& identifier);
    int RemoveMenuExtra(const QString& identifier);
    QStringList ListMenuExtras(QStringList& bundlePaths, QList<int>& positions);
    QString PrintMenus();
    int Snapshot(const QString& pngPath);

private:
    MenuExtraHost& m_host;
    MenuBarWindow& m_bar;
    StatusBar& m_statusBar;
    const StatusNotifierHost* m_notifierHost = nullptr;
};

} // namespace tovana
