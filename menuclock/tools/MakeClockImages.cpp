// Draws the clock extra's images into a folder:
//   Clock_Base.png, Clock_Base@2x.png  the analog icon's dial, 23 by 23 pixels
//                                      (the bar's height less one), and twice
//                                      that for dense screens;
//   Tovana.png                         the product icon, 96 by 96, scaled down
//                                      by the extra to 20 and 24 pixels;
//   alarm_red.png, PushPinAlarm.png    the two icons of the alarm status item,
//                                      18 by 18;
//   PushPinAlarm<kind>.png             the entries of its menu, 16 by 16: a
//                                      red pin for one-shot alarms (7), a blue
//                                      one for the recurring kinds.
// The extra draws the hands itself from the dial's centre; the minute hand
// reaches 5 pixels short of the dial's half width, so the ticks start beyond.
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextStream>

#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;

namespace {

QPointF onCircle(const QPointF& centre, double radius, double clockwiseDegreesFromTwelve)
{
    const double radians = clockwiseDegreesFromTwelve * std::numbers::pi / 180.0;
    return {centre.x() + radius * std::sin(radians), centre.y() - radius * std::cos(radians)};
}

QImage canvas(int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Drawn in 23-pixel units whatever the scale, so both sizes match.
QImage dial(int scale)
{
    constexpr double side = 23.0;
    QImage image = canvas(int(side) * scale);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    const QPointF c(side / 2, side / 2);

    // Bezel: darker at the bottom, as if lit from above.
    QLinearGradient bezel(0, 0.9, 0, side - 0.9);
    bezel.setColorAt(0.0, QColor(0x8a, 0x8e, 0x95));
    bezel.setColorAt(1.0, QColor(0x3c, 0x40, 0x46));
    p.setPen(Qt::NoPen);
    p.setBrush(bezel);
    p.drawEllipse(c, 10.6, 10.6);

    // Face: a soft light centre fading to a cool gray near the rim.
    QRadialGradient face(c + QPointF(0, -2.0), 10.5);
    face.setColorAt(0.0, QColor(0xff, 0xff, 0xff));
    face.setColorAt(0.75, QColor(0xf3, 0xf4, 0xf6));
    face.setColorAt(1.0, QColor(0xd9, 0xdc, 0xe1));
    p.setBrush(face);
    p.drawEllipse(c, 9.5, 9.5);

    // A thin shadow under the bezel's upper edge gives the face some depth.
    QPen shade(QColor(0, 0, 0, 40), 0.8);
    p.setPen(shade);
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(c.x() - 9.1, c.y() - 9.1, 18.2, 18.2), 20 * 16, 140 * 16);

    // Twelve ticks; the quarters longer and darker.
    for (int hour = 0; hour < 12; ++hour) {
        const bool quarter = hour % 3 == 0;
        QPen pen(quarter ? QColor(0x2a, 0x2d, 0x33) : QColor(0x70, 0x75, 0x7d), quarter ? 1.0 : 0.8);
        pen.setCapStyle(Qt::FlatCap);
        p.setPen(pen);
        p.drawLine(onCircle(c, quarter ? 6.9 : 7.6, hour * 30.0), onCircle(c, 9.0, hour * 30.0));
    }

    // The hub the hands turn on.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x22, 0x22, 0x22));
    p.drawEllipse(c, 1.1, 1.1);
    return image;
}

// Drawn in 24-pixel units: a calendar page with a red header and two rings,
// and a clock face on it showing ten past ten.
QImage productIcon(int side)
{
    QImage image = canvas(side);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(side / 24.0, side / 24.0);

    const QRectF page(2.3, 3.4, 19.4, 18.8);
    QPainterPath pagePath;
    pagePath.addRoundedRect(page, 3.0, 3.0);

    // A soft drop shadow under the page.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 45));
    p.drawPath(pagePath.translated(0, 0.7));

    QLinearGradient paper(0, page.top(), 0, page.bottom());
    paper.setColorAt(0.0, QColor(0xff, 0xff, 0xff));
    paper.setColorAt(1.0, QColor(0xe9, 0xeb, 0xee));
    p.setBrush(paper);
    p.drawPath(pagePath);

    // Header band, clipped to the page's rounded top.
    p.save();
    p.setClipPath(pagePath);
    QLinearGradient red(0, page.top(), 0, page.top() + 5.2);
    red.setColorAt(0.0, QColor(0xf0, 0x5a, 0x4f));
    red.setColorAt(1.0, QColor(0xc6, 0x2f, 0x2a));
    p.setBrush(red);
    p.drawRect(QRectF(page.left(), page.top(), page.width(), 5.2));
    p.restore();

    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x7d, 0x83, 0x8c), 0.7));
    p.drawPath(pagePath);

    // Binder rings over the header's top edge.
    for (const double x : {7.4, 16.6}) {
        const QRectF ring(x - 0.9, 1.6, 1.8, 4.2);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x4a, 0x4e, 0x55));
        p.drawRoundedRect(ring, 0.9, 0.9);
        p.setBrush(QColor(255, 255, 255, 110));
        p.drawRoundedRect(QRectF(ring.left() + 0.35, ring.top() + 0.4, 0.5, 2.6), 0.25, 0.25);
    }

    // The clock face on the page.
    const QPointF c(12.0, 15.2);
    const double radius = 5.3;
    p.setBrush(Qt::white);
    p.setPen(QPen(QColor(0x33, 0x37, 0x3e), 0.9));
    p.drawEllipse(c, radius, radius);
    for (int quarter = 0; quarter < 4; ++quarter) {
        QPen tick(QColor(0x33, 0x37, 0x3e), 0.8);
        tick.setCapStyle(Qt::FlatCap);
        p.setPen(tick);
        p.drawLine(onCircle(c, 3.7, quarter * 90.0), onCircle(c, 4.6, quarter * 90.0));
    }
    QPen hand(QColor(0x1f, 0x22, 0x27), 1.6);
    hand.setCapStyle(Qt::RoundCap);
    p.setPen(hand);
    p.drawLine(c, onCircle(c, 2.7, 305.0)); // hour: just past ten
    hand.setWidthF(1.25);
    p.setPen(hand);
    p.drawLine(c, onCircle(c, 4.0, 60.0)); // minute: ten past
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xc6, 0x2f, 0x2a));
    p.drawEllipse(c, 0.75, 0.75);
    return image;
}

