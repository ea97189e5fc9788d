// Draws the clock faces' pictures into a folder, at build time:
//   ClockFace1.tiff ... ClockFace8.tiff   classic, Roman, midnight, slate,
//                                         terracotta, minimal, station, sky
//   clockdark.png, clockying.png, clockapple.png, clocksun.png, clockmoon.png
// Each is square, 256 by 256 pixels, transparent outside the face, and is
// scaled by the clock into its face square. The clock draws the hands from
// the centre: the hour hand reaches half the radius and the minute hand
// 0.775 of it, so the numerals sit around 0.75 and the ticks beyond 0.8.
// ClockFace4 and ClockFace5 carry black hands on one face type and light
// ones on another, so they are mid tones that show both; ClockFace3 and
// clockdark carry white hands, the rest black ones.
//
//   tovana_clock_faces_tool <folder>   (with QT_QPA_PLATFORM=offscreen)
#include <QColor>
#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextStream>

#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;

namespace {

// The craters, the fruit and the radii of the faces are plain pixel numbers chosen for this side,
// so a change here moves the centre but does not scale the drawings.
constexpr int side = 256;
// At 128.0 the centre lies on the border between pixels 127 and 128, which makes the picture
// symmetrical to the pixel.
const QPointF centre(side / 2.0, side / 2.0);
// The face's outer edge, leaving room for a soft shadow.
constexpr double rim = 123.0;

// Angles start at twelve and grow clockwise, so the sine gives x, and the cosine is subtracted
// because y grows downwards. With radius 100, 0 degrees gives (128, 28) and 90 degrees gives (228,
// 128).
QPointF onCircle(double radius, double clockwiseDegreesFromTwelve)
{
    const double radians = clockwiseDegreesFromTwelve * std::numbers::pi / 180.0;
    return {centre.x() + radius * std::sin(radians), centre.y() - radius * std::cos(radians)};
}

// Leaves the painter without a pen and with this brush set. Code that outlines something
// afterwards has to set its own pen, and clear the brush if the shape must stay hollow.
void disc(QPainter& p, double radius, const QBrush& brush)
{
    p.setPen(Qt::NoPen);
    p.setBrush(brush);
    p.drawEllipse(centre, radius, radius);
}

// The disc stays on the centre while its gradient sits 2.5 lower, so the shade is stronger below.
// For the rim of 123 the disc reaches 127.5, just inside the half side of 128. At the bottom of
// the rim the gradient stands at 120.5 / 127.5 = 0.945, an alpha of about 38; at the top it stands
// at 125.5 / 127.5 = 0.984, about 11.
void shadow(QPainter& p, double radius)
{
    QRadialGradient soft(centre + QPointF(0, 2.5), radius + 4.5);
    soft.setColorAt(0.90, QColor(0, 0, 0, 70));
    soft.setColorAt(1.0, QColor(0, 0, 0, 0));
    disc(p, radius + 4.5, soft);
}

// A metal ring lit from above, from radius outer in to inner.
void bezel(QPainter& p, double outer, double inner, const QColor& light, const QColor& dark)
{
    shadow(p, outer);
    // Both ends share one x, so the colour changes with the height alone.
    QLinearGradient metal(0, centre.y() - outer, 0, centre.y() + outer);
    metal.setColorAt(0.0, light);
    metal.setColorAt(0.5, light.darker(125));
    metal.setColorAt(1.0, dark);
    disc(p, outer, metal);
    // The inner edge, lit from below, so the face sits in the ring.
    QLinearGradient edge(0, centre.y() - inner, 0, centre.y() + inner);
    edge.setColorAt(0.0, dark);
    edge.setColorAt(1.0, light);
    // The disc is 1.6 wider than the face that is drawn next, so a thin line of it stays visible.
    // This needs face() to follow with the same inner radius: classic() passes 112 to both, and
    // the line runs from 112 to 113.6.
    disc(p, inner + 1.6, edge);
}

// A painted (not metal) ring over the whole face, darker at the bottom.
void paintedRing(QPainter& p, const QColor& top, const QColor& bottom)
{
    // What shows of the ring depends on the face drawn over it: station() uses a face of 114 and
    // keeps 9 pixels of ring, dark() uses 116 and keeps 7.
    shadow(p, rim);
    QLinearGradient ring(0, centre.y() - rim, 0, centre.y() + rim);
    ring.setColorAt(0.0, top);
    ring.setColorAt(1.0, bottom);
    disc(p, rim, ring);
}

void face(QPainter& p, double radius, const QColor& middle, const QColor& edge, QPointF lightOffset = {0, -30})
{
    // The light sits above the centre by default. For a radius of 112 the gradient is 140 long:
    // the top of the face is 82 from the light, about 0.59 of the way to the edge colour, while
    // the bottom is 142 away and has it in full.
    QRadialGradient g(centre + lightOffset, radius * 1.25);
    g.setColorAt(0.0, middle);
    g.setColorAt(1.0, edge);
    disc(p, radius, g);
    // A faint shade under the upper rim gives the face some depth.
    QRadialGradient inset(centre, radius);
    // Clear up to 86 percent of the radius, then darkening to the edge. The shade is centred, so
    // it runs evenly all the way round.
    inset.setColorAt(0.86, QColor(0, 0, 0, 0));
    inset.setColorAt(1.0, QColor(0, 0, 0, 45));
    disc(p, radius, inset);
}

// With the flat cap a line ends exactly at its two radii; the round cap adds half the width at
// each end. A quarter mark of midnight(), 6 wide from 82 to 100, thus covers 79 to 103. The pen
// stays set afterwards.
void tick(QPainter& p, double from, double to, double degrees, const QColor& colour, double width,
          Qt::PenCapStyle cap = Qt::FlatCap)
{
    QPen pen(colour, width);
    pen.setCapStyle(cap);
    p.setPen(pen);
    p.drawLine(onCircle(from, degrees), onCircle(to, degrees));
}

void minuteTicks(QPainter& p, double from, double to, const QColor& colour, double width)
{
    for (int minute = 0; minute < 60; ++minute) {
        // The twelve hour places are left free for hourTicks(), dots() or marks of the face's own,
        // so 48 ticks are drawn, 6 degrees apart.
        if (minute % 5 != 0)
            tick(p, from, to, minute * 6.0, colour, width);
    }
}

void hourTicks(QPainter& p, double from, double to, const QColor& colour, double width)
{
    for (int hour = 0; hour < 12; ++hour)
        tick(p, from, to, hour * 30.0, colour, width);
}

void dots(QPainter& p, double radius, double size, double quarterSize, const QColor& colour)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    for (int hour = 0; hour < 12; ++hour) {
        // Hours 0, 3, 6 and 9 are the quarters, with hour 0 at twelve. Both sizes are radii, and a
        // quarter size of 0 leaves the quarters without a dot, as sky() does to make room for its
        // numerals.
        const double r = hour % 3 == 0 ? quarterSize : size;
        p.drawEllipse(onCircle(radius, hour * 30.0), r, r);
    }
}

