#pragma once

#include "ClockFaceResources.h"
#include "FloatingClockLayout.h"
#include "FloatingClockSettings.h"
#include "TimeZoneWindow.h"

#include <QDateTime>
#include <QFont>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimeZone>
#include <QVariantList>

#include <optional>

class ClockControl;


namespace tovana {
class Bundle;
class Clock;
class KeyboardState;
class SettingsDomain;
} // namespace tovana

// The floating world clocks: one clock face (analog, or a digital line) per
// location marked as floating, each with an optional label, in a window of
// their own laid out by FloatingClockLayout. The clock extra owns one, reads
// the settings into it, has it build the window when the clocks are shown
// and sets the clocks to the time at the ticks floatingClocksDue() names.
//
// The window is made at the first build and kept (hidden in between) until
// the section goes; each build replaces its clocks and labels. Times are
// shown in each location's zone (the system zone for a zone the system does
// not know). clock, keyboard and the domains handed in must outlive the
// section. Main thread only.
class FloatingClocks : public QObject {
    Q_OBJECT

public:
    // The face pictures and the "%@ - %@" text come from bundle; the window
    // keeps its frame in host (the settings of the process that shows it).
    FloatingClocks(const tovana::Clock& clock, const tovana::KeyboardState& keyboard, const tovana::Bundle& bundle,
                   tovana::SettingsDomain& host, QObject* parent = nullptr);
    ~FloatingClocks() override;

    // The settings, read from suite: the packed text when there is one
    // (FloatingClockSettings::forClockExtra), shown from floater, and the
    // clocks' format from "CustomFloatTime".
    void load(const tovana::SettingsDomain& suite, const std::optional<QString>& packed, bool floater);

    const FloatingClockSettings& settings() const { return m_settings; }
    bool showFloater() const { return m_settings.shown != 0; }
    const QString& dateFormat() const { return m_dateFormat; }
    // The clocks change every second (floatingClocksShowSeconds()).
    bool showsSeconds() const { return m_showsSeconds; }

    // The label of a location, with the country as the settings say.
    QString labelFor(const QVariantList& record) const;

    // Builds the clocks of the floating locations among `locations` (in
    // their order) and shows the window in front at its level and opacity.
    // The font, the colours and the format are read from suite again. With
    // no floating location the window hides and false comes back. The
    // column count is cut to the number of clocks, and digital clocks take
    // the height of the tallest text as their size, until the next load().
    bool build(const tovana::SettingsDomain& suite, const QList<QVariantList>& locations);

    // Sets every clock to now and its tool tip to "System time: " and now in
    // the clocks' format and the system zone. The labels stay.
    void refresh();

    bool isShown() const;
    void hide();
    // Closes and drops the window.
    void close();

    TimeZoneWindow* window() const { return m_window; }
    const QList<ClockControl*>& clocks() const { return m_clocks; }
    const FloatingClockLayout& layout() const { return m_layout; }

private:
    struct Floating {
        QVariantList record;
        QTimeZone zone;
        QString label;
    };
    void clearViews();

    const tovana::Clock& m_clock;
    const tovana::KeyboardState& m_keyboard;
    tovana::SettingsDomain& m_host;
    ClockFaceResources m_resources;

    FloatingClockSettings m_settings = FloatingClockSettings::forClockExtra(std::nullopt, false);
    QString m_dateFormat = FloatingClockSettings::clockExtraTimeFormat;
    bool m_showsSeconds = true;
    QFont m_font;
    FloatingClockLayout m_layout;

    QPointer<TimeZoneWindow> m_window; // owned: a top-level window has no parent
    QList<ClockControl*> m_clocks;      // children of the window
    QList<QWidget*> m_labels;           // likewise
};
