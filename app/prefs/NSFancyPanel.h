#pragma once

#include <QWidget>

class QKeyEvent;
class QMouseEvent;

// What a NSFancyPanel's delegate does with the panel's keys and clicks: it
// looks at every key press and every left or right button press anywhere in
// the panel before the panel's controls do, and answers whether it took it.
class FancyPanelDelegate {
public:
    virtual ~FancyPanelDelegate() = default;
    virtual bool handlesKeyDown(QKeyEvent* event, QWidget* window) = 0;
    virtual bool handlesMouseDown(QMouseEvent* event, QWidget* window) = 0;

protected:
    FancyPanelDelegate() = default;
    FancyPanelDelegate(const FancyPanelDelegate&) = default;
    FancyPanelDelegate& operator=(const FancyPanelDelegate&) = default;
};

// A panel without a title bar or window buttons, with a shadow where the
// desktop draws them, that can be the active window. Its delegate gets the
// first look at its keys and clicks; what the delegate does not take goes to
// the panel's controls as usual.
class NSFancyPanel : public QWidget {
    Q_OBJECT

public:
    explicit NSFancyPanel(QWidget* parent = nullptr);
    ~NSFancyPanel() override;

    // Not owned; must outlive the panel or be taken off it.
    void setDelegate(FancyPanelDelegate* delegate) { m_delegate = delegate; }

signals:
    // The panel stopped being the active window.
    void resignedMain();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    FancyPanelDelegate* m_delegate = nullptr;
    bool m_filtering = false;
};
