#include "paths/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace tovana::Paths {
namespace {

QString envOr(const char* name, const QString& fallback)
{
    const QString v = qEnvironmentVariable(name);
    // The base directory rules ignore relative paths.
    return (v.isEmpty() || !QDir::isAbsolutePath(v)) ? fallback : QDir::cleanPath(v);
}

QStringList envList(const char* name, const QStringList& fallback)
{
    QStringList out;
    for (const QString& part : qEnvironmentVariable(name).split(u':', Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(part))
            out << QDir::cleanPath(part);
    }
    return out.isEmpty() ? fallback : out;
}

// The rest of path after prefix when path is prefix itself or lies below it;
// std::nullopt otherwise.
std::optional<QString> below(const QString& path, QStringView prefix)
{
    if (path == prefix)
        return QString();
    if (path.startsWith(prefix) && path.size() > prefix.size() && path.at(prefix.size()) == u'/')
        return path.mid(prefix.size());
    return std::nullopt;
}

// The sound theme's folder: the last data folder is where the distribution
// installs it, but some desktops append folders of their own (snap's) after
// it, so the last one that holds the theme wins.
QString systemSounds()
{
    const QStringList dirs = dataDirs();
    for (auto it = dirs.crbegin(); it != dirs.crend(); ++it) {
        const QString folder = *it + u"/sounds/freedesktop/stereo"_s;
        if (QFileInfo(folder).isDir())
            return folder;
    }
    return dirs.constLast() + u"/sounds/freedesktop/stereo"_s;
}

} // namespace

QString home()
{
    return envOr("HOME", QDir::homePath());
}

QString configHome()
{
    return envOr("XDG_CONFIG_HOME", home() + u"/.config"_s);
}

QString dataHome()
{
    return envOr("XDG_DATA_HOME", home() + u"/.local/share"_s);
}

QStringList dataDirs()
{
    return envList("XDG_DATA_DIRS", {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")});
}

QStringList configDirs()
{
    return envList("XDG_CONFIG_DIRS", {QStringLiteral("/etc/xdg")});
}

QString suiteSounds()
{
    if (const QString chosen = envOr("TOVANA_SOUNDS_DIR", QString()); !chosen.isEmpty())
        return chosen;
    // Searched as XDG data is: the user's own data folder first, where an
    // installation into ~/.local puts them.
    const QStringList dirs = dataDirs();
    for (const QString& dir : QStringList{dataHome()} + dirs) {
        const QString folder = dir + u"/tovana/sounds"_s;
        if (QFileInfo(folder).isDir())
            return folder;
    }
    return dirs.constFirst() + u"/tovana/sounds"_s;
}

QString map(const QString& suitePath)
{
    // Longest prefixes first: "~/Library/Sounds" must win over "~/Library".
    const struct {
        QStringView prefix;
        QString (*base)();
    } table[] = {
        {u"~/Library/Preferences", [] { return configHome() + u"/tovana/Preferences"_s; }},
        {u"~/Library/Application Support", [] { return dataHome(); }},
        {u"~/Library/Sounds", [] { return dataHome() + u"/sounds"_s; }},
        {u"~/Library", [] { return dataHome() + u"/tovana/Library"_s; }},
        {u"~", [] { return home(); }},
        {u"/Library/Preferences", [] { return configDirs().constFirst() + u"/tovana/Preferences"_s; }},
        {u"/Library/Application Support", [] { return dataDirs().constFirst(); }},
        {u"/Library/Sounds", [] { return suiteSounds(); }},
        {u"/System/Library/Sounds", [] { return systemSounds(); }},
        {u"/Applications", [] { return QString(); }},
    };
    for (const auto& row : table) {
        if (const auto rest = below(suitePath, row.prefix)) {
            const QString base = row.base();
            return base.isEmpty() ? QString() : base + *rest;
        }
    }
    return suitePath;
}

QString expandTilde(const QString& path)
{
    return path.startsWith(u'~') ? map(path) : path;
}

QString resolveSymlinks(const QString& path)
{
    const QString resolved = QFileInfo(path).canonicalFilePath();
    return resolved.isEmpty() ? path : resolved;
}

QString userPreferences()
{
    return map(QStringLiteral("~/Library/Preferences"));
}

QString userApplicationSupport()
{
    return map(QStringLiteral("~/Library/Application Support"));
}

QString machineApplicationSupport()
{
    return map(QStringLiteral("/Library/Application Support"));
}

} // namespace tovana::Paths