QFont fontOf(const char* family, double pixelSize, int weight = QFont::Normal)
{
    QFont font(QString::fromLatin1(family));
    // The size is set in pixels, not points, so the numerals keep their size in the picture
    // whatever resolution the platform reports. Qt takes whole pixels only, hence the rounding.
    font.setPixelSize(int(std::lround(pixelSize)));
    font.setWeight(QFont::Weight(weight));
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

// Text centred on a point.
void label(QPainter& p, const QString& text, const QPointF& at, const QFont& font, const QColor& colour)
{
    p.setFont(font);
    p.setPen(colour);
    const QFontMetricsF metrics(font);
    const QRectF box = metrics.tightBoundingRect(text);
    // The box is measured from the text's origin on the baseline, so its top is negative. Taking
    // left and top away centres the ink itself, not the line height or the advance. A box with
    // left 1, top -15, width 10 and height 15, centred on (128, 48), puts the origin at (122,
    // 55.5).
    p.drawText(QPointF(at.x() - box.width() / 2 - box.left(), at.y() - box.height() / 2 - box.top()), text);
}

void numerals(QPainter& p, const QStringList& texts, double radius, const QFont& font, const QColor& colour)
{
    for (int i = 0; i < texts.size(); ++i) {
        // The first text stands one step after twelve and the last one at twelve. With twelve
        // texts index 2 gives 360 / 12 * 3 = 90 degrees, the place of three. The texts stay
        // upright, and an empty list never reaches the division.
        const double degrees = 360.0 / texts.size() * (i + 1);
        label(p, texts.at(i), onCircle(radius, degrees), font, colour);
    }
}

void hub(QPainter& p, const QColor& colour)
{
    disc(p, 6.5, colour);
}

// -- The faces

void classic(QPainter& p)
{
    // Each layer covers the one before, so the order is fixed: ring, face, marks, numerals, hub.
    // The other dials are built up in the same way.
    bezel(p, rim, 112, QColor(0xf0, 0xf2, 0xf5), QColor(0x7a, 0x80, 0x88));
    face(p, 112, QColor(0xff, 0xff, 0xff), QColor(0xe6, 0xe8, 0xec));
    minuteTicks(p, 102, 108, QColor(0x55, 0x5a, 0x62), 1.4);
    hourTicks(p, 96, 108, QColor(0x22, 0x25, 0x2a), 3.2);
    QStringList arabic;
    for (int hour = 1; hour <= 12; ++hour)
        arabic << QString::number(hour);
    numerals(p, arabic, 80, fontOf("DejaVu Sans", 21, QFont::DemiBold), QColor(0x22, 0x25, 0x2a));
    hub(p, QColor(0x22, 0x25, 0x2a));
}

void roman(QPainter& p)
{
    bezel(p, rim, 110, QColor(0xf6, 0xdf, 0x9a), QColor(0x8a, 0x62, 0x1e));
    face(p, 110, QColor(0xfd, 0xf8, 0xea), QColor(0xee, 0xe2, 0xc4));
    // A chapter ring: two rails with the minutes between them.
    p.setBrush(Qt::NoBrush);
    // The brush is cleared first because face() leaves its shade gradient set, and the two rails
    // would otherwise be filled with it.
    p.setPen(QPen(QColor(0x4a, 0x3a, 0x24), 1.3));
    p.drawEllipse(centre, 104, 104);
    p.drawEllipse(centre, 96, 96);
    minuteTicks(p, 96, 104, QColor(0x4a, 0x3a, 0x24), 1.1);
    // The minute ticks end exactly on the rails at 96 and 104, while the hour ticks start at 93
    // and so cross the inner rail.
    hourTicks(p, 93, 104, QColor(0x4a, 0x3a, 0x24), 2.6);
    // IIII in place of IV is the common form on clock dials.
    const QStringList romans{u"I"_s, u"II"_s, u"III"_s, u"IIII"_s, u"V"_s, u"VI"_s,
                             u"VII"_s, u"VIII"_s, u"IX"_s, u"X"_s, u"XI"_s, u"XII"_s};
    numerals(p, romans, 78, fontOf("DejaVu Serif", 17), QColor(0x3a, 0x2c, 0x1a));
    hub(p, QColor(0x3a, 0x2c, 0x1a));
}

void midnight(QPainter& p)
{
    bezel(p, rim, 114, QColor(0xd8, 0xdc, 0xe4), QColor(0x50, 0x56, 0x60));
    face(p, 114, QColor(0x24, 0x32, 0x5c), QColor(0x0c, 0x12, 0x26));
    dots(p, 104, 1.6, 1.6, QColor(0xc8, 0xd2, 0xe8));
    // Fills the gaps between the hour dots just drawn, on the same radius of 104 but smaller, so
    // the ring has 60 dots in all.
    for (int minute = 0; minute < 60; ++minute) {
        if (minute % 5 != 0) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0x9a, 0xa8, 0xc8));
            p.drawEllipse(onCircle(104, minute * 6.0), 1.1, 1.1);
        }
    }
    for (int hour = 0; hour < 12; ++hour) {
        const bool quarter = hour % 3 == 0;
        tick(p, quarter ? 82 : 88, 100, hour * 30.0, QColor(0xf4, 0xf6, 0xfb), quarter ? 6.0 : 4.0, Qt::RoundCap);
    }
    hub(p, QColor(0xf4, 0xf6, 0xfb));
}

