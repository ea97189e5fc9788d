/*
 * Holds one moment and draws it as a dial or as a line of text. Each edit computes a new
 * CalendarDate from m_time and hands it to setTime(), which drops invalid and unchanged values and
 * otherwise stores the new one and reports it. Changes of hour and minute run through
 * incrementHour() to movedOnWallClock(), so they count on the zone's wall clock. Drawing starts in
 * drawWithFrame() and changes state too: it fills the font cache and sets the grey of the hands
 * and the log flag.
 */
#include "ClockCell.h"

#include "ClockFaceGeometry.h"
#include "ClockFaceResources.h"
#include "SharedLog.h"

#include "calendar/CalendarFormat.h"
#include "calendar/TimeZones.h"
#include "fonts/FontCatalog.h"
#include "time/Clock.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QRegularExpression>

#include <cmath>

using namespace Qt::StringLiterals;
namespace geometry = ClockFaceGeometry;

namespace {

// The time of day of a text, or an invalid time.
QTime timeOfDayIn(const QString& text, const QLocale& locale)
{
    // "%I:%M %p": 1-12, a minute, the locale's AM or PM (or the English
    // texts, which every locale's users type too).
    static const QRegularExpression twelveHour(u"^\\s*(\\d{1,2}):(\\d{1,2})\\s*(\\S+)\\s*$"_s);
    // This pattern also matches "19:45:00", with ":00" as its third group. That is neither an AM
    // nor a PM text, so the block returns nothing and the second pattern reads it.
    if (const QRegularExpressionMatch m = twelveHour.match(text); m.hasMatch()) {
        const int hour = m.captured(1).toInt();
        const int minute = m.captured(2).toInt();
        const QString meridiem = m.captured(3);
        const auto is = [&](const QString& symbol, const char* english) {
            return meridiem.compare(symbol, Qt::CaseInsensitive) == 0
                   || meridiem.compare(QLatin1StringView(english), Qt::CaseInsensitive) == 0;
        };
        const bool am = is(locale.amText(), "AM");
        const bool pm = !am && is(locale.pmText(), "PM");
        // The hour modulo 12 makes 12 the start of its half: "12:05 AM" gives 0:05, "12:05 PM"
        // gives 0 + 12 = 12:05 and "7:45 PM" gives 7 + 12 = 19:45. "13:00 PM" fails the range
        // check and then the second pattern, which needs seconds.
        if ((am || pm) && hour >= 1 && hour <= 12 && minute <= 59)
            return QTime(hour % 12 + (pm ? 12 : 0), minute);
    }
    // "%H:%M:%S".
    static const QRegularExpression twentyFourHour(u"^\\s*(\\d{1,2}):(\\d{1,2}):(\\d{1,2})\\s*$"_s);
    if (const QRegularExpressionMatch m = twentyFourHour.match(text); m.hasMatch()) {
        const int hour = m.captured(1).toInt();
        const int minute = m.captured(2).toInt();
        const int second = m.captured(3).toInt();
        if (hour <= 23 && minute <= 59 && second <= 59)
            return QTime(hour, minute, second);
    }
    return {};
}

QColor grey(double white, double alpha)
{
    return QColor::fromRgbF(float(white), float(white), float(white), float(alpha));
}

// Text whose lower-left corner (in face coordinates) is origin.
void drawTextAt(QPainter& painter, const QFontMetricsF& metrics, const QPointF& origin, double viewHeight,
                const QString& text)
{
    // Face coordinates grow upwards and the view's downwards, so the top of the text is the origin
    // plus the height, taken before the conversion. drawText() wants the baseline, which lies one
    // ascent below that top.
    const QPointF topLeft = geometry::toView(QPointF(origin.x(), origin.y() + metrics.height()), viewHeight);
    painter.drawText(QPointF(topLeft.x(), topLeft.y() + metrics.ascent()), text);
}

} // namespace

ClockCell::ClockCell(const tovana::Clock& clock, ClockFaceResources& resources, QObject* parent)
    : QObject(parent), m_clock(clock), m_resources(resources)
{
    // Set directly rather than through setTime(), as nothing can be connected to the signals yet.
    m_time.instant = clock.now();
    m_time.zone = clock.systemTimeZone();
}

std::unique_ptr<ClockCell> ClockCell::copy(QObject* parent) const
{
    auto cell = std::make_unique<ClockCell>(m_clock, m_resources, parent);
    cell->m_time = m_time;
    return cell;
}

void ClockCell::SetFontName(const QString& name)
{
    if (!name.isEmpty()) {
        m_fontName = name;
        // Lets the next drawing log once more, now for the new name.
        m_smallFontLogged = false;
    }
}

void ClockCell::SetBGColor(const QColor& colour)
{
    if (colour.isValid())
        m_bgColor = colour;
}

void ClockCell::SetTextColor(const QColor& colour)
{
    if (colour.isValid())
        m_textColor = colour;
}

float ClockCell::setFontSize(float size)
{
    const float previous = m_fontSize;
    m_fontSize = size;
    m_smallFontLogged = false;
    return previous;
}

