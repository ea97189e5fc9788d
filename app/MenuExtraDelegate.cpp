#include "MenuExtraDelegate.h"

#include "AppLog.h"
#include "MenuExtraServer.h"

#include "bundle/Bundle.h"
#include "menubar/MenuBarClient.h"
#include "time/Timer.h"

#include <QPointer>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// Runs done later unless context is gone by then (also when it went while
// the steps before were under way).
void answerIfAlive(const QPointer<QObject>& context, bool hadContext, const std::function<void()>& done)
{
    if (!hadContext || context)
        done();
}

} // namespace

// One loading, from the first add to its answer. A child of the delegate, so
// it goes with it; it deletes itself once it has answered.
class MenuExtraDelegate::Load : public QObject {
public:
    Load(MenuExtraDelegate& delegate, const QUrl& address, const QString& identifier, QObject* context, Answer done)
        : QObject(&delegate), m_delegate(delegate), m_address(address), m_identifier(identifier),
          m_context(context), m_hadContext(context != nullptr), m_done(std::move(done))
    {
    }

    void start()
    {
        m_delegate.m_server.addMenuExtra(m_address, extraPosition, this, [this](int status) {
            // Without a menu bar there is nothing to wait for, nor an enabler
            // to try: the bar loads the extras it had when it starts.
            if (status == int(tovana::MenuBarStatus::NoServer)) {
                tovana::logLine(lcApp(), u"No menu bar answers: %1 is not loaded"_s.arg(m_identifier));
                finish(false);
                return;
            }
            test();
        });
    }

private:
    void test()
    {
        m_delegate.isExtraLoaded(m_identifier, this, [this](bool loaded) {
            if (loaded) {
                finish(true);
                return;
            }
            if (m_waits < maxWaits) {
                ++m_waits;
                auto* wait = new tovana::Timer(m_delegate.m_clock, pollInterval, tovana::Timer::Repeat::Once, this);
                connect(wait, &tovana::Timer::fired, this, [this, wait] {
                    wait->deleteLater();
                    test();
                });
                return;
            }
            roundOver();
        });
    }

    void roundOver()
    {
        if (m_secondRound) {
            tovana::debugLine(lcApp(), u"Menu extra %1 did not load"_s.arg(m_identifier));
            finish(false);
            return;
        }
        m_secondRound = true;
        m_waits = 0;
        const QString& enabler = m_delegate.m_enablerIdentifier;
        if (enabler.isEmpty()) {
            tovana::logLine(lcApp(), u"Menu extra %1 is not loaded, and there is no enabler to try"_s.arg(m_identifier));
            test();
            return;
        }
        m_delegate.isExtraLoaded(enabler, this, [this](bool enablerLoaded) {
            if (enablerLoaded) {
                // The server refuses the extra for another reason; adding
                // it again would change nothing.
                test();
                return;
            }
            tovana::debugLine(lcApp(), u"Loading the enabler for %1"_s.arg(m_identifier));
            const QUrl enablerAddress = QUrl::fromLocalFile(m_delegate.m_enablerPath);
            m_delegate.m_server.addMenuExtra(enablerAddress, enablerPosition, this, [this](int) {
                m_delegate.m_server.addMenuExtra(m_address, extraPosition, this, [this](int) { test(); });
            });
        });
    }

    void finish(bool loaded)
    {
        deleteLater();
        answerIfAlive(m_context, m_hadContext, [this, loaded] { m_done(loaded); });
    }

    MenuExtraDelegate& m_delegate;
    const QUrl m_address;
    const QString m_identifier;
    QPointer<QObject> m_context;
    const bool m_hadContext;
    Answer m_done;
    int m_waits = 0;
    bool m_secondRound = false;
};

MenuExtraDelegate::MenuExtraDelegate(MenuExtraServer& server, tovana::Clock& clock, const QString& enablerBundlePath,
                                     QObject* parent)
    : QObject(parent), m_server(server), m_clock(clock), m_enablerPath(enablerBundlePath)
{
    if (m_enablerPath.isEmpty())
        return;
    const tovana::Result<tovana::Bundle> enabler = tovana::Bundle::atPath(m_enablerPath);
    if (!enabler || enabler->identifier().isEmpty()) {
        tovana::logLine(lcApp(), u"The menu-bar enabler at %1 cannot be used: %2"_s.arg(
                                     m_enablerPath, enabler ? u"its bundle has no identifier"_s : enabler.error()));
        return;
    }
    m_enablerIdentifier = enabler->identifier();
}

MenuExtraDelegate::~MenuExtraDelegate() = default;

void MenuExtraDelegate::loadExtraWithCrack(const QUrl& bundleFileUrl, const QString& identifier, QObject* context,
                                           Answer done)
{
    auto* load = new Load(*this, bundleFileUrl, identifier, context, std::move(done));
    load->start();
}

void MenuExtraDelegate::isExtraLoaded(const QString& identifier, QObject* context, Answer done)
{
    m_server.getMenuExtra(identifier, context, [done = std::move(done)](int status, const MenuExtraRef& ref) {
        done(status == 0 && !ref.isEmpty());
    });
}

void MenuExtraDelegate::removeExtra(const QString& identifier, QObject* context, Done done)
{
    QPointer<QObject> guard(context);
    m_server.getMenuExtra(identifier, this, [this, identifier, guard, hadContext = context != nullptr,
                                             done = std::move(done)](int status, const MenuExtraRef& ref) {
        if (status != 0 || ref.isEmpty()) {
            tovana::logLine(lcApp(), u"Unable to remove menu extra \"%1\", it is not loaded."_s.arg(identifier));
            answerIfAlive(guard, hadContext, done);
            return;
        }
        m_server.removeMenuExtra(ref, this, [guard, hadContext, done](int) { answerIfAlive(guard, hadContext, done); });
    });
}

void MenuExtraDelegate::removeExtraIfLoaded(const QString& identifier, QObject* context, Done done)
{
    QPointer<QObject> guard(context);
    isExtraLoaded(identifier, this, [this, identifier, guard, hadContext = context != nullptr,
                                     done = std::move(done)](bool loaded) {
        if (!hadContext || guard) {
            if (loaded)
                removeExtra(identifier, guard, done);
            else
                done();
        }
    });
}
