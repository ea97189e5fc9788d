#pragma once

#include "AbaxEngineServices.h"
#include "AbaxSettings.h"

#include "notify/NotificationCenter.h"
#include "settings/SettingsDomain.h"
#include "settings/SettingsStore.h"
#include "time/VirtualClock.h"

#include <QString>
#include <QTemporaryDir>

#include <string>

// The calculator's services on a throw-away settings folder with the
// calculator's defaults registered, a virtual clock and a local
// notification centre of its own.
struct CalculatorScene {
    CalculatorScene() { registerAbaxDefaults(settings); }

    // Tells the model and the view that the preferences were saved.
    void preferencesSaved() { notifications.post(AbaxPreferencesChanged); }

    QTemporaryDir folder;
    tovana::VirtualClock clock{QDateTime(QDate(2024, 3, 6), QTime(12, 0), QTimeZone::utc())};
    tovana::SettingsStore store{folder.path(), clock};
    tovana::NotificationCenter notifications;
    tovana::SettingsDomain& settings = store.domain(QStringLiteral("com.norvane.Tovana2"));
    AbaxEngineServices services{clock, notifications, settings};
};

// Keystrokes written as text, with the keys that have no character of their
// own in braces: {ret} Return, {enter} Enter, {bs} backspace, {up} and
// {down} the arrows, {esc} Escape.
inline std::u16string keystrokes(const char* text)
{
    static const struct {
        const char* name;
        char16_t code;
    } named[] = {{"{ret}", 13}, {"{enter}", 3}, {"{bs}", 0x7F}, {"{up}", 0xF700}, {"{down}", 0xF701}, {"{esc}", 27}};
    std::u16string keys;
    const std::string source(text);
    for (size_t i = 0; i < source.size();) {
        bool matched = false;
        for (const auto& key : named) {
            if (source.compare(i, std::char_traits<char>::length(key.name), key.name) == 0) {
                keys += key.code;
                i += std::char_traits<char>::length(key.name);
                matched = true;
                break;
            }
        }
        if (!matched)
            keys += char16_t(static_cast<unsigned char>(source[i++]));
    }
    return keys;
}
