/*
 * Moves the floating clocks' options between a settings domain and plain values, and announces the
 * changes. Storing follows one order, in which values are set, the domain is synchronised and the
 * notification is posted last, so a receiver that reads the settings on hearing of it can find the
 * new ones. Switching the hot key off is the exception, as it only unregisters the key and clears
 * its switch. The shown and enabled switches have settings of their own beside the packed text,
 * and loading brings the two together.
 */
#include "FloatingClockOptions.h"

#include "AppLog.h"
#include "ColourString.h"
#include "SuiteSettings.h"
#include "TovanaLoadFonts.h"
#include "TovanaNotifications.h"
#include "Tovanatsv.h"

#include "hotkeys/KeyCodeTable.h"
#include "notify/DistributedNotificationCenter.h"
#include "settings/SettingsDomain.h"

using namespace Qt::StringLiterals;
using SuiteSettings::boolForKey;

namespace FloatingClockOptions {

namespace {

// Neither failure stops the caller: the notification is posted even when the write was put off,
// and a failed post is only logged.
void synchroniseAndPost(tovana::SettingsDomain& suite, tovana::DistributedNotificationCenter& notifications,
                        const QString& name, const std::optional<QString>& object)
{
    // A lock held by another process only defers the write; the domain
    // keeps the values meanwhile.
    if (const tovana::Status written = suite.synchronise(); !written)
        tovana::debugLine(lcApp(), u"Floating clocks: settings not written yet: %1"_s.arg(written.error()));
    if (const tovana::Status posted = notifications.post(name, object); !posted)
        tovana::logLine(lcApp(), u"Floating clocks: %1 not posted: %2"_s.arg(name, posted.error()));
}

// The stored combination: both numbers at -1 (0xFFFF) is the empty one.
std::optional<tovana::KeyCombination> storedHotKey(const tovana::SettingsDomain& suite)
{
    const std::optional<qint64> code = suite.integer(FloatingClockSettings::hotKeyCodeKey);
    const std::optional<qint64> modifiers = suite.integer(FloatingClockSettings::hotKeyModifiersKey);
    // A combination needs both numbers; one alone counts as none.
    if (!code || !modifiers)
        return std::nullopt;
    // The mask undoes the signed form used for storing: -1 becomes 0xFFFF again, and 49 stays 49.
    const tovana::KeyCombination combination{quint16(*code & 0xFFFF), quint16(*modifiers & 0xFFFF)};
    if (combination.isNoKey())
        return std::nullopt;
    return combination;
}

} // namespace

State load(const tovana::SettingsDomain& suite)
{
    State state;
    // Scanned over the pane's own values, which give fields 1, 12 and 13 as
    // 0, 1 and 1 and stand for whatever a short text does not reach.
    const std::optional<QString> packed = suite.string(FloatingClockSettings::key);
    // This scan runs on a temporary object just to get the count for the log; the values returned
    // are built separately below.
    if (packed && tovana::debugEnabled())
        tovana::debugLine(lcApp(), u"Loaded sscanf cnt=%1 %2"_s.arg(FloatingClockSettings().scan(*packed)).arg(*packed));
    // The two switches are passed in from their own settings, alongside the packed text.
    state.values = FloatingClockSettings::forPreferencesPane(
        packed, boolForKey(suite, FloatingClockSettings::showKey),
        boolForKey(suite, FloatingClockSettings::hotKeyEnabledKey), paneItems);
    state.background = myGetColorFromDefaults(suite, FloatingClockSettings::backgroundColourKey, Qt::lightGray);
    state.text = myGetColorFromDefaults(suite, FloatingClockSettings::textColourKey, Qt::blue);
    state.font = TovanaLoadFonts::TovanaLoadFont(suite, FloatingClockSettings::fontKey, 14.0f, u"LucidaGrande"_s);
    state.hotKey = storedHotKey(suite);
    return state;
}

// The hot key in the state is not written here; hotKeySheetEnded stores it when its sheet ends.
QString save(tovana::SettingsDomain& suite, tovana::DistributedNotificationCenter& notifications, const State& state)
{
    TovanaLoadFonts::TovanaSaveFont(suite, FloatingClockSettings::fontKey, state.font);
    suite.setValue(FloatingClockSettings::backgroundColourKey, ColourString::format(state.background));
    suite.setValue(FloatingClockSettings::textColourKey, ColourString::format(state.text));
    // Formatted once, so the stored text, the posted object and the returned text are the same.
    const QString text = state.values.text();
    suite.setValue(FloatingClockSettings::key, text);
    // Written separately because load reads this switch and the next from their own keys.
    suite.setValue(FloatingClockSettings::showKey, state.values.shown != 0);
    suite.setValue(FloatingClockSettings::hotKeyEnabledKey, state.values.hotKeyEnabled != 0);
    tovana::debugLine(lcApp(), u"saving %1"_s.arg(text));
    synchroniseAndPost(suite, notifications, TovanaFloatingClockPrefsChangeNotification, text);
    return text;
}

// The first flag follows the labels, the second is true when the clock is not digital.
Enabling enabling(const FloatingClockSettings& values)
{
    return {values.showText != 0, values.digital == 0};
}

QString sheetFormat(const tovana::SettingsDomain& suite)
{
    return suite.string(FloatingClockSettings::timeFormatKey).value_or(FloatingClockSettings::paneTimeFormat);
}

void formatChosen(tovana::SettingsDomain& suite, tovana::DistributedNotificationCenter& notifications,
                  const std::optional<QString>& format)
{
    // Returning here leaves the stored format alone and keeps a cancelled sheet from causing a
    // notification.
    if (!format)
        return;
    suite.setValue(FloatingClockSettings::timeFormatKey, *format);
    tovana::debugLine(lcApp(), u"CustomFloatTime date/Time format: %1"_s.arg(*format));
    synchroniseAndPost(suite, notifications, TovanaFloatingClockPrefsChangeNotification, std::nullopt);
}

// Takes effect at once through the hot-key centre, so no notification is needed to have the key
// removed.
void hotKeySwitchedOff(tovana::SettingsDomain& suite, tovana::HotKeyCenter& hotKeys)
{
    hotKeys.unregisterHotKey(hotKeyName);
    suite.setValue(FloatingClockSettings::hotKeyEnabledKey, false);
}

// The two layers of `chosen` differ in meaning: no outer value is a cancelled sheet, while an
// outer value holding nothing is a combination the user cleared.
HotKeyEnd hotKeySheetEnded(tovana::SettingsDomain& suite, tovana::DistributedNotificationCenter& notifications,
                           const std::optional<tovana::KeyCombination>& before,
                           const std::optional<std::optional<tovana::KeyCombination>>& chosen)
{
    HotKeyEnd end;
    // A cancelled sheet shows the earlier combination again and leaves its stored numbers
    // untouched, but the switch still goes off.
    if (!chosen) {
        end.shown = before;
        end.enabled = false;
    } else {
        end.shown = *chosen;
        // 16-bit numbers, so the empty combination is stored as -1 and -1.
        const tovana::KeyCombination stored = chosen->value_or(
            tovana::KeyCombination{tovana::KeyCombination::noKey, tovana::KeyCombination::noKey});
        // Going through a signed 16-bit number turns 0xFFFF into -1, and storedHotKey masks it
        // back. A code of 0x8000 is stored as -32768 and also returns unchanged.
        suite.setValue(FloatingClockSettings::hotKeyCodeKey, qint64(qint16(stored.keyCode)));
        suite.setValue(FloatingClockSettings::hotKeyModifiersKey, qint64(qint16(stored.modifiers)));
        end.enabled = chosen->has_value();
    }
    // Set on both paths and before the post, since the receiver is to register its hot keys from
    // these settings.
    suite.setValue(FloatingClockSettings::hotKeyEnabledKey, end.enabled);
    synchroniseAndPost(suite, notifications, TovanaHotKeyCommand, std::nullopt);
    return end;
}

QString hotKeyText(const std::optional<tovana::KeyCombination>& combination)
{
    return combination ? tovana::describeKeyCombination(*combination) : QString();
}

} // namespace FloatingClockOptions
