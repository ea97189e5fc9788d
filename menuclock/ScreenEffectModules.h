#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The screen-effect modules: the xscreensaver programs that come with a
// configuration file (which leaves out its helper programs). A module folder
// is a folder of programs and the folder of their configurations, where the
// module "name" is the program "name" beside "name.xml".
struct ScreenEffectFolder {
    QString programs;
    QString configurations;
};

namespace ScreenEffectModules {

// The machine's modules (Debian's), those installed for all users under
// /usr/local, and the user's own under $XDG_DATA_HOME/xscreensaver
// ("hacks" and "config"), in that order.
QList<ScreenEffectFolder> standardFolders();

// The module names, folder by folder in the order given and by name within a
// folder; a name found in two folders is listed twice.
QStringList list(const QList<ScreenEffectFolder>& folders);

// The program of the module `name`: the first folder whose list holds it.
// Anything that is not a plain module name of those folders (a path, "..",
// a program without a configuration) has none.
std::optional<QString> program(const QString& name, const QList<ScreenEffectFolder>& folders);

// The engine's command line: "-background", then "-module" and the name as
// one argument of its own when a module is named.
QStringList engineArguments(const std::optional<QString>& module);

struct EngineRequest {
    bool background = false;
    std::optional<QString> module;
};
// Reads the engine's command line (without the program): the argument after
// "-module" is the name, whatever it holds, a leading "-" included. None
// for anything else.
std::optional<EngineRequest> parseEngineArguments(const QStringList& arguments);

} // namespace ScreenEffectModules