bool ClockCell::setChangeTime(bool editable)
{
    const bool previous = m_changeTime;
    m_changeTime = editable;
    return previous;
}

bool ClockCell::setChangeDigital(bool digital)
{
    const bool previous = m_digitalTime;
    m_digitalTime = digital;
    emit displayNeeded();
    return previous;
}

void ClockCell::setTime(const CalendarDate& time)
{
    // The comparison covers instant, zone and format. It also ends a loop between two cells that
    // set each other's time: the call that comes back brings an equal value and sends nothing.
    if (!time.isValid() || time == m_time)
        return;
    // Stored before the signals, so that slots reading time() or stringValue() get the new value.
    m_time = time;
    emit displayNeeded();
    emit timeSet();
}

void ClockCell::setTimeZone(const QTimeZone& zone)
{
    m_time.zone = zone;
    emit displayNeeded();
}

void ClockCell::setCalendarFormat(const QString& format)
{
    m_time.calendarFormat = format;
    emit displayNeeded();
}

bool ClockCell::setObjectValue(const QVariant& value)
{
    // The type must match exactly and nothing is converted, so a QDateTime or a number ends at the
    // log line. For a text, true means that its type was accepted, not that a time could be read
    // from it.
    if (value.metaType() == QMetaType::fromType<CalendarDate>()) {
        setTime(value.value<CalendarDate>());
        return true;
    }
    if (value.metaType() == QMetaType::fromType<QString>()) {
        setStringValue(value.toString());
        return true;
    }
    tovana::logLine(lcShared(), u"setObjectValue: Invalid object %1"_s.arg(QString::fromUtf8(value.typeName())));
    return false;
}

QString ClockCell::stringValue() const
{
    return m_time.description(u"%H:%M:%S");
}

bool ClockCell::setStringValue(const QString& text)
{
    const QTime timeOfDay = timeOfDayIn(text, QLocale());
    if (!timeOfDay.isValid())
        return false;
    // The same fallback as in wallTime(), so that the date and the new time of day belong to one
    // zone.
    const QTimeZone zone = m_time.zone.isValid() ? m_time.zone : QTimeZone::utc();
    setTime(m_time.at(tovana::TimeZones::atLocalTime(m_time.wallTime().date(), timeOfDay, zone)));
    return true;
}

// -- Editing

void ClockCell::setTimeToNow()
{
    setTime(m_time.at(m_clock.now()));
}

void ClockCell::incrementHour(int hours, int minutes)
{
    setTime(m_time.movedOnWallClock(qint64(hours) * 60 + minutes));
}

void ClockCell::setHour(int hour, int minute)
{
    const QTime now = m_time.timeOfDay();
    // Turned into a difference from the present wall time: at 14:30, setHour(9, -1) becomes
    // incrementHour(-5, 0) and gives 09:30 on the same day. Hours 0 to 23 with minutes 0 to 59
    // therefore never cross midnight.
    incrementHour(hour < 0 ? 0 : hour - now.hour(), minute < 0 ? 0 : minute - now.minute());
}

void ClockCell::setHourHandByAngleFromNorth(double angle)
{
    // A dial shows only twelve hours, so the present half of the day is passed along to tell 3:00
    // from 15:00.
    const geometry::HourMinute shown = geometry::hourHandTime(angle, m_time.timeOfDay().hour() >= 12);
    setHour(shown.hour, shown.minute);
}

void ClockCell::toggleAmPm()
{
    // The step goes forward from either half, so an afternoon time moves to the next day: 15:20
    // plus 720 minutes is 03:20.
    incrementHour(12, 0);
}

bool ClockCell::moveLeft(bool shiftHeld)
{
    if (!m_changeTime)
        return false;
    incrementHour(0, shiftHeld ? -15 : -1);
    return true;
}

bool ClockCell::moveRight(bool shiftHeld)
{
    if (!m_changeTime)
        return false;
    incrementHour(0, shiftHeld ? 15 : 1);
    return true;
}

bool ClockCell::performClick()
{
    if (!m_changeTime)
        return false;
    toggleAmPm();
    return true;
}

// -- Drawing

QFont ClockCell::textFont(double pointSize)
{
    // Asking fontconfig is slow next to a drawing, so the face is found once
    // per name, and a missing one logged once.
    if (m_fontMadeFrom != m_fontName) {
        // Noted before the lookup and whatever its result, so a name that is not installed is not
        // searched for and logged again at the next drawing.
        m_fontMadeFrom = m_fontName;
        if (const std::optional<QFont> installed = tovana::FontCatalog::font(m_fontName, pointSize)) {
            m_font = *installed;
        } else {
            tovana::logLine(lcShared(), u"Bad Font size selected in Menu Item - %1"_s.arg(pointSize, 0, 'f', 6));
            m_font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        }
    }
    // The cached face is keyed by name alone; the size goes on a copy, so the AM/PM text and a
    // shrunken digital line can share it.
    QFont font = m_font;
    // Qt does not accept point sizes of zero or less, so the face then keeps the size it was made
    // with.
    if (pointSize > 0.0)
        font.setPointSizeF(pointSize);
    return font;
}

