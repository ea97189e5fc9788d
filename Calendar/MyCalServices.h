#pragma once

class PrefsCalDelegate;

namespace tovana {
class AddressBook;
class AlertPanel;
class Bundle;
class Clock;
class DesktopServices;
class DistributedNotificationCenter;
class KeyboardState;
class NotificationCenter;
class PrintService;
class SettingsDomain;
class SoundService;
} // namespace tovana

// Everything the calendar window works with, handed in by the main
// application (or a test). Each must outlive the window's controller.
struct MyCalServices {
    // Today, in the clock's system time zone.
    tovana::Clock& clock;
    // The close notice, and the day change from the clock.
    tovana::DistributedNotificationCenter& notifications;
    // The calendar panes' notices inside the application.
    tovana::NotificationCenter& localNotifications;
    // The suite domain: the calendar's settings, colours, fonts, the toolbar.
    tovana::SettingsDomain& suite;
    // Birthdays.
    tovana::AddressBook& addressBook;
    // The strings table "LocalizableCal" and the toolbar's pictures.
    const tovana::Bundle& bundle;
    // Whether Option is held (six months a step, Option-drag).
    tovana::KeyboardState& keyboard;
    // The calendar programs of the double click.
    tovana::DesktopServices& desktop;
    // The birthday list, shown as a sheet.
    tovana::AlertPanel& alerts;
    // The beep of a key without a meaning, or of a failed print.
    tovana::SoundService& sound;
    // The process's one printer setting and its panels.
    tovana::PrintService& printing;
    // The calendar preferences of the toolbar's preferences item.
    PrefsCalDelegate& preferences;
};
