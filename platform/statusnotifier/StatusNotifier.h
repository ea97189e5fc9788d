#pragma once

#include <QString>

namespace tovana {

class StatusNotifierItem;

// Puts a program's status items on the desktop: in our menu bar beside its
// own status items, and in the panel of any desktop that hosts status
// notifier items (the freedesktop protocol, over the session bus). Nothing
// waits: an item shows once the desktop has taken it, and shows again by
// itself when the bar (or another desktop's panel) starts later or again.
// Main thread only.
class StatusNotifier {
public:
    virtual ~StatusNotifier() = default;

    // Shows item, following its changes, until withdraw() or until item is
    // destroyed. Publishing an item that is shown already does nothing.
    virtual void publish(StatusNotifierItem& item) = 0;
    // Takes the item off the desktop at once; nothing happens for one that
    // is not shown.
    virtual void withdraw(StatusNotifierItem& item) = 0;
    virtual bool isPublished(const StatusNotifierItem& item) const = 0;

    // The session bus's status area. For main() only, which hands it on
    // (tests hand in a RecordingStatusNotifier).
    static StatusNotifier& system();
};

} // namespace tovana
