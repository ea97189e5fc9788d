/*
 * Builds the calculator's parts and joins their signals to the actions they ask for. Requests from
 * the engine, the view and the status item's menu end in activateAbax(), showPreferencePanel() or
 * showHelp(), which other code can also call directly. The status item stays idle until
 * applicationLoaded() is passed on to it.
 */
#include "AbaxController.h"

#include "AbaxService.h"
#include "AbaxSettings.h"
#include "AbaxStatusItem.h"
#include "AbaxView.h"
#include "AbaxViewEngine.h"
#include "AbaxWindow.h"
#include "CalculatorLog.h"
#include "PreferenceController.h"

#include "bundle/Bundle.h"
#include "desktop/DesktopServices.h"

using namespace Qt::StringLiterals;

namespace {

// Registered as soon as the calculator exists: the hot-key registration
// that follows reads "Activation Key" and "Activation Modifiers".
AbaxServices withDefaults(const AbaxServices& services)
{
    // Runs inside the initialiser of m_services, the first member, so the defaults are registered
    // before the engine, the status item and the window are constructed.
    registerAbaxDefaults(services.settings);
    return services;
}

} // namespace

AbaxController::AbaxController(const AbaxServices& services, QObject* parent)
    : QObject(parent), m_services(withDefaults(services)),
      m_engine(new AbaxViewEngine(services.engine(), this)), m_service(new AbaxService(*m_engine, this)),
      m_statusItem(new AbaxStatusItem(services.statusNotifier, services.notifications, services.settings, this)),
      m_window(std::make_unique<AbaxWindow>(*m_engine, services))
{
    // Direct: showSelection() types into the window it has just shown.
    connect(m_engine, &AbaxViewEngine::showRequested, this, [this] { activateAbax(this); }, Qt::DirectConnection);
    connect(&m_window->view(), &AbaxView::preferencesRequested, this, [this] { showPreferencePanel(this); });
    connect(m_statusItem, &AbaxStatusItem::showCalculatorChosen, this, [this] { activateAbax(this); });
    connect(m_statusItem, &AbaxStatusItem::preferencesChosen, this, [this] { showPreferencePanel(this); });
    connect(m_statusItem, &AbaxStatusItem::helpChosen, this, [this] { showHelp(this); });
}

// Defined here because the header only declares the window types that the unique_ptrs delete. Both
// windows go first, as members; the engine, the service and the status item are children and go
// afterwards in ~QObject, so the engine outlives the window that refers to it.
AbaxController::~AbaxController() = default;

void AbaxController::applicationLoaded()
{
    m_statusItem->applicationLoaded();
}

void AbaxController::activateAbax(QObject*)
{
    tovana::debugLine(lcCalculator(), u"Showing the calculator"_s, 1);
    m_window->activateAbax();
}

void AbaxController::showPreferencePanel(QObject*)
{
    // The connection is made together with the window, once. Made on each call, it would open the
    // help several times for one request.
    if (!m_preferenceController) {
        m_preferenceController = std::make_unique<PreferenceController>(m_services.settings, m_services.notifications);
        connect(m_preferenceController.get(), &PreferenceController::helpRequested, this,
                [this] { showHelp(this); });
    }
    tovana::debugLine(lcCalculator(), u"Showing the calculator preferences"_s, 1);
    // The floating calculator stays above every window, so it makes way for
    // its preferences rather than cover them (it hides at its next tick).
    m_engine->ageActivity();
    // show() does nothing for a window that is already visible; raise() and activateWindow() bring
    // that one to the front and ask for the keyboard focus.
    m_preferenceController->show();
    m_preferenceController->raise();
    m_preferenceController->activateWindow();
    m_preferenceController->makeOKActive();
}

void AbaxController::showHelp(QObject*)
{
    const QString path = m_services.bundle.pathForResource(u"Calculator Read Me"_s, u"html"_s);
    if (path.isEmpty()) {
        tovana::logLine(lcCalculator(), u"Help missing: Calculator Read Me"_s);
        return;
    }
    if (const tovana::Status opened = m_services.desktop.open(path); !opened)
        tovana::logLine(lcCalculator(), u"Help missing: %1 (%2)"_s.arg(path, opened.error()));
}
