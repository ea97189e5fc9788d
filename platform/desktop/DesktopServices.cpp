#include "desktop/DesktopServices.h"

#include <QDesktopServices>
#include <QFileInfo>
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
        const QFileInfo file(path);
        // A folder given as such is shown itself rather than its parent.
        const QString folder = file.isDir() ? file.absoluteFilePath() : file.absolutePath();
        return open(folder);
    }
};

} // namespace

DesktopServices& DesktopServices::system()
{
    static SystemDesktopServices services;
    return services;
}

} // namespace tovana
