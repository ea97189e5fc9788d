/*
 * Passes requests on to Qt's desktop integration and turns refusals into a failed Status. Checks
 * come before the desktop is involved: a path must exist, an address must pass checkAddress(), a
 * program name must not be empty. Showing a file comes down to opening a folder, so both share one
 * existence check.
 */
#include "desktop/DesktopServices.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace tovana {

namespace {

class SystemDesktopServices final : public DesktopServices {
public:
    Status open(const QString& path) override
    {
        if (path.isEmpty() || !QFileInfo::exists(path))
            return Status::failure(u"nothing to open at \"%1\""_s.arg(path));
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
            return Status::failure(u"the desktop did not open \"%1\""_s.arg(path));
        return {};
    }

    Status reveal(const QString& path) override
    {
        if (path.isEmpty())
            return Status::failure(u"no file to show"_s);
        // absolutePath() works on the path's text, so for a file "/a/b/new.txt" not yet written
        // the folder is still "/a/b"; open() then fails if that is missing.
        const QFileInfo file(path);
        // A folder given as such is shown itself rather than its parent.
        const QString folder = file.isDir() ? file.absoluteFilePath() : file.absolutePath();
        return open(folder);
    }

    Status openAddress(const QUrl& address) override
    {
        if (const Status allowed = checkAddress(address); !allowed)
            return allowed;
        if (!QDesktopServices::openUrl(address))
            return Status::failure(u"the desktop did not open %1"_s.arg(address.toString(QUrl::FullyEncoded)));
        return {};
    }

    Status startProgram(const QString& program, const QStringList& arguments) override
    {
        if (program.isEmpty())
            return Status::failure(u"no program to start"_s);
        // True means only that the program started; how it ends later is not seen here.
        if (!QProcess::startDetached(program, arguments))
            return Status::failure(u"could not start \"%1\""_s.arg(program));
        return {};
    }
};

} // namespace

Status DesktopServices::checkAddress(const QUrl& address)
{
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || !(scheme == u"http"_s || scheme == u"https"_s || scheme == u"mailto"_s))
        return Status::failure(u"not an http, https or mailto address: %1"_s.arg(address.toString(QUrl::FullyEncoded)));
    // A mailto address carries its recipient in the path and has no host, so it is exempt;
    // "https:page" has a passing scheme but no host and fails here.
    if (scheme != u"mailto"_s && address.host().isEmpty())
        return Status::failure(u"no host in %1"_s.arg(address.toString(QUrl::FullyEncoded)));
    return {};
}

DesktopServices& DesktopServices::system()
{
    static SystemDesktopServices services;
    return services;
}

} // namespace tovana
