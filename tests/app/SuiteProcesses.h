#pragma once

#include "ChildProcess.h"
#include "Environment.h"
#include "PrivateBus.h"
#include "ServerProcess.h"

#include "menubar/MenuBarClient.h"
#include "notify/DistributedNotificationCenter.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// The suite's real programs on a bus of the test's own: a menu-bar server
// (offscreen) in a private home, and a client of it that waits for answers
// off the test's GUI thread.
class SuiteProcesses : public ::testing::Test {
public:
    static QString builtApplication() { return QStringLiteral(TOVANA_MAIN_APPLICATION_BUNDLE); }
    static QString executableOf(const QString& applicationBundle);

protected:
    void SetUp() override;

    // Starts the server; the test may write its settings first. With a
    // display's environment the bar is a real window there, to be clicked.
    void startServer(const QProcessEnvironment& display = {});

    // The loaded extras as "<identifier> <position>", in bar order.
    QStringList loadedExtras() const;
    tovana::MenuBarStatus add(const QString& bundlePath, int position = 999) const;
    // What the server wrote so far.
    QString serverOutput() const { return server ? server->output() : QString(); }
    // How many of the server's lines hold part.
    qsizetype serverLinesWith(const QString& part) const;

    // A menu extra bundle of the test's own: the probe plug-in under that
    // identifier and principal class.
    QString makeProbeBundle(const QString& name, const QString& identifier,
                            const QString& principalClass = QStringLiteral("ProbeExtra"));
    // A copy of the built "Tovana 2.app" whose clock extra is that bundle.
    QString copyApplicationWithClock(const QString& clockBundle);

    tovana::test::ScopedXdgHome home;
    tovana::test::PrivateBus bus{tovana::test::PrivateBus::SessionBus::PointsHere};
    QTemporaryDir scratch;
    std::unique_ptr<tovana::test::ServerProcess> server;
    std::unique_ptr<tovana::DistributedNotificationCenter> notifications;
};