// A mid tone that carries black hands as well as light ones.
void slate(QPainter& p)
{
    bezel(p, rim, 113, QColor(0xe4, 0xe8, 0xee), QColor(0x5c, 0x64, 0x70));
    face(p, 113, QColor(0x86, 0xa4, 0xc6), QColor(0x4c, 0x6a, 0x8e));
    minuteTicks(p, 103, 108, QColor(255, 255, 255, 150), 1.3);
    hourTicks(p, 96, 108, QColor(0xfa, 0xfc, 0xff), 3.4);
    numerals(p, {u""_s, u""_s, u"3"_s, u""_s, u""_s, u"6"_s, u""_s, u""_s, u"9"_s, u""_s, u""_s, u"12"_s}, 80,
             fontOf("DejaVu Sans", 26, QFont::Bold), QColor(0xfa, 0xfc, 0xff));
    hub(p, QColor(0x2a, 0x34, 0x44));
}

void terracotta(QPainter& p)
{
    bezel(p, rim, 113, QColor(0xf2, 0xe6, 0xd8), QColor(0x6e, 0x4a, 0x32));
    face(p, 113, QColor(0xe6, 0x94, 0x5e), QColor(0xb0, 0x56, 0x2c));
    // A sunburst of faint rays.
    for (int ray = 0; ray < 120; ++ray)
        tick(p, 14, 110, ray * 3.0, QColor(255, 255, 255, ray % 2 ? 10 : 22), 2.0);
    minuteTicks(p, 103, 108, QColor(0xff, 0xf1, 0xe2, 170), 1.3);
    // These dots have a thin outline, which dots() cannot give because it turns the pen off; hence
    // the separate loop.
    for (int hour = 0; hour < 12; ++hour) {
        const QPointF at = onCircle(98, hour * 30.0);
        p.setPen(QPen(QColor(0x6e, 0x3a, 0x1c, 120), 1.0));
        p.setBrush(QColor(0xff, 0xf4, 0xe6));
        const double r = hour % 3 == 0 ? 6.0 : 4.2;
        p.drawEllipse(at, r, r);
    }
    hub(p, QColor(0x4a, 0x2a, 0x16));
}

