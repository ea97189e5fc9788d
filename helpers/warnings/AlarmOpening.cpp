#include "AlarmOpening.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace AlarmOpening {

Plan plan(const QString& path, const QString& homeFolder)
{
    if (path.isEmpty())
        return {};
    static const QRegularExpression schemePrefix(u"^([A-Za-z][A-Za-z0-9+.-]*)://"_s);
    if (const QRegularExpressionMatch match = schemePrefix.match(path); match.hasMatch()) {
        const QString scheme = match.captured(1).toLower();
        const QUrl address(path, QUrl::StrictMode);
        if ((scheme == u"http"_s || scheme == u"https"_s) && address.isValid() && !address.host().isEmpty())
            return {Way::WebAddress, {}, address};
        return {Way::RefusedAddress, {}, {}};
    }
    QString local = path;
    if (local == u"~"_s)
        local = homeFolder;
    else if (local.startsWith(u"~/"_s))
        local = QDir(homeFolder).filePath(local.mid(2));
    // Only "~" and "~/" were expanded, so "~name/x" is still relative and ends here.
    if (!QDir::isAbsolutePath(local) || local.contains(QChar(0)))
        return {Way::BadPath, {}, {}};
    // Cleaning drops a trailing slash, without which "/a/X.app/" would have no "app" suffix to
    // find.
    local = QDir::cleanPath(local);
    return {isApplicationBundle(local) ? Way::Application : Way::FileOrFolder, local, {}};
}

bool isApplicationBundle(const QString& path)
{
    const QFileInfo folder(path);
    return folder.isDir() && folder.suffix().compare(u"app"_s, Qt::CaseInsensitive) == 0
           && QFileInfo(QDir(path).filePath(u"Contents/Info.plist"_s)).isFile();
}

} // namespace AlarmOpening
