/*
 * Gives window tests a complete to-do extra whose settings, files and clock belong to the test
 * alone. A test first puts a list in place with useList, then builds the extra with makeExtra and
 * shows it with showWindow; the accessors below dereference the extra and so need it built. Time
 * stands still until a test advances the virtual clock, and file contents are read back from disk,
 * so a test sees what was really written.
 */
#pragma once

#include "Environment.h"
#include "LogCapture.h"
#include "TestSupport.h"
#include "ToDoExtraFakes.h"

#include "DeletableOutlineView.h"
#include "ToDoDocument.h"
#include "ToDoOutlineModel.h"
#include "VeskMenu.h"
#include "todoWinController.h"

#include "desktop/RecordingDesktopServices.h"
#include "dialogs/RecordingAlertPanel.h"
#include "dialogs/RecordingFilePanel.h"
#include "input/FakeKeyboardState.h"
#include "notify/DistributedNotificationCenter.h"
#include "settings/SettingsDomain.h"
#include "settings/SettingsStore.h"
#include "sound/RecordingSoundService.h"
#include "storage/StoredFile.h"
#include "time/VirtualClock.h"
#include "workspace/FakeWorkspaceServices.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// The to-do extra on fakes: a throw-away home with the suite domain and the
// server's own domain, the fixture list copied in as the current file, and
// the extra made from the bundle the build lays out.
class ToDoWindowFixture : public ::testing::Test {
protected:
    static QString bundlePath() { return QStringLiteral(TOVANA_TODO_BUNDLE); }

    // Copies the fixture list in and makes it the current file.
    QString useList(const char* fixture = "window-list.ics")
    {
        const QString target = files.filePath(QString::fromLatin1(fixture));
        // QFile::copy refuses to overwrite, so a second call with the same fixture needs the old
        // copy gone.
        QFile::remove(target);
        // An EXPECT, since the ASSERT macros return without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(QFile::copy(QStringLiteral(TODO_TESTDATA "/") + QString::fromLatin1(fixture), target));
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        host.setValue(QStringLiteral("vCalPath"), target);
        return target;
    }
    QByteArray fileBytes(const QString& path) const { return tovana::StoredFile::read(path).bytes; }

    void makeExtra()
    {
        // On a repeated call the new extra is built before the old one is destroyed, so tests call
        // willUnload on the old one first.
        extra = std::make_unique<VeskMenu>(bundlePath(), services);
    }
    todoWinController& controller() { return *extra->controller(); }
    DeletableOutlineView& outline() { return *controller().outlineView(); }
    ToDoOutlineModel& model() { return controller().model(); }
    ToDoDocument& document() { return controller().document(); }
    TreeNode& root() { return *document().treeData(); }

    // Shows the window and runs its fade to the end.
    void showWindow()
    {
        controller().fadeInWindow();
        // One second outlasts the fade and moves the time from 09:00:00 to 09:00:01, which later
        // completion stamps show.
        clock.advance(std::chrono::seconds(1));
    }
    QStringList names() const
    {
        QStringList out;
        for (const TreeNodePtr& child : extra->controller()->document().treeData()->children())
            out << toDoData(child.get())->name();
        return out;
    }
    // Looks at top-level items only and returns the first match, or a null pointer if no item has
    // that name.
    TreeNodePtr node(const QString& name)
    {
        for (const TreeNodePtr& child : root().children())
            if (toDoData(child.get())->name() == name)
                return child;
        return {};
    }
    void select(const QString& name) { outline().selectItems({node(name)}, false); }

    // Members are built in this order and destroyed in reverse. The home comes first because the
    // store's path needs it; the extra comes last so that it goes while its services still exist.
    tovana::test::ScopedXdgHome home;
    // Berlin is an hour ahead of UTC on the clock's date, so a local time written as UTC would
    // show up in the tests.
    tovana::test::ScopedTimeZone zone{"Europe/Berlin"};
    tovana::test::LogCapture log;
    QTemporaryDir temporary;
    QDir files{temporary.path()};
    tovana::VirtualClock clock{utc(2024, 3, 5, 9, 0)};
    tovana::SettingsStore store{home.configHome() + QStringLiteral("/tovana/Preferences"), clock};
    tovana::SettingsDomain& host = store.domain(QStringLiteral("tovana-menubar"));
    tovana::SettingsDomain& suite = store.domain(QStringLiteral("com.norvane.Tovana2"));
    tovana::RecordingAlertPanel alerts;
    tovana::RecordingFilePanel panels;
    tovana::FakeKeyboardState keyboard;
    std::unique_ptr<tovana::DistributedNotificationCenter> centre =
        tovana::DistributedNotificationCenter::createInProcess();
    tovana::FakeWorkspaceServices workspace;
    tovana::RecordingDesktopServices desktop;
    tovana::RecordingSoundService sound{clock};
    ToDoExtraFakes fakes;
    ToDoServices services{clock, host, alerts, panels, keyboard, *centre, workspace, desktop, sound, suite,
                          fakes.clipboard, fakes.print, fakes.addressBook, fakes.defaultApplications};
    std::unique_ptr<VeskMenu> extra;
};