void minimal(QPainter& p)
{
    shadow(p, rim);
    disc(p, rim, QColor(0xd6, 0xd9, 0xde));
    // Leaves a plain ring 3 pixels wide from the disc beneath.
    face(p, rim - 3, QColor(0xff, 0xff, 0xff), QColor(0xf1, 0xf3, 0xf6), {0, -10});
    dots(p, 104, 3.0, 5.5, QColor(0x30, 0x33, 0x38));
    hub(p, QColor(0x30, 0x33, 0x38));
}

void station(QPainter& p)
{
    paintedRing(p, QColor(0x3a, 0x3d, 0x42), QColor(0x12, 0x13, 0x15));
    face(p, 114, QColor(0xff, 0xff, 0xff), QColor(0xee, 0xef, 0xf0), {0, -10});
    minuteTicks(p, 100, 110, QColor(0x11, 0x11, 0x11), 3.0);
    hourTicks(p, 78, 110, QColor(0x11, 0x11, 0x11), 9.0);
    hub(p, QColor(0x11, 0x11, 0x11));
}

void sky(QPainter& p)
{
    bezel(p, rim, 113, QColor(0xff, 0xff, 0xff), QColor(0x8c, 0xa6, 0xc0));
    face(p, 113, QColor(0xe4, 0xf3, 0xff), QColor(0x86, 0xbd, 0xea), {0, -45});
    // Two soft clouds low on the face.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 120));
    // Each puff is painted on its own, so the half-transparent white builds up where two overlap:
    // one layer covers about 47 percent, two about 72. That gives the clouds their denser middle.
    for (const QPointF& puff : {QPointF(92, 176), QPointF(108, 168), QPointF(126, 176), QPointF(150, 190),
                                QPointF(166, 182), QPointF(182, 190)})
        p.drawEllipse(puff, 16, 12);
    dots(p, 104, 2.4, 0.0, QColor(0x1e, 0x3c, 0x6a));
    numerals(p, {u""_s, u""_s, u"3"_s, u""_s, u""_s, u"6"_s, u""_s, u""_s, u"9"_s, u""_s, u""_s, u"12"_s}, 90,
             fontOf("DejaVu Sans", 30, QFont::Bold), QColor(0x1e, 0x3c, 0x6a));
    hub(p, QColor(0x1e, 0x3c, 0x6a));
}

