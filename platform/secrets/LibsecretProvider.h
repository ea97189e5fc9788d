#pragma once

#include "secrets/SecretProvider.h"

namespace tovana {

// Passwords in the desktop's secret service through libsecret, under the
// schema "org.norvane.Tovana.Account" with the attributes "address" and
// "user". libsecret answers through GLib's main loop, which Qt's event loop
// runs on Linux; where it does not (QT_NO_GLIB), every call fails at once.
// The password is handed to libsecret in memory only, and the copies made
// for it are wiped.
class LibsecretProvider final : public SecretProvider {
public:
    LibsecretProvider() = default;

    void lookup(const SecretKey& key, QObject* context, Found done) override;
    void store(const SecretKey& key, const QString& label, const QString& password, QObject* context,
               Done done) override;
    void clear(const SecretKey& key, QObject* context, Done done) override;
};

} // namespace tovana
