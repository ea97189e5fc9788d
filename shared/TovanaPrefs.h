#pragma once

#include <QString>

#include <optional>

namespace tovana {
class SettingsDomain;
} // namespace tovana

// The suite's settings domain and the readers every deliverable uses on it.
//
// The main application writes the domain through its own store (where it is
// the standard domain); plug-ins and helper programs live in processes whose
// own domain is another one, so they reach this one by name. The readers
// below re-read the domain before reading when another process changed its
// file since (one stat() when nothing changed; see SettingsDomain::refresh()),
// so they see what another process synchronised. They never write. Main
// thread only.
//
// Each reader takes the domain it reads; the forms that take a domain name
// instead reach it through SettingsDomain::named(), for callers that are not
// handed their settings yet.

// The suite domain, the main application's identifier.
inline const QString appTovanaPrefs = QStringLiteral("com.norvane.Tovana2");
// The domain of the earlier version of the suite (read at start-up to carry
// old option masks over, and by the application switcher).
inline const QString appTovanaPrefsOld = QStringLiteral("com.pelorin.Tovana");

// The number stored under key in domain, after a refresh.
//  - a text gives its leading decimal number (C locale, "2.5 pt" gives 2.5,
//    a text that does not start with a number gives 0.0);
//  - an integer or real gives its value;
//  - a missing key, a boolean or any other kind gives -1.0.
float myCFGetAppFloat(const QString& key, tovana::SettingsDomain& domain);
float myCFGetAppFloat(const QString& key, const QString& domain);
// myCFGetAppFloat on appTovanaPrefs.
float myCFGetFloat(const QString& key);

// The integer stored under key in domain (no refresh), whatever kind the
// program that wrote it chose:
//  - an integer as it is, a boolean as 0 or 1;
//  - a real cut towards zero (none when it is not finite or beyond 1e15);
//  - a text by its leading decimal integer (C locale, "12 px" gives 12);
//  - a missing key, a text that does not start with one, or any other kind
//    gives std::nullopt.
std::optional<qint64> AppPrefInteger(const QString& key, const tovana::SettingsDomain& domain);

// The text stored under key in the suite domain, after a refresh.
//  - a text is returned as it is;
//  - data is decoded as UTF-8 (a leading byte-order mark is skipped);
//    bytes that are not UTF-8 give std::nullopt and a log line;
//  - a missing key or any other kind gives std::nullopt.
std::optional<QString> CopyAppPrefString(const QString& key, tovana::SettingsDomain& suite);
// The same on appTovanaPrefs. The domain argument is ignored: every caller
// passes the suite domain or relies on getting it, so it is read whatever is
// passed.
std::optional<QString> CopyAppPrefString(const QString& key, const QString& domain);
// CopyAppPrefString on appTovanaPrefs.
std::optional<QString> CopyAnnotateString(const QString& key);
