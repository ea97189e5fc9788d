#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace tovana {

class NotificationCenter;

// Tells a local notification centre whenever a window of the application
// closes, the way the suite's panes learn that a shared panel (the font
// panel, say) went away: "NSWindowWillCloseNotification", whose object is
// the window (NotificationObject(window)) and which has no dictionary.
//
// A window closes when its close was asked for (the window manager's close
// button, QWidget::close()) and it then hid; a window that refuses the close
// and stays, or one that is only hidden, posts nothing. Watches every widget
// window of the QApplication while it lives (one is enough for a process).
// Main thread only; the centre must outlive it.
class WindowCloseNotices : public QObject {
    Q_OBJECT

public:
    static inline const QString WindowWillCloseNotification = QStringLiteral("NSWindowWillCloseNotification");

    explicit WindowCloseNotices(NotificationCenter& centre, QObject* parent = nullptr);
    ~WindowCloseNotices() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    NotificationCenter& m_centre;
    // The window whose close is being handled now.
    QPointer<QWidget> m_closing;
};

} // namespace tovana
