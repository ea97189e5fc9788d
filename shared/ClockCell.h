#pragma once

#include "CalendarDate.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>

class ClockFaceResources;
class QPainter;
class QRectF;

namespace tovana {
class Clock;
} // namespace tovana

// One clock face: a moment with its zone and calendar format, drawn as an
// analog face (one of sixteen pictures, hour and minute hands, an optional
// red second hand and an optional AM/PM text) or as one line of digital
// text in the moment's own format. It reads no settings: its owner sets
// everything it shows. ClockControl shows it in a widget; the floating world
// clocks and the preference panes use that.
//
// The cell also holds the editing operations of the control (all of them end
// in setTime(), so the owner hears of every step through timeSet()), and
// asks for a redraw through displayNeeded(); it never draws on its own.
//
// Face type, colours, font and flags are not copied by copy(), which makes a
// fresh cell at the same time. Main thread only.
class ClockCell : public QObject {
    Q_OBJECT

public:
    // Now, in the clock's system zone, with CalendarDate::defaultFormat;
    // editable, analog, face 0, AM/PM text on, no second hand, "Palatino"
    // at 18 points, blue text on light grey. clock and resources must
    // outlive the cell.
    ClockCell(const tovana::Clock& clock, ClockFaceResources& resources, QObject* parent = nullptr);

    // A new cell with the values above and this cell's time.
    std::unique_ptr<ClockCell> copy(QObject* parent = nullptr) const;

    // -- State. The setters store the value and do not redisplay.
    void SetClockType(int type) { m_clockType = type; }
    void SetShowAMPM(int show) { m_showAMPM = show; }
    void SetAnalogSecHand(int show) { m_analogSecHand = show; }
    // An empty name or an invalid colour is ignored and the old one kept.
    void SetFontName(const QString& name);
    void SetBGColor(const QColor& colour);
    void SetTextColor(const QColor& colour);
    // Each returns the previous value.
    float setFontSize(float size);
    bool setChangeTime(bool editable);
    // Redisplays.
    bool setChangeDigital(bool digital);

    int clockType() const { return m_clockType; }
    int showAMPM() const { return m_showAMPM; }
    int analogSecHand() const { return m_analogSecHand; }
    QString fontName() const { return m_fontName; }
    float fontSize() const { return m_fontSize; }
    QColor bgColor() const { return m_bgColor; }
    QColor textColor() const { return m_textColor; }
    bool changeTime() const { return m_changeTime; }
    bool digitalTime() const { return m_digitalTime; }
    // The grey of the hands, set from the face type at each analog drawing.
    double handColor() const { return m_handColor; }

    // -- Value.
    const CalendarDate& time() const { return m_time; }
    // An invalid date, or one equal to the current time, is ignored.
    // Otherwise the cell keeps it, sends displayNeeded() and then timeSet().
    void setTime(const CalendarDate& time);
    // The zone and the format of the time, changed in place: the moment
    // stays and timeSet() is not sent (the floating clocks give each clock
    // its location's zone and their format this way).
    void setTimeZone(const QTimeZone& zone);
    void setCalendarFormat(const QString& format);
    // A CalendarDate goes to setTime(), a text to setStringValue(). Any other
    // value is a caller's mistake: logged ("setObjectValue: Invalid object
    // ..."), and false.
    bool setObjectValue(const QVariant& value);
    QVariant objectValue() const { return QVariant::fromValue(m_time); }
    // The time as "%H:%M:%S" in its own zone.
    QString stringValue() const;
    // A time of day read with "%I:%M %p" ("7:45 PM"), else with "%H:%M:%S",
    // on the time's own day, zone and format; a text neither reads changes
    // nothing. Returns whether it was read.
    bool setStringValue(const QString& text);

    // -- Drawing, into frame (face coordinates: y up from the bottom of a
    // view viewHeight high, see ClockFaceGeometry). focused draws the
    // keyboard focus ring around an analog face.
    void drawWithFrame(QPainter& painter, const QRectF& frame, double viewHeight, bool focused);
    void drawClockHandsForTime(const CalendarDate& time, QPainter& painter, const QRectF& frame, double viewHeight,
                               bool focused);
    void drawDigitalClockForTime(const CalendarDate& time, QPainter& painter, const QRectF& frame,
                                 double viewHeight);

    // The text of the digital line: the time in its own format, the first
    // "%Z" of which is the zone's abbreviation ("14:05 PST" for "%H:%M %Z").
    static QString digitalLine(const CalendarDate& time);

    // -- Editing. These work whether or not the cell is editable.
    // Now, keeping the zone and the format.
    void setTimeToNow();
    // By that many hours and minutes on the zone's wall clock; seconds stay,
    // the date changes across midnight.
    void incrementHour(int hours, int minutes);
    // To that hour of the day and minute; a negative argument leaves that
    // part as it is. Date and seconds stay.
    void setHour(int hour, int minute);
    // To the time the hour hand at angle (degrees clockwise from 12, clamped
    // to [0, 360)) shows, in the same half of the day.
    void setHourHandByAngleFromNorth(double angle);
    // Twelve hours on.
    void toggleAmPm();
    void takeHourValueFrom(int hour) { setHour(hour, -1); }
    void takeMinuteValueFrom(int minute) { setHour(-1, minute); }

    // These change nothing unless the cell is editable; each returns
    // whether it did. A minute a step, fifteen with Shift.
    bool moveLeft(bool shiftHeld);
    bool moveRight(bool shiftHeld);
    // Switches AM and PM.
    bool performClick();

signals:
    // The cell wants to be drawn again.
    void displayNeeded();
    // setTime() took a new time: the action of the clock.
    void timeSet();

private:
    // The font of the texts: the installed face of the font name at
    // pointSize. A name that is not installed is logged once and gives the
    // default text font.
    QFont textFont(double pointSize);

    const tovana::Clock& m_clock;
    ClockFaceResources& m_resources;

    CalendarDate m_time;
    bool m_changeTime = true;
    bool m_digitalTime = false;
    float m_fontSize = 18.0f;
    double m_handColor = 0.0;
    int m_clockType = 0;
    int m_showAMPM = 1;
    int m_analogSecHand = 0;
    QString m_fontName = QStringLiteral("Palatino");
    QColor m_bgColor = QColor(Qt::lightGray);
    QColor m_textColor = QColor(Qt::blue);

    // The face of the last font name, and that name.
    QFont m_font;
    QString m_fontMadeFrom;
    bool m_smallFontLogged = false;
};
