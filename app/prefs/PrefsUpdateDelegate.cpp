/*
 * Builds a small panel window and runs a version check from it. CheckForUpdates turns the spinner
 * on and hands the address and the version to the kelGetData child. The outcome comes back through
 * that object's signals: both the finished and the error handler stop the spinner first and then
 * hand an alert to the alert service. The handlers return at once, and an answer to the alert
 * reaches them through a callback.
 */
#include "PrefsUpdateDelegate.h"

#include "AppLog.h"

#include "NetworkAddresses.h"
#include "VersionAlert.h"
#include "kelFeedback.h"
#include "kelGetData.h"

#include "bundle/Bundle.h"
#include "dialogs/AlertPanel.h"
#include "settings/SettingsStore.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

using namespace Qt::StringLiterals;

PrefsUpdateDelegate::PrefsUpdateDelegate(const Tovana2Services& services, QObject* parent)
    : QObject(parent), m_services(services), macPAD(new kelGetData(services.http, this))
{
    // Connected once for the life of the panel. The handlers use the status label and the spinner
    // made further down, which is sound because no check starts inside the constructor.
    connect(macPAD, &kelGetData::macPADCheckFinished, this, &PrefsUpdateDelegate::macPADCheckFinished);
    connect(macPAD, &kelGetData::macPADErrorOccurred, this, &PrefsUpdateDelegate::macPADErrorOccurred);
    connect(macPAD, &kelGetData::IPCheckFinished, this, &PrefsUpdateDelegate::IPCheckFinished);

    // The window has no parent widget, so the unique_ptr owns it. Each widget made below has the
    // window as its parent and is deleted with it, which is why plain pointers to them are enough.
    m_window = std::make_unique<QWidget>();
    m_window->setWindowTitle(localized(u"Check for Updates"_s));
    auto* layout = new QVBoxLayout(m_window.get());
    auto* version = new QLabel(u"Tovana 2 %1"_s.arg(m_services.bundle.version()), m_window.get());
    // A label guesses the format of its text by default; plain text shows any markup characters in
    // the string as they are.
    version->setTextFormat(Qt::PlainText);
    QFont bold = version->font();
    bold.setBold(true);
    version->setFont(bold);
    layout->addWidget(version);
    m_status = new QLabel(m_window.get());
    m_status->setTextFormat(Qt::PlainText);
    layout->addWidget(m_status);
    QueryProgress = new QProgressBar(m_window.get());
    QueryProgress->setRange(0, 0); // turns without a measure
    QueryProgress->setTextVisible(false);
    QueryProgress->setVisible(false);
    layout->addWidget(QueryProgress);
    auto* buttons = new QHBoxLayout;
    auto* feedback = new QPushButton(localized(u"Send Feedback…"_s), m_window.get());
    connect(feedback, &QPushButton::clicked, this, &PrefsUpdateDelegate::SendFeedBackViaMail);
    auto* check = new QPushButton(localized(u"Check Now"_s), m_window.get());
    check->setDefault(true);
    connect(check, &QPushButton::clicked, this, &PrefsUpdateDelegate::CheckForUpdates);
    buttons->addWidget(feedback);
    buttons->addStretch();
    buttons->addWidget(check);
    layout->addLayout(buttons);
    m_window->setMinimumWidth(360);
}

// Defaulted here and not in the header, where QWidget is only declared: the unique_ptr needs the
// complete type to delete the window.
PrefsUpdateDelegate::~PrefsUpdateDelegate() = default;

QString PrefsUpdateDelegate::localized(const QString& key) const
{
    return m_services.bundle.localizedString(key, key);
}

QWidget* PrefsUpdateDelegate::window() const { return m_window.get(); }

bool PrefsUpdateDelegate::isChecking() const { return QueryProgress->isVisible(); }

void PrefsUpdateDelegate::showPanel()
{
    // Showing a window that is already visible does not bring it forward, so it is also raised and
    // activated.
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void PrefsUpdateDelegate::CheckForUpdates()
{
    const QString version = m_services.bundle.infoValue(u"CFBundleShortVersionString"_s).toString().toLower();
    // The spinner and the status text are set before the check starts. An outcome signalled from
    // within performCheck would otherwise be cleared first and the spinner turned on after it,
    // with nothing left to stop it.
    QueryProgress->setVisible(true);
    m_status->setText(localized(u"Checking for a newer version…"_s));
    macPAD->performCheck(versionCheckAddress(m_services.settings.standard()), version);
}

void PrefsUpdateDelegate::SendFeedBackViaMail()
{
    kelFeedback::kelSendFeedBackViaMail(m_services.bundle.version(), u"Tovana 2"_s, m_services.clock,
                                        m_services.desktop);
}

void PrefsUpdateDelegate::stopSpinner()
{
    QueryProgress->setVisible(false);
    m_status->clear();
}

void PrefsUpdateDelegate::macPADCheckFinished(const VersionCheckResult& result)
{
    // Comes before the test for an alert, so the spinner also stops for a result that shows
    // nothing.
    stopSpinner();
    const auto localize = [this](const QString& key, const QString&) { return localized(key); };
    const std::optional<tovana::AlertPanel::Alert> alert = VersionAlert::resultAlert(*macPAD, result.code, localize);
    if (!alert)
        return;
    // Taken now and copied into the callback: the answer may come much later, when another check
    // may have changed what macPAD holds.
    const VersionAlert::Choices choices = VersionAlert::choicesOf(*macPAD);
    m_services.alerts.show(*alert, this, [this, choices](tovana::AlertPanel::Answer answer) {
        VersionAlert::openChoice(choices, answer, m_services.desktop);
    });
}

void PrefsUpdateDelegate::macPADErrorOccurred(const VersionCheckResult& result)
{
    stopSpinner();
    const auto localize = [this](const QString& key, const QString&) { return localized(key); };
    // The sheet only informs, so its answer is ignored.
    m_services.alerts.showSheet(VersionAlert::errorAlert(result.message, localize), m_window.get(), this,
                                [](tovana::AlertPanel::Answer) {});
}

void PrefsUpdateDelegate::IPCheckFinished(const QString& address)
{
    // Unlike the two handlers above, this one leaves the spinner and the status text as they are.
    m_services.alerts.showSheet({localized(u"IP address."_s), address, localized(u"OK"_s), {}, {}}, m_window.get(),
                                this, [](tovana::AlertPanel::Answer) {});
}
