#pragma once

#include <QCloseEvent>
#include <QWidget>

#include <functional>
#include <utility>

// The window of an editor that lives as long as its application: its close
// button asks its controller, which hides it (after whatever closing means
// for that editor); the window object stays. The close itself is taken all
// the same, since the application asks its windows to close when it quits,
// and a refusal would keep it running.
class HidingWindow final : public QWidget {
public:
    explicit HidingWindow(std::function<void()> close, QWidget* parent = nullptr)
        : QWidget(parent), m_close(std::move(close))
    {
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (m_close)
            m_close();
        event->accept();
    }

private:
    std::function<void()> m_close;
};
