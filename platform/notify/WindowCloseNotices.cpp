#include "notify/WindowCloseNotices.h"

#include "notify/NotificationCenter.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace tovana {

WindowCloseNotices::WindowCloseNotices(NotificationCenter& centre, QObject* parent)
    : QObject(parent), m_centre(centre)
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(this);
}

WindowCloseNotices::~WindowCloseNotices()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

bool WindowCloseNotices::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Close && event->type() != QEvent::Hide)
        return false;
    if (!watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (!widget->isWindow())
        return false;
    if (event->type() == QEvent::Close) {
        // An accepted close hides the window before the close returns; one
        // that is refused leaves it up, and the mark goes with the next pass
        // of the event loop.
        m_closing = widget;
        QTimer::singleShot(0, this, [this, window = QPointer<QWidget>(widget)] {
            if (m_closing == window)
                m_closing.clear();
        });
        return false;
    }
    if (m_closing == widget) {
        m_closing.clear();
        m_centre.post(WindowWillCloseNotification, NotificationObject(widget));
    }
    return false;
}

} // namespace tovana

#include "moc_WindowCloseNotices.cpp"
