#include "MyStopWatchObj.h"

#include "StopWatchLog.h"
#include "StopWatchWinController.h"

#include "settings/SettingsDomain.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

using namespace Qt::StringLiterals;

MyStopWatchObj::MyStopWatchObj(tovana::DistributedNotificationCenter& notifications, tovana::SettingsDomain& suite,
                               QObject* parent)
    : QObject(parent), m_window(std::make_unique<QWidget>()),
      m_controller(new StopWatchWinController(notifications, this))
{
    m_window->setWindowTitle(u"Stop Watch"_s);
    auto* layout = new QVBoxLayout(m_window.get());
    auto* text = new QLabel(u"The stopwatch and count-down come here."_s, m_window.get());
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    layout->addWidget(text);
    m_window->resize(240, 120);
    tovana::logLine(lcStopWatch(), u"The stopwatch (\"%1\") will show here"_s.arg(
                                       suite.string(u"swSettings"_s).value_or(QString())));
}

MyStopWatchObj::~MyStopWatchObj() = default;

QWidget* MyStopWatchObj::window() const { return m_window.get(); }
