#pragma once

#include <QColor>
#include <QString>

#include <optional>

namespace tovana {
class SettingsDomain;
}

// How the alarm window reads the suite settings domain it is handed. None of
// these synchronise: the window synchronises once when an alarm arrives and
// once for a snooze, then reads what it needs.
namespace WarnmeSettings {

// A text setting: a text as stored, data as UTF-8 text (a leading byte-order
// mark skipped); none when absent, of another kind, or not UTF-8 (logged).
std::optional<QString> text(const tovana::SettingsDomain& settings, const QString& key);

// A switch stored as a boolean or as a number by older writers; off when
// absent.
bool flag(const tovana::SettingsDomain& settings, const QString& key);

// An integer stored as an integer, a real (cut toward zero) or a boolean;
// fallback when absent or of another kind.
int integer(const tovana::SettingsDomain& settings, const QString& key, int fallback = 0);

// A colour stored as the text "[%f] [%f] [%f] [%f]"; fallback when absent or
// not a text. A damaged text reads as far as it goes (the rest 0) and every
// component is clamped to 0..1; a negative alpha is logged.
QColor colour(const tovana::SettingsDomain& settings, const QString& key, const QColor& fallback);

} // namespace WarnmeSettings

// The window's colours, all read at once when a text is added.
struct WarnmeColours {
    QColor time;             // "TextColorTime": the date and time in a header
    QColor header;           // "warnmeHeaderColor": the rest of a header
    QColor headerBackground; // "warnmeHeaderBGColor"
    QColor text;             // "warnmeTextColor": the message
    QColor textBackground;   // "warnmeTextBGColor"

    static WarnmeColours read(const tovana::SettingsDomain& settings);
};
