#pragma once

#include <QString>

namespace tovana {
class SettingsDomain;
}

// The option keys of Tovana Sync's own settings domain (its bundle
// identifier), registered as the texts the program has always stored and
// read back as numbers.
namespace SyncOptions {

inline const QString optionSyncLocations = QStringLiteral("optionSyncLocations"); // 20 to 26
inline const QString optionSyncStock = QStringLiteral("optionSyncStock");         // 10 to 12
inline const QString optionSyncDotMac = QStringLiteral("optionSyncDotMac");       // 30 Documents, else Public
inline const QString optionSyncVolumes = QStringLiteral("optionSyncVolumes");     // 40, 41 or 42

// The online storage account: its address and user name (never the
// password, which only the secret service keeps), and where signing up for
// one is offered.
inline const QString accountAddress = QStringLiteral("OnlineStorageAddress");
inline const QString accountUser = QStringLiteral("OnlineStorageUser");
inline const QString signUpAddress = QStringLiteral("OnlineStorageSignUpAddress");

inline constexpr int dotMacDocuments = 30;
inline constexpr int dotMacPublic = 31;
inline constexpr int volumesPlayersOnly = 40;
inline constexpr int volumesRemovable = 41;
inline constexpr int volumesAll = 42;

// The defaults "20", "10", "30", "40" and the sign-up address.
void registerDefaults(tovana::SettingsDomain& domain);

// The key as a number: an integer, or a text that starts with one; the
// registered default for anything else.
int value(const tovana::SettingsDomain& domain, const QString& key);
void setValue(tovana::SettingsDomain& domain, const QString& key, int value);

} // namespace SyncOptions
