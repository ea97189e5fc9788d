#pragma once

#include "ScreenEffectModules.h"

#include <QObject>
#include <QString>

#include <optional>

class QAction;
class QMenu;

namespace tovana {
class Bundle;
class DesktopServices;
class MachineInfo;
class ProcessSignals;
class QuestionPanel;
} // namespace tovana

// The "Desktop Screen Effects" submenu of the clock menu: "Start as Desktop"
// with the list of modules, "Stop" and "Screen Effect Preferences". A module
// runs in the screen-effect engine (the ScreenSaverEngine program in the
// extra's bundle), started with an argument list; "Stop" ends every engine
// of this user, found by its exact program name. Starting a module warns
// first on a weak machine, and once on all others, through a question that
// never blocks the bar. No widget of its own; main thread only.
class ScreenEffectsMenuSection final : public QObject {
    Q_OBJECT

public:
    static constexpr int startItemTag = 1;
    static constexpr int stopItemTag = 2;
    static constexpr int preferencesItemTag = 3;
    static constexpr int moduleItemTag = 4;
    static constexpr int calendarItemTag = -81;
    static constexpr int fixedItemTag = -80;

    struct Services {
        tovana::DesktopServices& desktop;
        tovana::QuestionPanel& questions;
        tovana::MachineInfo& machine;
        tovana::ProcessSignals& processes;
    };

    // enginePath: the engine program; folders: where modules are listed.
    ScreenEffectsMenuSection(const tovana::Bundle& bundle, QString enginePath, QList<ScreenEffectFolder> folders,
                             const Services& services, QObject* parent);

    // Inserts the submenu's item with tag into menu: one past the calendar
    // item (-81), else one past the first item tagged -80, else at the top.
    QAction* build(QMenu* menu, int tag);
    // An item of the submenus was chosen; its tag says which.
    void choose(const QAction* item);

    // Whether starting a module warns first: until the warning has been
    // shown once, and always with at most 256 MB or below 500 MHz. An unknown
    // size or speed counts as enough.
    static bool warningNeeded(bool shownOnce, std::optional<qint64> memoryBytes, std::optional<double> speedMHz);

    // The name the engine's program file has, by which "Stop" finds it.
    static QString engineName();

private:
    void startModule(const QString& name);
    void startEngine(const QStringList& arguments, const QString& what);
    void openPreferences();
    QString title(const QString& key, const QString& fallback) const;

    const tovana::Bundle& m_bundle;
    QString m_enginePath;
    QList<ScreenEffectFolder> m_folders;
    Services m_services;
};
