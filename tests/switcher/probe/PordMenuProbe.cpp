// The application switcher for the menu-bar server's tests: the real
// PordMenu with the real catalogue, settings and notifications of the
// server's process, but with running applications, a workspace, a desktop
// and a keyboard that the test drives, and reads back, over the session bus:
//
//   org.norvane.Tovana.Tests.PordMenuProbe /PordMenuProbe
//     Launch(s identifier, s windowClass, s instance, x processId, s executable)
//     Quit(s identifier)
//     Activate(s identifier)          "" for none
//     HoldOption(b held)
//     Choose(as titles) -> b          the item reached through these titles, triggered
//     Requests() -> as                what reached the fakes, in order, one line each
//
// Each load makes new fakes; the settings on disk are all that stays.

#include "PordMenu.h"

#include "applications/DesktopEntryCatalog.h"
#include "applications/DesktopIcons.h"
#include "applications/FakeRunningApplicationsSource.h"
#include "desktop/DesktopServices.h"
#include "input/FakeKeyboardState.h"
#include "menubar/MenuExtraPlugin.h"
#include "notify/DistributedNotificationCenter.h"
#include "settings/SettingsStore.h"
#include "sound/SoundService.h"
#include "workspace/FakeWorkspaceServices.h"

#include <QDBusConnection>
#include <QMenu>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// Desktop services that only note what they were asked.
class NotingDesktopServices final : public tovana::DesktopServices {
public:
    explicit NotingDesktopServices(QStringList& log) : m_log(log) {}
    tovana::Status open(const QString& path) override { return note(u"open "_s + path); }
    tovana::Status reveal(const QString& path) override { return note(u"reveal "_s + path); }
    tovana::Status openAddress(const QUrl& address) override { return note(u"address "_s + address.toString()); }
    tovana::Status startProgram(const QString& program, const QStringList& arguments) override
    {
        return note((QStringList{u"start"_s, program} + arguments).join(u' '));
    }

private:
    tovana::Status note(const QString& line)
    {
        m_log << line;
        return {};
    }
    QStringList& m_log;
};

class PordMenuProbeControl : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.norvane.Tovana.Tests.PordMenuProbe")

public:
    PordMenuProbeControl()
        : desktop(log),
          catalogue(new tovana::DesktopEntryCatalog(tovana::DesktopEntryCatalog::Settings::fromEnvironment(), this))
    {
    }
    ~PordMenuProbeControl() override { bus().unregisterObject(u"/PordMenuProbe"_s); }

    PordMenuServices services()
    {
        return {tovana::SettingsStore::process(), tovana::DistributedNotificationCenter::system(),
                desktop, workspace, running, *catalogue, keyboard, tovana::SoundService::system()};
    }

    static QDBusConnection bus()
    {
        return QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"pordmenu-probe"_s);
    }

    QPointer<PordMenu> extra;

public Q_SLOTS:
    void Launch(const QString& identifier, const QString& windowClass, const QString& instance, qint64 processId,
                const QString& executable)
    {
        running.launch({identifier, windowClass, instance, processId, executable, {}});
    }
    void Quit(const QString& identifier) { running.quit(identifier); }
    void Activate(const QString& identifier) { running.setActive(identifier); }
    void HoldOption(bool held) { keyboard.set(held ? Qt::AltModifier : Qt::NoModifier); }
    bool Choose(const QStringList& titles)
    {
        const QMenu* menu = extra ? extra->menu() : nullptr;
        for (qsizetype i = 0; menu && i < titles.size(); ++i) {
            QAction* found = nullptr;
            for (QAction* item : menu->actions()) {
                if (item->text() == titles[i] || (item->text().isEmpty() && item->toolTip() == titles[i]))
                    found = item;
            }
            if (!found)
                return false;
            if (i + 1 == titles.size()) {
                found->trigger();
                return true;
            }
            menu = found->menu();
        }
        return false;
    }
    QStringList Requests() const
    {
        QStringList all = log;
        all += running.requests;
        for (const QString& path : workspace.opened)
            all << u"workspace open "_s + path;
        for (const QString& name : workspace.activated)
            all << u"workspace activate "_s + name;
        return all;
    }

private:
    QStringList log;
    NotingDesktopServices desktop;
    tovana::FakeWorkspaceServices workspace;
    tovana::FakeRunningApplicationsSource running;
    tovana::FakeKeyboardState keyboard;
    tovana::DesktopEntryCatalog* catalogue; // child
};

class PordMenuProbe {
public:
    static tovana::MenuExtra* create(const QString& bundlePath)
    {
        tovana::useDesktopIconFolders();
        auto* control = new PordMenuProbeControl;
        auto* extra = new PordMenu(bundlePath, control->services());
        control->setParent(extra);
        control->extra = extra;
        QDBusConnection bus = PordMenuProbeControl::bus();
        bus.registerObject(u"/PordMenuProbe"_s, control, QDBusConnection::ExportAllSlots);
        bus.registerService(u"org.norvane.Tovana.Tests.PordMenuProbe"_s);
        return extra;
    }
};

} // namespace

TOVANA_MENU_EXTRA_FACTORY(PordMenuProbe)

#include "PordMenuProbe.moc"
