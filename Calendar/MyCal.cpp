#include "MyCal.h"

#include "CalendarLog.h"
#include "CalendarSettings.h"

#include "TovanaNotifications.h"

#include "notify/DistributedNotificationCenter.h"
#include "notify/NotificationCenter.h"
#include "settings/SettingsDomain.h"

#include <QCloseEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

CalendarSettings calendarSettings(const tovana::SettingsDomain& suite)
{
    CalendarSettings settings = CalendarSettings::windowFallbacks();
    if (const std::optional<QString> packed = suite.string(CalendarSettings::key))
        settings.scan(*packed);
    return settings;
}

} // namespace

class MyCal::CalendarWindow : public QWidget {
public:
    CalendarWindow(MyCal& owner, const QString& whatComes) : m_owner(owner)
    {
        setWindowTitle(u"Calendar"_s);
        auto* layout = new QVBoxLayout(this);
        auto* text = new QLabel(whatComes, this);
        text->setTextFormat(Qt::PlainText);
        text->setAlignment(Qt::AlignCenter);
        text->setWordWrap(true);
        layout->addWidget(text);
        resize(320, 240);
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        m_owner.windowWillClose();
        QWidget::closeEvent(event);
    }
    void showEvent(QShowEvent* event) override
    {
        tovana::logLine(lcCalendar(), u"Calendar window shown"_s);
        QWidget::showEvent(event);
    }
    void hideEvent(QHideEvent* event) override
    {
        tovana::logLine(lcCalendar(), u"Calendar window hidden"_s);
        QWidget::hideEvent(event);
    }

private:
    MyCal& m_owner;
};

MyCal::MyCal(tovana::DistributedNotificationCenter& notifications, tovana::NotificationCenter& localNotifications,
             tovana::SettingsDomain& suite, QObject* parent)
    : QObject(parent), m_notifications(notifications), m_localNotifications(localNotifications), m_suite(suite)
{
}

MyCal::~MyCal()
{
    m_notifications.removeObserver(this);
    m_localNotifications.removeObserver(this);
}

int MyCal::windowTypeInSettings(const tovana::SettingsDomain& suite) { return calendarSettings(suite).windowType; }

QWidget* MyCal::window()
{
    if (m_window)
        return m_window.get();
    m_suite.refresh();
    const CalendarSettings settings = calendarSettings(m_suite);
    m_windowType = settings.windowType;
    const int months = qBound(1, settings.layoutTag, 12);
    m_window = std::make_unique<CalendarWindow>(
        *this, months == 1 ? u"The month calendar comes here."_s
                           : u"The calendar of %1 months comes here."_s.arg(months));
    if (m_windowType == 3)
        m_window->setWindowFlag(Qt::FramelessWindowHint);
    tovana::logLine(lcCalendar(), u"The calendar window will show %1 month(s) here, in a window of type %2"_s.arg(
                                      months)
                                      .arg(m_windowType));

    const auto update = [this](const tovana::Notification&) { UpdateCalChange(); };
    if (const tovana::Status observed = m_notifications.addObserver(this, TovanaUpdateCalNotification, update);
        !observed)
        tovana::logLine(lcCalendar(), u"The calendar does not hear the day change: %1"_s.arg(observed.error()));
    m_localNotifications.addObserver(this, TovanaUpdateCalNotification, update);
    return m_window.get();
}

void MyCal::closeForRebuild()
{
    if (!m_window)
        return;
    m_closingForRebuild = true;
    m_window->close();
    m_closingForRebuild = false;
}

void MyCal::windowWillClose()
{
    if (m_closingForRebuild)
        return;
    if (const tovana::Status posted = m_notifications.post(TovanaCalCloseNotification); !posted)
        tovana::logLine(lcCalendar(), u"The calendar cannot say it closed: %1"_s.arg(posted.error()));
}

void MyCal::UpdateCalChange()
{
    m_suite.refresh();
    tovana::logLine(lcCalendar(), u"The calendar window moves its today on here"_s);
}