// A small red alarm clock: bells, a round face and two feet.
QImage alarmClock(int side)
{
    QImage image = canvas(side);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(side / 18.0, side / 18.0);
    const QColor red(0xd0, 0x21, 0x2a);
    const QColor dark(0x7a, 0x10, 0x16);
    p.setPen(QPen(dark, 1.0));
    p.setBrush(red);
    // Bells.
    p.drawChord(QRectF(1.0, 1.0, 6.5, 6.5), 45 * 16, 180 * 16);
    p.drawChord(QRectF(10.5, 1.0, 6.5, 6.5), -45 * 16, 180 * 16);
    // Feet.
    p.setPen(QPen(dark, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(4.5, 14.5), QPointF(3.0, 16.8));
    p.drawLine(QPointF(13.5, 14.5), QPointF(15.0, 16.8));
    // Case and face.
    p.setPen(QPen(dark, 1.0));
    p.drawEllipse(QPointF(9, 10), 6.6, 6.6);
    p.setBrush(QColor(0xfb, 0xf7, 0xf2));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(9, 10), 4.9, 4.9);
    // Hands at ten past ten.
    p.setPen(QPen(QColor(0x22, 0x22, 0x22), 1.1, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(9, 10), QPointF(9, 6.6));
    p.drawLine(QPointF(9, 10), QPointF(11.6, 11.3));
    return image;
}

// A push pin seen from the side, its head in colour.
QImage pushPin(int side, const QColor& head)
{
    QImage image = canvas(side);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(side / 18.0, side / 18.0);
    p.translate(9, 9);
    p.rotate(35);
    p.translate(-9, -9);
    // Needle.
    p.setPen(QPen(QColor(0x6e, 0x72, 0x78), 1.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(9, 11), QPointF(9, 17.2));
    // Head: a cap, a waist and a collar.
    QLinearGradient shade(4, 0, 14, 0);
    shade.setColorAt(0.0, head.lighter(140));
    shade.setColorAt(1.0, head.darker(130));
    p.setPen(QPen(head.darker(170), 0.8));
    p.setBrush(shade);
    p.drawRoundedRect(QRectF(5.5, 1.0, 7.0, 3.2), 1.2, 1.2);
    p.drawRect(QRectF(7.3, 4.2, 3.4, 3.6));
    p.drawRoundedRect(QRectF(4.2, 7.8, 9.6, 3.2), 1.4, 1.4);
    return image;
}

bool save(const QImage& image, const QDir& folder, const QString& name)
{
    const QString path = folder.filePath(name);
    if (!image.save(path, "PNG")) {
        QTextStream(stderr) << "cannot write " << path << '\n';
        return false;
    }
    QTextStream(stdout) << path << '\n';
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        QTextStream(stderr) << "usage: " << args.value(0) << " <resources folder>\n";
        return 2;
    }
    const QDir folder(args.at(1));
    const bool ok = save(dial(1), folder, u"Clock_Base.png"_s) && save(dial(2), folder, u"Clock_Base@2x.png"_s)
                    && save(productIcon(96), folder, u"Tovana.png"_s)
                    && save(alarmClock(18), folder, u"alarm_red.png"_s)
                    && save(pushPin(18, QColor(0xd0, 0x21, 0x2a)), folder, u"PushPinAlarm.png"_s);
    // One entry image per kind of timed alarm.
    const bool kinds = [&] {
        for (const int kind : {0, 1, 2, 3, 4, 5, 7, 9}) {
            const QColor head = kind == 7 ? QColor(0xd0, 0x21, 0x2a) : QColor(0x2a, 0x6c, 0xd0);
            if (!save(pushPin(16, head), folder, u"PushPinAlarm%1.png"_s.arg(kind)))
                return false;
        }
        return true;
    }();
    return ok && kinds ? 0 : 1;
}