void dark(QPainter& p)
{
    paintedRing(p, QColor(0x5a, 0x60, 0x6a), QColor(0x1a, 0x1c, 0x20));
    face(p, 116, QColor(0x34, 0x39, 0x42), QColor(0x12, 0x14, 0x18));
    const QColor glow(0x5c, 0xe1, 0xe6);
    for (int hour = 0; hour < 12; ++hour) {
        const bool quarter = hour % 3 == 0;
        QColor halo = glow;
        halo.setAlpha(60);
        // The wide, faint line goes first and the narrow, bright one over its middle. At the
        // quarters 10 under 4.5 leaves 2.75 of glow on each side.
        tick(p, quarter ? 86 : 92, 106, hour * 30.0, halo, quarter ? 10.0 : 7.0, Qt::RoundCap);
        tick(p, quarter ? 86 : 92, 106, hour * 30.0, glow, quarter ? 4.5 : 3.0, Qt::RoundCap);
    }
    minuteTicks(p, 104, 107, QColor(0x5c, 0xe1, 0xe6, 110), 1.2);
    hub(p, QColor(0xe8, 0xf6, 0xf8));
}

void yinYang(QPainter& p)
{
    shadow(p, rim);
    disc(p, rim, QColor(0x33, 0x31, 0x2e));
    const QColor light(0xf6, 0xf1, 0xe6);
    const QColor shade(0xa8, 0xa2, 0x98);
    // The ticks lie on the dark border, between the inner disc of radius 106 and the rim at 123.
    hourTicks(p, 110, 119, light, 3.0);
    const double r = 106;
    // The light half, then the shaded one: a half disc with a small disc
    // added at the top and one taken away at the bottom.
    disc(p, r, light);
    QPainterPath dark;
    // Each arc starts where the last one ended, so no joining line appears. The path runs from the
    // top (128, 22) round the right side to the bottom (128, 234), up to the centre along the left
    // of the lower small circle, and back to the top along the right of the upper one. The shaded
    // part is thus the right half plus the lower small disc, less the upper one.
    dark.moveTo(centre.x(), centre.y() - r);
    dark.arcTo(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), 90, -180);
    dark.arcTo(QRectF(centre.x() - r / 2, centre.y(), r, r), -90, -180);
    dark.arcTo(QRectF(centre.x() - r / 2, centre.y() - r, r, r), -90, 180);
    dark.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(shade);
    p.drawPath(dark);
    // Each head carries a dot of the other colour.
    p.setBrush(shade);
    p.drawEllipse(QPointF(centre.x(), centre.y() - r / 2), 13, 13);
    p.setBrush(light);
    p.drawEllipse(QPointF(centre.x(), centre.y() + r / 2), 13, 13);
    // Without this the outline would be filled with the light colour and hide the whole figure.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x33, 0x31, 0x2e), 2.0));
    p.drawEllipse(centre, r, r);
}

