#pragma once

#include "hotkeys/HotKeyCenter.h"

#include <QPointer>

namespace tovana {

// What the desktop centres keep of one registration besides their own grab.
struct HotKeyRegistration {
    KeyCombination combination;
    QPointer<QObject> context;
    bool hadContext = false;
    HotKeyCenter::Action action;

    HotKeyRegistration() = default;
    HotKeyRegistration(KeyCombination combination, QObject* context, HotKeyCenter::Action action)
        : combination(combination), context(context), hadContext(context != nullptr), action(std::move(action))
    {
    }

    // Runs the action from the event loop, so it may change registrations
    // itself, and not at all once its context is gone.
    void fire() const;
};

// Logs the refusal of name with its reason and answers it as a Status.
Status refuseHotKey(const QString& name, KeyCombination combination, const QString& reason);

} // namespace tovana
