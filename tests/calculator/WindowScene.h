#pragma once

#include "CalculatorScene.h"

#include "AbaxServices.h"

#include "bundle/Bundle.h"
#include "clipboard/RecordingClipboard.h"
#include "desktop/RecordingDesktopServices.h"
#include "sound/RecordingSoundService.h"
#include "statusnotifier/RecordingStatusNotifier.h"

// The floating calculator's services: the engine's scene with a recording
// clipboard, status area, desktop and sound, and an empty bundle (no
// read-me).
struct WindowScene : CalculatorScene {
    tovana::RecordingClipboard clipboard;
    tovana::RecordingStatusNotifier statusNotifier;
    tovana::RecordingDesktopServices desktop;
    tovana::RecordingSoundService sound{clock};
    tovana::Bundle bundle;
    AbaxServices abaxServices{clock, notifications, settings, clipboard, statusNotifier, desktop, sound, bundle};
};
