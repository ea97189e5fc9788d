#pragma once

#include "TovanaMenuServices.h"

#include "clipboard/RecordingClipboard.h"
#include "dialogs/RecordingAlertPanel.h"
#include "clipboardmanager/FakeClipboardApplication.h"
#include "dialogs/RecordingQuestionPanel.h"
#include "http/FakeHttpClient.h"
#include "identity/FakeHostIdentity.h"
#include "input/FakeKeyboardState.h"
#include "machine/FakeMachineInfo.h"
#include "machine/RecordingProcessSignals.h"
#include "menubar/StatusBar.h"
#include "network/FakeNetworkChangeSource.h"
#include "network/FakeReachability.h"
#include "power/FakeSleepWakeSource.h"
#include "sound/RecordingSoundService.h"
#include "sound/RecordingSpeechService.h"
#include "workspace/FakeWorkspaceServices.h"

// Fakes for the clock extra's services besides the clock, the notification
// centre and the desktop, which a test keeps itself: a workspace where
// nothing runs until the test says so, questions that wait for the test's
// answer, recorded sounds and speech, a keyboard with nothing held, network
// and login-manager sources that stay quiet until the test speaks for them,
// and a status bar of the test's own. They must outlive the extra.
struct ClockServiceFakes {
    explicit ClockServiceFakes(tovana::Clock& clock) : sounds(clock), speech(clock) {}

    TovanaMenuServices with(tovana::Clock& clock, tovana::DistributedNotificationCenter& centre,
                            tovana::DesktopServices& desktop)
    {
        return {clock,    centre, desktop, workspace, questions, sounds, speech, keyboard, network, sleep, statusBar,
                http,     identity, clipboard, realAlerts ? *realAlerts : alerts,
                clipboardApplication, machine, processes, reachability};
    }

    tovana::FakeWorkspaceServices workspace;
    tovana::RecordingQuestionPanel questions;
    tovana::RecordingSoundService sounds;
    tovana::RecordingSpeechService speech;
    tovana::FakeKeyboardState keyboard;
    tovana::FakeNetworkChangeSource network;
    tovana::FakeSleepWakeSource sleep;
    tovana::StatusBar statusBar;

    // The network information's: requests stay open until the test answers
    // them, an identity the test sets, a recording clipboard, and alerts that
    // wait for the test's answer.
    tovana::FakeHttpClient http;
    tovana::FakeHostIdentity identity;
    tovana::RecordingClipboard clipboard;
    tovana::RecordingAlertPanel alerts;
    // Set, the extra shows its alerts there instead (the real panels).
    tovana::AlertPanel* realAlerts = nullptr;

    // A clipboard manager that is not installed until the test says so, a
    // strong machine, and processes that are never really signalled.
    tovana::FakeClipboardApplication clipboardApplication;
    tovana::FakeMachineInfo machine;
    tovana::RecordingProcessSignals processes;
    // Whether the network is worth asking.
    tovana::FakeReachability reachability;
};
