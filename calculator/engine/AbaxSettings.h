#pragma once

#include <QString>
#include <QVariantMap>

namespace tovana {
class SettingsDomain;
} // namespace tovana

// The calculator's settings. They live in the suite's settings domain, which
// the main application owns; a yes/no setting is the text "Yes" or "No" and
// means yes only when it equals "Yes".

inline const QString AbaxScreenLocationKey = QStringLiteral("Screen Location");            // text, "center"
inline const QString AbaxTransparencyKey = QStringLiteral("Transparency");                 // float, 0.6
inline const QString AbaxHideDelayKey = QStringLiteral("Hide Delay");                      // int seconds, 5; 10 never
inline const QString AbaxActivationKeyKey = QStringLiteral("Activation Key");              // int key code, 24
inline const QString AbaxActivationStringKey = QStringLiteral("Activation String");        // text, "="
inline const QString AbaxActivationModifiersKey = QStringLiteral("Activation Modifiers");  // int mask, 256
inline const QString AbaxFirstTimeKey = QStringLiteral("First Time Use Calculator");      // yes/no, "Yes"
inline const QString AbaxClearOnHideKey = QStringLiteral("Clear On Hide");                 // yes/no, "Yes"
inline const QString AbaxShowMenuIconKey = QStringLiteral("Show Menu Icon");               // yes/no, "Yes"
inline const QString AbaxStandardCalculationsKey = QStringLiteral("Standard Calculations"); // dictionary, empty
inline const QString AbaxFadeKey = QStringLiteral("Fade");                                 // int, 3
inline const QString AbaxHideOnCopyKey = QStringLiteral("Hide On Copy");                   // yes/no, "No"
inline const QString AbaxHideKeyKey = QStringLiteral("Hide Key");                          // int character, 27
inline const QString AbaxClearKeyKey = QStringLiteral("Clear Key");                        // int character, 99 "c"
inline const QString AbaxLockKeyKey = QStringLiteral("Lock Key");                          // int character, 108 "l"
inline const QString AbaxGetMemoryKeyKey = QStringLiteral("Get Memory Key");               // int character, 0 none
inline const QString AbaxStoreMemoryKeyKey = QStringLiteral("Store Memory Key");           // int character, 0 none
inline const QString AbaxClearMemoryKeyKey = QStringLiteral("Clear Memory Key");           // int character, 0 none
inline const QString AbaxCalculateImmediatelyKey = QStringLiteral("Calculate Immediately"); // yes/no, "Yes"

// The local notification the preferences window posts (no object) once it
// has written and synchronised the settings; everything that follows them
// reads them again.
inline const QString AbaxPreferencesChanged = QStringLiteral("AbaxPreferencesChanged");

// "Fade" values.
enum AbaxFade { kFadeNever = 1, kFadeOnShow = 2, kFadeOnHide = 3, kFadeAlways = 4 };

// Every key above with its default, as the calculator controller registers
// them (registered defaults are never written to disk).
QVariantMap abaxDefaults();
void registerAbaxDefaults(tovana::SettingsDomain& settings);

// Readers with the meaning the calculator gives each kind. A key with no
// value and no registered default reads as its default above.
//  - a yes/no setting is yes only for the text "Yes";
//  - an integer setting takes an integer, a real (cut towards zero) or a text
//    that starts with a decimal integer; anything else reads as 0, logged;
//  - a key setting is the integer setting's low 16 bits: a character code.
bool abaxYes(const tovana::SettingsDomain& settings, const QString& key);
qint64 abaxInteger(const tovana::SettingsDomain& settings, const QString& key);
char16_t abaxKey(const tovana::SettingsDomain& settings, const QString& key);
//  - a real setting ("Transparency") takes a real, an integer or a text that
//    reads as a number in the C locale; anything else reads as 0, logged.
double abaxReal(const tovana::SettingsDomain& settings, const QString& key);
