#include "kelApplHelp.h"

#include "desktop/DesktopServices.h"
#include "SharedLog.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

kelApplHelp& kelApplHelp::sharedInstance()
{
    static auto* const instance = new kelApplHelp(tovana::Bundle::mainBundle(), tovana::DesktopServices::system());
    return *instance;
}

kelApplHelp::kelApplHelp(tovana::Bundle bundle, tovana::DesktopServices& desktop, Beep beep)
    : m_bundle(std::move(bundle)), m_desktop(desktop), m_beep(std::move(beep))
{
    if (!m_beep)
        m_beep = [] { QApplication::beep(); };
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
        m_beep();
    }
}

void kelApplHelp::ShowHelp()
{
    ShowHelpPage(u"TovanaHelp.html"_s);
}
