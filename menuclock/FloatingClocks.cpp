/*
 * Builds and drives the window of floating clocks. load() must come first, as it fills the
 * settings and the format that build() works from; build() measures the texts, derives the layout
 * and creates the views, and refresh() then only moves the existing clocks to the current time.
 * The window is reused from build to build, while the clocks and labels in it are deleted and made
 * anew. build() also writes adjusted sizes back into the settings, which the next load() replaces.
 */
#include "FloatingClocks.h"

#include "CalendarDate.h"
#include "ClockControl.h"
#include "LocationRecord.h"
#include "MenuClockLog.h"
#include "TimeZoneWindow.h"
#include "TovanaLoadFonts.h"
#include "Tovanatsv.h"

#include "calendar/TimeZones.h"
#include "settings/SettingsDomain.h"
#include "text/FormatText.h"
#include "time/Clock.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;
using MenuClockLog::debugLine;

FloatingClocks::FloatingClocks(const tovana::Clock& clock, const tovana::KeyboardState& keyboard,
                               const tovana::Bundle& bundle, tovana::SettingsDomain& host, QObject* parent)
    : QObject(parent), m_clock(clock), m_keyboard(keyboard), m_host(host), m_resources(bundle)
{
}

FloatingClocks::~FloatingClocks()
{
    // The window has no parent that would delete it, so it has to go here.
    close();
}

void FloatingClocks::load(const tovana::SettingsDomain& suite, const std::optional<QString>& packed, bool floater)
{
    if (packed)
        debugLine(u"FC Loaded: %1"_s.arg(*packed));
    m_settings = FloatingClockSettings::forClockExtra(packed, floater);
    debugLine(u"ShowFloater = %1"_s.arg(m_settings.shown));
    m_dateFormat = suite.string(FloatingClockSettings::timeFormatKey).value_or(FloatingClockSettings::clockExtraTimeFormat);
    // Derived from both the second hand and the format, so it is worked out after the two are
    // read.
    m_showsSeconds = floatingClocksShowSeconds(m_settings.secondHand != 0, m_dateFormat);
}

QString FloatingClocks::labelFor(const QVariantList& record) const
{
    return floatingClockLabel(record, m_settings.includeCountry != 0);
}

