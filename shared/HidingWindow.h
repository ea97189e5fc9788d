#pragma once

#include <QCloseEvent>
#include <QWidget>

#include <functional>
#include <utility>

// The window of an editor that lives as long as its application: its close
// button never closes it, but asks its controller, which hides it (after
// whatever closing means for that editor).
class HidingWindow final : public QWidget {
public:
    explicit HidingWindow(std::function<void()> close, QWidget* parent = nullptr)
        : QWidget(parent), m_close(std::move(close))
    {
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        event->ignore();
        if (m_close)
            m_close();
    }

private:
    std::function<void()> m_close;
};
