#pragma once

namespace tovana {
class Bundle;
class Clock;
class ColourPanel;
class DesktopServices;
class DistributedNotificationCenter;
class FontPanel;
class HttpClient;
class KeyRepeatSettings;
class Reachability;
class SettingsDomain;
class SoundService;
} // namespace tovana

// What the stock portfolio editor and its options need of the outside, each
// by reference; the main application hands in its own, the tests fakes.
// All must outlive the editor.
struct StockEditorServices {
    tovana::Clock& clock;
    // Where the portfolio's saves and the options' changes are announced,
    // and where other programs' saves are heard.
    tovana::DistributedNotificationCenter& notifications;
    // The suite domain: the quote service's sites, the seeds of a new
    // portfolio and the stock menu's options.
    tovana::SettingsDomain& suite;
    // Company names from the quote service.
    tovana::HttpClient& http;
    tovana::Reachability& reachability;
    // The symbol-lookup page and the help page.
    tovana::DesktopServices& desktop;
    tovana::SoundService& sound;
    // The application's bundle: strings and help.
    const tovana::Bundle& bundle;
    const tovana::KeyRepeatSettings& keyRepeat;
    tovana::ColourPanel& colourPanel;
    tovana::FontPanel& fontPanel;
};
