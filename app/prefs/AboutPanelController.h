#pragma once

#include <QObject>

// The about box, one per application. Until it is built, it logs what it
// will show.
class AboutPanelController : public QObject {
    Q_OBJECT

public:
    explicit AboutPanelController(QObject* parent = nullptr);

    // Whether the credits scroll.
    void setShowsScroller(bool shows) { m_showsScroller = shows; }
    void showPanel();

private:
    bool m_showsScroller = true;
};
