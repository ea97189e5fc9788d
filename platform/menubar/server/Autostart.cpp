/*
 * Builds a desktop entry that starts a given executable and writes it to the autostart folder
 * under the configuration home. The path is quoted as a command argument, then escaped as an entry
 * value, and put into a template from the program's resources. An unreadable template gives empty
 * text, which installing reports as a failure before touching the disk.
 */
#include "Autostart.h"

#include "paths/Paths.h"
#include "session/LoginItems.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace tovana {

namespace {

// Desktop entries take an argument in double quotes when it holds anything
// but plain characters; inside the quotes " ` $ and \ are escaped.
QString execArgument(const QString& argument)
{
    static const QString plain = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/._-+"_s;
    // An empty argument needs quotes too, or it would vanish from the command line.
    const bool needsQuotes = argument.isEmpty() ||
                             std::any_of(argument.begin(), argument.end(), [](QChar c) { return !plain.contains(c); });
    QString escaped = argument;
    // '%' starts a field code even inside quotes.
    escaped.replace(u'%', u"%%"_s);
    if (!needsQuotes)
        return escaped;
    QString quoted;
    for (const QChar c : std::as_const(escaped)) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    return u'"' + quoted + u'"';
}

} // namespace

QString autostartEntry(const QString& executablePath)
{
    QFile templateFile(u":/tovana-menubar.desktop.in"_s);
    QString text = templateFile.open(QIODevice::ReadOnly) ? QString::fromUtf8(templateFile.readAll()) : QString();
    // Backslashes in a desktop entry's value are escapes themselves.
    QString value = execArgument(executablePath);
    // Must follow the quoting, whose own backslashes need doubling too: /opt/a$b becomes
    // "/opt/a\$b" and then "/opt/a\\$b".
    value.replace(u'\\', u"\\\\"_s);
    return text.replace(u"@TOVANA_MENUBAR_EXEC@"_s, value);
}

Result<QString> installAutostart(const QString& executablePath)
{
    const QString entry = autostartEntry(executablePath);
    if (entry.isEmpty())
        return Result<QString>::failure(u"the autostart template is missing from the program"_s);
    const QString folder = Paths::configHome() + u"/autostart"_s;
    if (!QDir().mkpath(folder))
        return Result<QString>::failure(u"cannot make the folder \"%1\""_s.arg(folder));
    const QString path = folder + u'/' + LoginItems::menuBarEntryName();
    // An existing entry stays as it was until commit() replaces it, so a failed write leaves no
    // half-written file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(entry.toUtf8()) < 0 || !file.commit())
        return Result<QString>::failure(u"cannot write \"%1\": %2"_s.arg(path, file.errorString()));
    return path;
}

} // namespace tovana
