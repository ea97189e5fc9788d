#pragma once

#include "core/Result.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace tovana {
class LoginItems;
} // namespace tovana

// The programs the user's session starts at login (the XDG autostart
// entries), as far as the main application needs them: it takes itself out
// of them at its first run. Main thread only.
class LoginItemSource {
public:
    struct Item {
        // The entry's file: what identifies it, and what removal deletes.
        QString file;
        // The program the entry starts (its Exec program); none when the
        // entry names none.
        std::optional<QString> program;
        // False for an entry that could not be read at all.
        bool readable = true;
    };

    virtual ~LoginItemSource() = default;

    // The entries in their order; a failure when they cannot be listed.
    virtual tovana::Result<QList<Item>> items() = 0;
    // Removes one entry of items().
    virtual tovana::Status remove(const Item& item) = 0;

    // The desktop's login items (which must outlive the source).
    static std::unique_ptr<LoginItemSource> of(tovana::LoginItems& items);

protected:
    LoginItemSource() = default;
    LoginItemSource(const LoginItemSource&) = default;
    LoginItemSource& operator=(const LoginItemSource&) = default;
};