void apple(QPainter& p)
{
    // The fruit: two lobes at the top, narrowing to a dimpled bottom.
    QPainterPath fruit;
    // The two sides mirror each other about x 128: matching points add up to 256, such as 240 and
    // 16, or 160 and 96. A change on one side needs its partner on the other.
    fruit.moveTo(128, 52);
    fruit.cubicTo(150, 30, 236, 30, 240, 118);
    fruit.cubicTo(244, 190, 196, 250, 160, 246);
    fruit.cubicTo(146, 244, 138, 238, 128, 238);
    fruit.cubicTo(118, 238, 110, 244, 96, 246);
    fruit.cubicTo(60, 250, 12, 190, 16, 118);
    fruit.cubicTo(20, 30, 106, 30, 128, 52);
    fruit.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 50));
    // Drawn before the fruit and 3 pixels lower, so mainly a thin shade along the bottom edge
    // remains visible.
    p.drawPath(fruit.translated(0, 3));
    QRadialGradient red(QPointF(92, 96), 170);
    red.setColorAt(0.0, QColor(0xff, 0x6a, 0x5c));
    red.setColorAt(0.55, QColor(0xd9, 0x22, 0x2c));
    red.setColorAt(1.0, QColor(0x8e, 0x0e, 0x18));
    p.setBrush(red);
    p.drawPath(fruit);
    // A highlight on the left lobe.
    QRadialGradient shine(QPointF(70, 84), 40);
    shine.setColorAt(0.0, QColor(255, 255, 255, 120));
    shine.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.setBrush(shine);
    p.drawEllipse(QPointF(70, 84), 40, 28);
    // Stem and leaf.
    p.setPen(QPen(QColor(0x5a, 0x3a, 0x1e), 6.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(128, 54), QPointF(134, 14));
    QPainterPath leaf;
    leaf.moveTo(136, 30);
    leaf.cubicTo(150, 2, 190, 4, 200, 16);
    leaf.cubicTo(186, 40, 150, 44, 136, 30);
    QLinearGradient green(136, 30, 200, 16);
    green.setColorAt(0.0, QColor(0x3e, 0x9a, 0x3a));
    green.setColorAt(1.0, QColor(0x8c, 0xd2, 0x5a));
    p.setPen(QPen(QColor(0x2c, 0x6e, 0x2a), 1.5));
    p.setBrush(green);
    p.drawPath(leaf);
    // The dial on the fruit.
    QRadialGradient cream(centre + QPointF(0, -12), 100);
    cream.setColorAt(0.0, QColor(0xff, 0xfb, 0xf2));
    cream.setColorAt(1.0, QColor(0xf2, 0xe6, 0xd2));
    p.setPen(QPen(QColor(0x8e, 0x0e, 0x18, 160), 2.0));
    p.setBrush(cream);
    p.drawEllipse(centre + QPointF(0, 8), 84, 84);
    for (int hour = 0; hour < 12; ++hour) {
        const double radians = hour * 30.0 * std::numbers::pi / 180.0;
        // onCircle() works from the picture's centre, but these dots follow the cream dial, which
        // lies 8 lower, so their places are worked out here. Hour 3 comes to (200, 136).
        const QPointF at(centre.x() + 72 * std::sin(radians), centre.y() + 8 - 72 * std::cos(radians));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xc0, 0x1a, 0x24));
        const double r = hour % 3 == 0 ? 5.5 : 3.2;
        p.drawEllipse(at, r, r);
    }
    hub(p, QColor(0x5a, 0x12, 0x16));
}

void sun(QPainter& p)
{
    // Rays: long and short in turn.
    p.setPen(QPen(QColor(0xd8, 0x7a, 0x10, 110), 1.2));
    for (int ray = 0; ray < 24; ++ray) {
        const double degrees = ray * 15.0;
        // Even rays are the long ones and stand every 30 degrees, at the hours; the short ones
        // fall halfway between. The long tip at 126 stays inside the half side of 128.
        const double length = ray % 2 ? 112 : 126;
        QPainterPath spike;
        spike.moveTo(onCircle(84, degrees - 6.5));
        spike.lineTo(onCircle(length, degrees));
        spike.lineTo(onCircle(84, degrees + 6.5));
        spike.closeSubpath();
        QLinearGradient warm(onCircle(84, degrees), onCircle(length, degrees));
        warm.setColorAt(0.0, QColor(0xff, 0xb0, 0x20));
        warm.setColorAt(1.0, QColor(0xff, 0x7a, 0x10));
        p.setBrush(warm);
        p.drawPath(spike);
    }
    QRadialGradient glow(centre + QPointF(-14, -18), 118);
    glow.setColorAt(0.0, QColor(0xff, 0xfb, 0xd2));
    glow.setColorAt(0.6, QColor(0xff, 0xe0, 0x60));
    glow.setColorAt(1.0, QColor(0xf8, 0xa8, 0x1c));
    p.setPen(QPen(QColor(0xe0, 0x84, 0x10), 2.0));
    p.setBrush(glow);
    // The disc reaches 96 and the rays start at 84, so it hides their bases and must be drawn
    // after them.
    p.drawEllipse(centre, 96, 96);
    dots(p, 84, 2.6, 4.6, QColor(0xb8, 0x5a, 0x08));
    hub(p, QColor(0x8a, 0x40, 0x06));
}

