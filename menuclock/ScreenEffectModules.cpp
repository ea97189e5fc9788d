/*
 * Finds screen-effect programs in pairs of folders and translates between a module name and the
 * engine's command line. Listing and looking up share one test for what a module is, so a listed
 * name can be looked up again while its files remain. The folders are read at each call and
 * nothing is cached. The writer and the reader of the command line have to change together.
 */
#include "ScreenEffectModules.h"

#include "paths/Paths.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace ScreenEffectModules {

namespace {

bool isModule(const QDir& programs, const QDir& configurations, const QString& name)
{
    const QFileInfo program(programs.filePath(name));
    // The suffix is added to the whole name, so a program "a.b" needs "a.b.xml".
    return program.isFile() && program.isExecutable()
           && QFileInfo(configurations.filePath(name + u".xml"_s)).isFile();
}

QStringList modulesOf(const ScreenEffectFolder& folder)
{
    const QDir programs(folder.programs);
    const QDir configurations(folder.configurations);
    QStringList names;
    // A folder that does not exist gives an empty list, so absent standard folders simply add
    // nothing.
    const QStringList files = programs.entryList(QDir::Files | QDir::Executable, QDir::Name);
    for (const QString& name : files) {
        if (isModule(programs, configurations, name))
            names << name;
    }
    return names;
}

} // namespace

QList<ScreenEffectFolder> standardFolders()
{
    const QString user = tovana::Paths::dataHome() + u"/xscreensaver"_s;
    return {
        {u"/usr/libexec/xscreensaver"_s, u"/usr/share/xscreensaver/config"_s},
        {u"/usr/local/libexec/xscreensaver"_s, u"/usr/local/share/xscreensaver/config"_s},
        {user + u"/hacks"_s, user + u"/config"_s},
    };
}

QStringList list(const QList<ScreenEffectFolder>& folders)
{
    QStringList names;
    for (const ScreenEffectFolder& folder : folders)
        names << modulesOf(folder);
    return names;
}

std::optional<QString> program(const QString& name, const QList<ScreenEffectFolder>& folders)
{
    // QDir::filePath() returns an absolute name unchanged and ".." leads out of the folder, so
    // such names are refused before a path is made.
    if (name.isEmpty() || name == u"."_s || name == u".."_s || name.contains(u'/') || name.contains(QChar(0)))
        return std::nullopt;
    // When two folders hold the same name the earlier one wins, even if the user picked the second
    // entry of the list.
    for (const ScreenEffectFolder& folder : folders) {
        const QDir programs(folder.programs);
        if (isModule(programs, QDir(folder.configurations), name))
            return QFileInfo(programs.filePath(name)).absoluteFilePath();
    }
    return std::nullopt;
}

QStringList engineArguments(const std::optional<QString>& module)
{
    QStringList arguments{u"-background"_s};
    if (module)
        arguments << u"-module"_s << *module;
    return arguments;
}

std::optional<EngineRequest> parseEngineArguments(const QStringList& arguments)
{
    EngineRequest request;
    // "-module" takes the next argument unread, so "-module -background" names a module
    // "-background". A second "-module", or one with nothing after it, falls through to the
    // refusal. An empty list is accepted and leaves the background off.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments.at(i) == u"-background"_s) {
            request.background = true;
        } else if (arguments.at(i) == u"-module"_s && i + 1 < arguments.size() && !request.module) {
            request.module = arguments.at(++i);
        } else {
            return std::nullopt;
        }
    }
    return request;
}

} // namespace ScreenEffectModules
