#include "MenuExtraSwitches.h"

#include "AppLog.h"
#include "MenuExtraDelegate.h"
#include "StepChain.h"
#include "SuiteExtras.h"
#include "SuiteSettings.h"

#include "OptionKey.h"

#include "desktop/DesktopServices.h"
#include "dialogs/AlertPanel.h"
#include "settings/SettingsDomain.h"

#include <QPointer>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {


qint64 withBit(qint64 flags, qint64 bit, bool on) { return on ? flags | bit : flags & ~bit; }

} // namespace

MenuExtraSwitches::MenuExtraSwitches(MenuExtraDelegate& extras, const tovana::Bundle& bundle,
                                     tovana::SettingsDomain& suite, tovana::Clock& clock, tovana::AlertPanel& alerts,
                                     tovana::KeyboardState& keyboard, tovana::DesktopServices& desktop,
                                     QObject* parent)
    : QObject(parent), m_extras(extras), m_bundle(bundle), m_suite(suite), m_clock(clock), m_alerts(alerts),
      m_keyboard(keyboard), m_desktop(desktop)
{
}

MenuExtraSwitches::Flags MenuExtraSwitches::ShowHideMenuExtra(Sender sender, bool on, Flags flags, QObject* context,
                                                              std::function<void()> done)
{
    QPointer<QObject> guard(context);
    const bool hadContext = context != nullptr;
    auto finish = [guard, hadContext, done = std::move(done)] {
        if (done && (!hadContext || guard))
            done();
    };
    // Loads the extra when on and not loaded, removes it when off and loaded.
    const auto follow = [this](const QString& resource, const QString& identifier, bool wanted,
                               std::function<void()> next) {
        m_extras.isExtraLoaded(identifier, this, [=, this](bool loaded) {
            if (wanted && !loaded) {
                const QString path = m_bundle.pathForResource(resource, SuiteExtras::resourceType);
                if (path.isEmpty()) {
                    tovana::logLine(lcApp(), u"No %1.%2 in %3: %4 is not loaded"_s.arg(
                                                 resource, SuiteExtras::resourceType, m_bundle.bundlePath(), identifier));
                    next();
                    return;
                }
                m_extras.loadExtraWithCrack(QUrl::fromLocalFile(path), identifier, this, [next](bool) { next(); });
            } else if (!wanted && loaded) {
                m_extras.removeExtra(identifier, this, next);
            } else {
                next();
            }
        });
    };

    switch (sender) {
    case Sender::ShowInDock:
        finish();
        break;
    case Sender::ShowTodo:
        flags.menuFlags = withBit(flags.menuFlags, SuiteExtras::todoWantedBit, on);
        follow(SuiteExtras::todoResource, SuiteExtras::todoIdentifier, on, finish);
        break;
    case Sender::ShowSwitcher:
        flags.MenuItemFlags = withBit(flags.MenuItemFlags, SuiteExtras::switcherWantedBit, on);
        follow(SuiteExtras::switcherResource, SuiteExtras::switcherIdentifier, on,
               [this, itemFlags = flags.MenuItemFlags, finish] {
                   m_suite.setValue(u"MenuItemOptBits"_s, itemFlags);
                   SuiteSettings::synchroniseThen(m_suite, m_clock, this, finish);
               });
        break;
    case Sender::ShowClock:
        switchClock(on, finish);
        break;
    }
    return flags;
}

void MenuExtraSwitches::switchClock(bool on, std::function<void()> done)
{
    if (!on) {
        m_extras.removeExtra(SuiteExtras::clockIdentifier, this, std::move(done));
        return;
    }
    m_extras.isExtraLoaded(SuiteExtras::clockIdentifier, this, [this, done](bool loaded) {
        if (loaded) {
            tovana::logLine(lcApp(), u"Tovana Menu Extra Already loaded"_s);
            done();
            return;
        }
        const QString path = m_bundle.pathForResource(SuiteExtras::clockResource, SuiteExtras::resourceType);
        if (path.isEmpty()) {
            tovana::logLine(lcApp(), u"Bad URL - kTovanaMenuPath"_s);
            done();
            return;
        }
        // The desktop's clock goes once the suite's was asked for, whether it
        // came or not.
        m_extras.loadExtraWithCrack(QUrl::fromLocalFile(path), SuiteExtras::clockIdentifier, this, [this, done](bool) {
            m_extras.removeExtraIfLoaded(SuiteExtras::systemClockIdentifier, this, done);
        });
    });
}

void MenuExtraSwitches::QuitTovana(QWidget* prefWin, std::function<void()> terminate, std::function<void()> dismissed)
{
    const auto localized = [this](const QString& key) { return m_bundle.localizedString(key); };
    const tovana::AlertPanel::Alert sheet{
        localized(u"Quit Tovana"_s),
        localized(u"Quiting Tovana will quit Tovana preferences, Vob menu and Tovana menu.  Use the window red close "
                  "button to close preferences."_s),
        localized(u"Quit"_s), localized(u"Close"_s), {}};
    m_alerts.showSheet(sheet, prefWin, this, [this, terminate, dismissed](tovana::AlertPanel::Answer answer) {
        if (answer == tovana::AlertPanel::Answer::First) {
            if (OptionDown(m_keyboard))
                m_desktop.reveal(m_bundle.bundlePath());
            StepChain(this)
                .then([this](auto next) { m_extras.removeExtraIfLoaded(SuiteExtras::switcherIdentifier, this, next); })
                .then([this](auto next) { m_extras.removeExtraIfLoaded(SuiteExtras::clockIdentifier, this, next); })
                .then([this](auto next) { m_extras.removeExtraIfLoaded(SuiteExtras::todoIdentifier, this, next); })
                .run(terminate);
        }
        if (dismissed)
            dismissed();
    });
}
