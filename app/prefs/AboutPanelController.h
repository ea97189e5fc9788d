#pragma once

#include "NSFancyPanel.h"

#include "bundle/Bundle.h"

#include <QObject>
#include <QPointer>

#include <memory>

class QLabel;
class QTextBrowser;

namespace tovana {
class Clock;
class Timer;
} // namespace tovana

// The about box, one per application: a panel without a title bar that shows
// the application's name with its subtitle, its version and copyright (from
// the bundle's Info.plist; a missing key leaves its line as laid out) and
// the credits (the bundle's "README.html"), which scroll slowly upwards, a
// point every 60 ms of the clock, from the top each time it shows. A key, a
// click anywhere in it, or the panel or the application losing the focus
// hides it and stops the scrolling.
//
// Main thread only; the clock must outlive it.
class AboutPanelController : public QObject, public FancyPanelDelegate {
    Q_OBJECT

public:
    AboutPanelController(const tovana::Bundle& bundle, tovana::Clock& clock, QObject* parent = nullptr);
    ~AboutPanelController() override;

    // Whether the credits show a scroll bar.
    void setShowsScroller(bool shows);
    void showPanel();
    void hidePanel();

    bool handlesKeyDown(QKeyEvent* event, QWidget* window) override;
    bool handlesMouseDown(QMouseEvent* event, QWidget* window) override;

    // The scroll position of the credits, in points from the top.
    void setScrollAmount(double amount);
    void scrollOneUnit();
    void startScrollingAnimation();
    void stopScrollingAnimation();
    bool isScrolling() const { return m_scrollingTimer != nullptr; }

    NSFancyPanel* panel() const { return panelToDisplay; }
    QTextBrowser* credits() const { return textView; }
    QLabel* version() const { return versionField; }
    QLabel* shortInfo() const { return shortInfoField; }
    QLabel* copyright() const { return copyrightField; }

private:
    void createPanelToDisplay();
    void displayVersionInfo();
    void loadTextToScroll();
    void watchForNotificationsWhichShouldHidePanel();

    tovana::Bundle m_bundle;
    tovana::Clock& m_clock;
    QPointer<NSFancyPanel> panelToDisplay;
    QTextBrowser* textView = nullptr;
    QLabel* versionField = nullptr;
    QLabel* shortInfoField = nullptr;
    QLabel* copyrightField = nullptr;
    std::unique_ptr<tovana::Timer> m_scrollingTimer;
};