bool FloatingClocks::build(const tovana::SettingsDomain& suite, const QList<QVariantList>& locations)
{
    if (m_settings.clockSize < 16.0f)
        m_settings.clockSize = 16.0f;
    m_font = TovanaLoadFonts::TovanaLoadFont(suite, FloatingClockSettings::fontKey, 14.0f, u"MarkerFelt-Thin"_s)
                 .value_or(QFont());
    // Taken once, so every location is measured at the same instant.
    const QDateTime now = m_clock.now();
    const QTimeZone systemZone = m_clock.systemTimeZone();
    const bool labels = m_settings.showText != 0;
    const bool digital = m_settings.digital != 0;

    // The measuring pass, from the last location to the first.
    const QFontMetricsF metrics(m_font);
    const QString labelAndZone = m_resources.localizedString(u"%@ - %@"_s);
    QList<Floating> floating;
    FloatingClockLayout::Extent extent;
    // Walking backwards and prepending leaves the list in the order of locations, which is the
    // order the grid positions follow.
    for (auto it = locations.crbegin(); it != locations.crend(); ++it) {
        if (!LocationRecord::isShownFloating(*it))
            continue;
        Floating f;
        f.record = *it;
        const tovana::Result<QTimeZone> zone =
            tovana::TimeZones::zoneNamed(LocationRecord::text(*it, LocationRecord::ZoneName));
        // An unknown zone name does not drop the location; it gets a clock in the system zone.
        f.zone = zone ? *zone : systemZone;
        f.label = labelFor(*it);
        if (labels || digital) {
            const QString abbreviation = tovana::TimeZones::abbreviation(f.zone, now);
            QSizeF size;
            if (digital) {
                QString format = m_dateFormat;
                // The sample time is formatted in the system zone, so the location's own
                // abbreviation is put in beforehand; otherwise the width of the system zone's
                // abbreviation would be measured.
                format.replace(u"%Z"_s, abbreviation);
                const QSizeF time = metrics.size(Qt::TextSingleLine, CalendarDate{now, systemZone, format}.description());
                // Without labels the time stands in for the label, so both width and height come
                // from the time alone. With labels the wider of the two counts, but the height is
                // the label's.
                const QSizeF label = labels ? metrics.size(Qt::TextSingleLine, f.label) : time;
                size = QSizeF(std::max(time.width(), label.width()), label.height());
            } else {
                // Measured with the zone abbreviation attached, as in "Paris - CET", although the
                // label shown is the bare text; cells are sized for the longer form.
                size = metrics.size(Qt::TextSingleLine, tovana::fillFormat(labelAndZone, {f.label, abbreviation}));
            }
            extent.add(size);
            debugLine(u"%1 x = %2, cl = %2"_s.arg(f.label).arg(extent.widest));
        }
        floating.prepend(f);
    }
    // The loop measured nothing in this case, so the face itself sets the cell width.
    if (!labels && !digital) {
        extent.widest = m_settings.clockSize;
        extent.tallest = 0.0;
    }
    const int count = int(floating.size());
    debugLine(u"Re-loading Floating Clocks (%1 clocks) - spacing = %2"_s.arg(count).arg(m_settings.spacing));
    // Leaves before anything in the window is replaced: the old clocks stay in the hidden window
    // until a later build clears them.
    if (count == 0) {
        debugLine(u"No location enabled."_s);
        hide();
        return false;
    }

    const QColor background = myGetColorFromDefaults(suite, FloatingClockSettings::backgroundColourKey, Qt::blue);
    const QColor text = myGetColorFromDefaults(suite, FloatingClockSettings::textColourKey, Qt::lightGray);
    if (m_settings.columnCount() > count)
        m_settings.columns = count - 1;
    // Has to follow the measuring pass and precede make(), which takes the clock size for the row
    // height. It overrides the minimum of 16 set above.
    if (digital)
        m_settings.clockSize = float(extent.tallest);

    // The fallback rectangle covers a session without a primary screen, where primaryScreen()
    // returns null.
    if (!m_window) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        m_window = new TimeZoneWindow(m_keyboard, m_host, screen ? screen->geometry() : QRect(0, 0, 640, 480));
    }
    m_window->setLevel(m_settings.windowLevel);
    m_window->setWindowOpacity(m_settings.opacity);
    // The old views go before the new ones are added, or both sets would sit in the same window
    // and the lists would mix them.
    clearViews();

    m_layout = FloatingClockLayout::make(count, m_settings.columnCount(), m_settings.clockSize, m_settings.spacing,
                                         labels, extent);
    const double height = m_layout.contentSize.height();
    for (int p = 0; p < count; ++p) {
        const Floating& f = floating.at(p);
        if (labels) {
            auto* label = new QLabel(f.label, m_window);
            label->setGeometry(FloatingClockLayout::toView(m_layout.labelFrame(p), height));
            label->setFont(m_font);
            label->setAlignment(Qt::AlignCenter);
            label->setTextInteractionFlags(Qt::NoTextInteraction);
            // A label does not paint its background by default; without this the Window colour set
            // in the palette below would not show.
            label->setAutoFillBackground(true);
            QPalette colours = label->palette();
            colours.setColor(QPalette::Window, background);
            colours.setColor(QPalette::WindowText, text);
            label->setPalette(colours);
            m_labels << label;
        }
        auto* clock = new ClockControl(m_clock, m_keyboard, m_resources, m_window);
        clock->setGeometry(FloatingClockLayout::toView(m_layout.clockFrame(p), height));
        clock->setChangeTime(false);
        clock->setChangeDigital(digital);
        // A disabled widget takes no mouse or keyboard input, so these clocks are for display
        // only.
        clock->setEnabled(false);
        clock->SetClockType(m_settings.faceType);
        clock->SetBGColor(background);
        clock->setFontSize(float(m_font.pointSizeF()));
        clock->SetFontName(QFontInfo(m_font).family()); // the face drawn, not an alias
        clock->SetShowAMPM(m_settings.showAMPM);
        clock->SetAnalogSecHand(m_settings.secondHand);
        clock->SetTextColor(text);
        clock->setTimeZone(f.zone);
        clock->setCalendarFormat(m_dateFormat);
        clock->setTimeToNow();
        m_clocks << clock;
    }
    // Rounded up so that a fraction of a point is not cut off: a width of 276.5 becomes 277.
    m_window->resize(int(std::ceil(m_layout.contentSize.width())), int(std::ceil(height)));
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    return true;
}

void FloatingClocks::refresh()
{
    if (!isShown())
        return;
    // The tip shows the system zone's time, so one text is formatted once and shared by all the
    // clocks, whatever their own zones.
    const QString now = CalendarDate{m_clock.now(), m_clock.systemTimeZone(), m_dateFormat}.description();
    const QString tip = u"System time: %1"_s.arg(now);
    for (ClockControl* clock : std::as_const(m_clocks)) {
        clock->setTimeToNow();
        clock->setToolTip(tip);
    }
}

bool FloatingClocks::isShown() const
{
    return m_window && m_window->isVisible();
}

void FloatingClocks::hide()
{
    if (m_window)
        m_window->hide();
}

void FloatingClocks::close()
{
    if (!m_window)
        return;
    m_window->close();
    // The views must go before the window does: deleting the window deletes its children, and the
    // lists would be left with dangling pointers. Deleting the window also clears the QPointer, so
    // a second close() returns early and a later build() makes a new window.
    clearViews();
    delete m_window;
}

void FloatingClocks::clearViews()
{
    // Deleting a child widget takes it out of its parent, so the window will not delete it again.
    qDeleteAll(m_labels);
    m_labels.clear();
    qDeleteAll(m_clocks);
    m_clocks.clear();
}