void moon(QPainter& p)
{
    // A pale full moon with a soft halo and a few craters.
    QRadialGradient halo(centre, rim + 4);
    // The halo begins at 0.86 * 127, about 109, which lies under the moon's disc of 114. It comes
    // out from behind the disc with an alpha near 88 and has faded away at 127.
    halo.setColorAt(0.86, QColor(0xe8, 0xec, 0xff, 120));
    halo.setColorAt(1.0, QColor(0xe8, 0xec, 0xff, 0));
    disc(p, rim + 4, halo);
    QRadialGradient lunar(centre + QPointF(-22, -26), 150);
    lunar.setColorAt(0.0, QColor(0xfc, 0xfb, 0xf4));
    lunar.setColorAt(0.7, QColor(0xe4, 0xe0, 0xd0));
    lunar.setColorAt(1.0, QColor(0xc2, 0xbe, 0xae));
    disc(p, 114, lunar);
    const struct {
        double x, y, r;
    } craters[] = {{86, 84, 18}, {170, 70, 11}, {182, 150, 22}, {104, 176, 13}, {150, 118, 8}, {62, 140, 9}};
    for (const auto& crater : craters) {
        // The pit's gradient is moved to the lower right by a quarter of the radius, so that side
        // stays darker while the upper left fades into the surface. No pen is set here: disc() has
        // turned it off, which keeps the craters free of outlines.
        QRadialGradient pit(QPointF(crater.x + crater.r * 0.25, crater.y + crater.r * 0.25), crater.r);
        pit.setColorAt(0.0, QColor(0xb4, 0xae, 0x9c, 150));
        pit.setColorAt(0.8, QColor(0xc8, 0xc2, 0xb0, 110));
        pit.setColorAt(1.0, QColor(0xf0, 0xec, 0xe0, 0));
        p.setBrush(pit);
        p.drawEllipse(QPointF(crater.x, crater.y), crater.r, crater.r);
    }
    hourTicks(p, 100, 108, QColor(0x4a, 0x4c, 0x5a, 200), 3.0);
    hub(p, QColor(0x3a, 0x3c, 0x48));
}

// One picture to make: the file's name in the target folder, the image format as Qt names it, and
// the function that draws it. write() compares the format with "tiff", so the spelling matters.
struct Picture {
    QString name;
    const char* format;
    void (*draw)(QPainter&);
};

bool write(const QDir& folder, const Picture& picture)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and whatever the drawing leaves untouched must come out
    // transparent.
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is converted and written, so the
        // drawing is complete by then.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        picture.draw(p);
    }
    const QString path = folder.filePath(picture.name);
    QImageWriter writer(path, picture.format);
    if (qstrcmp(picture.format, "tiff") == 0)
        writer.setCompression(1); // LZW
    // The drawing is done in the premultiplied format, which QPainter handles best, and turned
    // into plain ARGB for the file. Writing also fails when Qt has no plug-in for the format; TIFF
    // support comes in a separate Qt module.
    if (!writer.write(image.convertToFormat(QImage::Format_ARGB32))) {
        QTextStream(stderr) << "cannot write " << path << ": " << writer.errorString() << '\n';
        return false;
    }
    return true;
}

} // namespace

// Returns 0 when all pictures are written, 1 when the folder or a picture cannot be made, and 2
// for a wrong number of arguments, so a build step can stop on failure.
int main(int argc, char** argv)
{
    // Fonts need a QGuiApplication, so it has to exist before the first numeral is drawn.
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        QTextStream(stderr) << "usage: " << args.value(0) << " <folder>\n";
        return 2;
    }
    QDir folder(args.at(1));
    // Makes the folder and any missing parents, and succeeds when it is already there.
    if (!folder.mkpath(u"."_s)) {
        QTextStream(stderr) << "cannot make " << args.at(1) << '\n';
        return 1;
    }
    const Picture pictures[] = {
        {u"ClockFace1.tiff"_s, "tiff", classic},   {u"ClockFace2.tiff"_s, "tiff", roman},
        {u"ClockFace3.tiff"_s, "tiff", midnight},  {u"ClockFace4.tiff"_s, "tiff", slate},
        {u"ClockFace5.tiff"_s, "tiff", terracotta}, {u"ClockFace6.tiff"_s, "tiff", minimal},
        {u"ClockFace7.tiff"_s, "tiff", station},   {u"ClockFace8.tiff"_s, "tiff", sky},
        {u"clockdark.png"_s, "png", dark},         {u"clockying.png"_s, "png", yinYang},
        {u"clockapple.png"_s, "png", apple},       {u"clocksun.png"_s, "png", sun},
        {u"clockmoon.png"_s, "png", moon},
    };
    // Stops at the first failure; pictures written before it stay in the folder.
    for (const Picture& picture : pictures) {
        if (!write(folder, picture))
            return 1;
    }
    return 0;
}