void ClockCell::drawWithFrame(QPainter& painter, const QRectF& frame, double viewHeight, bool focused)
{
    if (m_digitalTime)
        drawDigitalClockForTime(m_time, painter, frame, viewHeight);
    else
        drawClockHandsForTime(m_time, painter, frame, viewHeight, focused);
}

void ClockCell::drawClockHandsForTime(const CalendarDate& time, QPainter& painter, const QRectF& frame,
                                      double viewHeight, bool focused)
{
    if (!time.isValid())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const geometry::Face face = geometry::faceIn(frame);

    const ClockFaceResources::Style style = ClockFaceResources::styleOf(m_clockType);
    m_handColor = style.handColor;
    const QRectF square = geometry::toView(face.square, viewHeight);
    // The picture is asked for in device pixels to stay sharp on a scaled screen: a square of 64
    // at ratio 2 asks for 128 by 128. Without a picture the hands are still drawn.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QSize pixels(qRound(square.width() * ratio), qRound(square.height() * ratio));
    if (const QPixmap picture = m_resources.picture(m_clockType, pixels); !picture.isNull())
        painter.drawPixmap(square, picture, QRectF(picture.rect()));

    if (focused) {
        QColor ring = QColor(0x3d, 0x8e, 0xe8);
        ring.setAlphaF(0.8f);
        painter.setPen(QPen(ring, 3.0));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(geometry::toView(geometry::focusRing(face), viewHeight), 4.0, 4.0);
    }

    const geometry::HandAngles angles = geometry::handAngles(time.timeOfDay().hour(), time.timeOfDay().minute(),
                                                             time.timeOfDay().second());
    const auto stroke = [&](double degrees, double length, const QColor& colour, double width) {
        QPen pen(colour, width);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        const QLineF line = geometry::handStroke(face, degrees, length);
        painter.drawLine(geometry::toView(line.p1(), viewHeight), geometry::toView(line.p2(), viewHeight));
    };
    // Drawn from back to front: the thicker hour hand covers the minute hand, and the red second
    // hand lies over both.
    stroke(angles.minute, geometry::minuteHandLength, grey(m_handColor, 0.7), 2.0);
    stroke(angles.hour, geometry::hourHandLength, grey(m_handColor, 0.8), 4.0);
    if (m_analogSecHand)
        stroke(angles.second, geometry::secondHandLength, QColor(Qt::red), 1.0);

    if (m_showAMPM) {
        const QString meridiem = time.description(u"%p");
        // Logged at the first such drawing only, until a setter clears the flag. A size of 0 is
        // replaced by 12 in the member itself, so fontSize() returns 12 from then on.
        if (m_fontSize < 4.0f || m_fontName.isEmpty()) {
            if (!m_smallFontLogged)
                tovana::logLine(lcShared(), u"clock ctrl: %1, %2"_s.arg(m_fontName).arg(m_fontSize, 0, 'f', 6));
            m_smallFontLogged = true;
            if (m_fontSize == 0.0f)
                m_fontSize = 12.0f;
        }
        const QFont font = textFont(m_fontSize);
        painter.setFont(font);
        const QFontMetricsF metrics(font, painter.device());
        painter.setPen(QColor(Qt::darkGray));
        // The shadow goes first, so that the text itself lies over it.
        drawTextAt(painter, metrics, geometry::meridiemShadowOrigin(frame, face), viewHeight, meridiem);
        painter.setPen(m_textColor);
        drawTextAt(painter, metrics, geometry::meridiemTextOrigin(frame, face), viewHeight, meridiem);
    }
    painter.restore();
}

QString ClockCell::digitalLine(const CalendarDate& time)
{
    return time.description(tovana::CalendarFormat::withZoneAbbreviation(time.calendarFormat, time.zoneAbbreviation()));
}

void ClockCell::drawDigitalClockForTime(const CalendarDate& time, QPainter& painter, const QRectF& frame,
                                        double viewHeight)
{
    if (!time.isValid())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QString text = digitalLine(time);

    QFont font = textFont(m_fontSize);
    QFontMetricsF metrics(font, painter.device());
    double width = metrics.horizontalAdvance(text);
    // The width at the set size decides the size drawn. When that differs, font, metrics and width
    // are all made anew, because the background height and the text origin below depend on them.
    // m_fontSize is left alone, so each drawing starts again from the size that was set.
    if (const double size = geometry::digitalFontSize(frame, m_fontSize, width); size != m_fontSize) {
        font = textFont(size);
        metrics = QFontMetricsF(font, painter.device());
        width = metrics.horizontalAdvance(text);
    }

    // Filled before the text, which it would otherwise cover.
    painter.fillRect(geometry::toView(geometry::digitalBackground(frame, metrics.height()), viewHeight), m_bgColor);
    painter.setFont(font);
    painter.setPen(m_textColor);
    drawTextAt(painter, metrics, geometry::digitalTextOrigin(frame, width), viewHeight, text);
    painter.restore();
}
