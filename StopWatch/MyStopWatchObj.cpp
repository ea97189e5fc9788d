#include "MyStopWatchObj.h"

#include "StopWatchWinController.h"
#include "StopWatchWindow.h"

MyStopWatchObj::MyStopWatchObj(const StopWatchServices& services, QObject* parent)
    : QObject(parent), m_window(std::make_unique<StopWatchWindow>(services.colourPanel)),
      m_controller(new StopWatchWinController(services, *m_window, this))
{
}

MyStopWatchObj::~MyStopWatchObj()
{
    // The controller goes first: it still reaches the window as it leaves.
    delete m_controller;
}

QWidget* MyStopWatchObj::window() const { return m_window.get(); }
