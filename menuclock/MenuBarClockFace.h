#pragma once

#include "LocalTime.h"
#include "MenuBarImages.h"
#include "TickPlan.h"

#include <QImage>
#include <QLocale>
#include <QString>
#include <QTimeZone>

#include <array>
#include <optional>

struct MenuBarSettings;

// The menu-bar clock's face, without the bar: the time and the date in the
// user's formats, fonts and colours as one text image, or the small analog
// clock on its dial, with what a screen reader reads for either. (The faces
// of the floating clocks and of the clock controls are shared/'s ClockCell
// and ClockFaceGeometry.)
//
// Instants are milliseconds since the epoch, shown as the wall clock of the
// zone given, in the user's locale. Text images are `height` device-
// independent pixels high and come laid out, drawn only when they are needed
// (see MenuBarImages). Each text is formatted once a moment of its format
// (see CalendarFormat::momentOf), so a second that shows no new seconds
// formats nothing.
class MenuBarClockFace {
public:
    struct Face {
        // The texts, laid out; none for the analog clock.
        std::optional<MenuBarImages::Layout> text;
        // The analog clock; null for texts, and when there is nothing to
        // draw: the title stands in for it.
        QImage image;
        // "?" for the analog clock without its dial; empty otherwise.
        QString title;
        // What a screen reader reads now; none leaves it as it is (the analog
        // clock tells each minute once).
        std::optional<QString> spoken;
    };

    // The texts for the tick `plan` at instant: none when the plan draws no
    // text, or the date alone unchanged. Blinking blanks the separators of the
    // time shown but not of the time read.
    std::optional<Face> text(const TickPlan& plan, qint64 instant, const QTimeZone& zone,
                             const MenuBarSettings& settings, double height, double devicePixelRatio);
    // The analog clock at `now` on dial, with the minute spoken when it is a
    // new one; a null dial gives the title "?".
    Face analog(const QImage& dial, const LocalTime& now);

    // The text images start their widest-text memory again.
    void resetWidths();
    const MenuBarImages& images() const { return m_images; }
    // The laid-out texts as an image, or drawn by painter with the image's
    // top left corner at `at`.
    QImage draw(const MenuBarImages::Layout& text) const { return m_images.draw(text); }
    void paint(QPainter& painter, const MenuBarImages::Layout& text, const QPointF& at) const
    {
        m_images.paint(painter, text, at);
    }

private:
    QString formatted(const QString& format, qint64 instant, const QTimeZone& zone, bool zoneAbbreviation);
    MenuBarImages::Layout _updateMenuBarClockTime(const QString& time, bool timeShadow, const MenuBarSettings& settings,
                                   double height, double devicePixelRatio);
    MenuBarImages::Layout _updateMenuBarClockDate(const QString& date, bool dateShadow, const MenuBarSettings& settings,
                                   double height, double devicePixelRatio);
    MenuBarImages::Layout _updateMenuBarClockRight(const QString& date, bool dateShadow, const QString& time, bool timeShadow,
                                    const MenuBarSettings& settings, double height, double devicePixelRatio);
    MenuBarImages::Layout _updateMenuBarClockLeft(const QString& time, bool timeShadow, const QString& date, bool dateShadow,
                                   const MenuBarSettings& settings, double height, double devicePixelRatio);

    // A text formatted for one moment of its format.
    struct Formatted {
        QString format;
        bool zoneAbbreviation = false;
        qint64 moment = 0;
        QTimeZone zone;
        QLocale locale;
        QString text;
    };

    MenuBarImages m_images;
    QString m_lastDateText; // what the date-alone image shows
    int m_spokenMinute = -1; // the minute the analog clock's spoken text tells
    std::array<Formatted, 3> m_formatted;
    std::size_t m_nextFormatted = 0;
};
