#include "kelApplHelp.h"

#include "desktop/DesktopServices.h"
#include "SharedLog.h"
#include "sound/SoundService.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

kelApplHelp::kelApplHelp(tovana::Bundle bundle, tovana::DesktopServices& desktop, tovana::SoundService& sound)
    : m_bundle(std::move(bundle)), m_desktop(desktop), m_sound(sound)
{
}

void kelApplHelp::ShowHelpPage(const QString& page)
{
    const QString folder = m_bundle.pathForResource(u"Tovana Help"_s, QString());
    QString path = folder;
    // Page names come from the panes' own tables, yet a name that climbs out
    // of the help folder is still refused rather than opened.
    const bool pageIsPlain = !page.contains(u'/') && page != u".."_s && !page.contains(QChar(0));
    if (!folder.isEmpty() && !page.isEmpty())
        path = pageIsPlain ? QDir(folder).filePath(page) : QString();
    if (path.isEmpty() || !QFileInfo::exists(path) || !m_desktop.open(path)) {
        tovana::logLine(lcShared(), u"Help missing: %1"_s.arg(path.isEmpty() ? page : path));
        m_sound.systemBeep();
    }
}

void kelApplHelp::ShowHelp()
{
    ShowHelpPage(u"TovanaHelp.html"_s);
}
