// The local notice that a window of the application closed.

#include "notify/NotificationCenter.h"
#include "notify/WindowCloseNotices.h"

#include "NotificationRecorder.h"
#include "TestSupport.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Ignoring the event makes QWidget::close() leave the widget visible, which is how the test stages
// a close that is refused.
class Unclosable : public QWidget {
protected:
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

TEST(WindowCloseNotices, AWindowThatClosesIsAnnouncedAndOneThatStaysOrHidesIsNot)
{
    tovana::NotificationCenter centre;
    tovana::test::NotificationRecorder closed(centre, tovana::WindowCloseNotices::WindowWillCloseNotification);
    const tovana::WindowCloseNotices notices(centre);

    QWidget window;
    QDialog panel;
    Unclosable stays;
    // The parent makes this a child widget and not a window, so closing it must not be announced
    // even though close() is a real close and not a hide.
    QWidget inside(&window);
    for (QWidget* shown : {&window, static_cast<QWidget*>(&panel), static_cast<QWidget*>(&stays)})
        shown->show();

    window.hide();
    EXPECT_EQ(closed.count(), 0) << "hidden is not closed";
    window.show();
    inside.close();
    EXPECT_EQ(closed.count(), 0) << "only windows close";
    stays.close();
    EXPECT_TRUE(stays.isVisible());
    EXPECT_EQ(closed.count(), 0) << "a refused close closes nothing";

    window.close();
    panel.close();
    // The count has to be asserted before the entries are read, because at(0) and at(1) need two
    // recorded notifications.
    ASSERT_EQ(closed.count(), 2);
    EXPECT_EQ(closed.notifications().at(0).object, tovana::NotificationObject(&window));
    EXPECT_EQ(closed.notifications().at(1).object, tovana::NotificationObject(&panel));
    EXPECT_FALSE(closed.notifications().at(0).userInfo.isValid());

    // A refused close does not make a later hide a close.
    stays.close();
    // Running the event loop first gives anything queued by the refused close time to act, so a
    // late reaction would show up in the count after the hide.
    QCoreApplication::processEvents();
    stays.hide();
    EXPECT_EQ(closed.count(), 2);
}

} // namespace
