// Draws the to-do extra's pictures into the folder given: the six menu-bar
// icons (18 points, drawn at twice that as "<name>@2x.png"), the toolbar's
// pictures (32 points, "<name>@2x.png") and the calendar pane's two
// backgrounds. Run at build time with the offscreen platform.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cstdio>
#include <functional>

namespace {

using Draw = std::function<void(QPainter&)>;

// Everything is drawn on a 36 by 36 unit canvas, scaled to the picture.
bool save(const QString& folder, const QString& name, int pixels, const Draw& draw)
{
    // The image is square, so the single scale factor below serves both directions. The format
    // carries alpha, which lets the unpainted parts of a picture stay see-through.
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory, so without this fill stray pixels would show
    // wherever the drawing leaves gaps.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // From here the draw functions work in canvas units, pen widths included. At 36 pixels the
    // factor is 1; at 64 it is about 1.78, so a 1.2 unit outline comes out about 2.1 pixels wide.
    painter.scale(pixels / 36.0, pixels / 36.0);
    draw(painter);
    // Painting must be finished before the image is written out.
    painter.end();
    // The suffix picks the PNG format. A failed write comes back as false, which main folds into
    // its exit code.
    return image.save(QDir(folder).filePath(name + QStringLiteral("@2x.png")));
}

// All shades of the body and head are derived from the one colour passed in, so a new pin needs
// only a new base colour. alarmPin also builds on this drawing.
void pushPin(QPainter& p, const QColor& head)
{
    // The needle, leaning left, then the head over it.
    p.setPen(QPen(QColor(90, 90, 96), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(17, 19), QPointF(6, 32));
    // A rectangle tilted by 45 degrees: its long side runs (10, 10) and its short side (4, -4),
    // which are at right angles.
    QPainterPath body;
    body.moveTo(13, 13);
    body.lineTo(23, 23);
    body.lineTo(27, 19);
    body.lineTo(17, 9);
    body.closeSubpath();
    p.setPen(QPen(head.darker(160), 1.2));
    p.setBrush(head.darker(115));
    p.drawPath(body);
    // The highlight is centred up and to the left of the head's own centre at (25, 11), which
    // makes the head look like a ball lit from that side.
    QRadialGradient shine(QPointF(23, 9), 10);
    shine.setColorAt(0, head.lighter(170));
    shine.setColorAt(1, head);
    p.setBrush(shine);
    p.drawEllipse(QPointF(25, 11), 8, 8);
}

void calendarPage(QPainter& p, bool markToday)
{
    p.setPen(QPen(QColor(70, 70, 80), 1.4));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(4, 6, 28, 26), 3, 3);
    p.setBrush(QColor(214, 48, 49));
    p.setPen(Qt::NoPen);
    // The band is inset by 0.7, half the 1.4 outline, and is 28 - 1.4 = 26.6 wide, so it fills the
    // top of the page without covering the border.
    p.drawRoundedRect(QRectF(4.7, 6.7, 26.6, 7.5), 2.5, 2.5);
    p.setPen(QPen(QColor(60, 60, 70), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(11, 3.5), QPointF(11, 9));
    p.drawLine(QPointF(25, 3.5), QPointF(25, 9));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 120, 130));
    // Twelve day cells. The last one starts at (25.4, 26.6) and ends at (28.6, 29.4), inside the
    // page edges at 32. A larger step or cell has to keep that margin.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col)
            p.drawRect(QRectF(8 + col * 5.8, 17 + row * 4.8, 3.2, 2.8));
    if (markToday) {
        // (9.6, 18.4) is the middle of the first cell, and one step of 5.8 by 4.8 moves to the
        // second column of the second row. The disc has to follow if the grid above changes.
        p.setBrush(QColor(214, 48, 49));
        p.drawEllipse(QPointF(9.6 + 5.8, 18.4 + 4.8), 3, 3);
    }
}

void arrow(QPainter& p, bool right)
{
    QPainterPath path;
    path.moveTo(6, 14);
    path.lineTo(18, 14);
    path.lineTo(18, 7);
    path.lineTo(31, 18);
    path.lineTo(18, 29);
    path.lineTo(18, 22);
    path.lineTo(6, 22);
    path.closeSubpath();
    // Mirrors x to 36 - x, so the tip at 31 lands on 5. The translation must be called before the
    // scale; the other way round, the arrow would fall outside the canvas. The transform is not
    // undone, which is harmless because save makes a new painter for each picture.
    if (!right)
        p.translate(36, 0), p.scale(-1, 1);
    QLinearGradient fill(0, 7, 0, 29);
    fill.setColorAt(0, QColor(110, 170, 240));
    fill.setColorAt(1, QColor(30, 100, 200));
    p.setPen(QPen(QColor(20, 70, 150), 1.2));
    p.setBrush(fill);
    p.drawPath(path);
}

void roundSign(QPainter& p, const QColor& colour, bool plus)
{
    QRadialGradient fill(QPointF(14, 12), 18);
    fill.setColorAt(0, colour.lighter(150));
    fill.setColorAt(1, colour);
    p.setPen(QPen(colour.darker(150), 1.2));
    p.setBrush(fill);
    p.drawEllipse(QPointF(18, 18), 14, 14);
    // The round caps add 2 units at each end, so the bar spans 8 to 28 within a disc that spans 4
    // to 32.
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10, 18), QPointF(26, 18));
    if (plus)
        p.drawLine(QPointF(18, 10), QPointF(18, 26));
}

void papers(QPainter& p)
{
    // The rear sheet goes first so that the front one, shifted 5 left and 4 down, overlaps it.
    p.setPen(QPen(QColor(90, 90, 100), 1.2));
    p.setBrush(QColor(235, 235, 225));
    p.drawRect(QRectF(10, 4, 21, 26));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(5, 8, 21, 26));
    p.setPen(QPen(QColor(110, 140, 200), 1.4));
    for (int line = 0; line < 5; ++line)
        p.drawLine(QPointF(8, 14 + line * 4), QPointF(23, 14 + line * 4));
}

void pencil(QPainter& p)
{
    // Moves the origin to the middle of the canvas and lays the pencil along the x axis, so its
    // parts can be given as if it were level. After the turn the point at (-17, 0) lands near (6,
    // 30), at the lower left.
    p.translate(18, 18);
    p.rotate(-45);
    p.setPen(QPen(QColor(120, 80, 20), 1.1));
    p.setBrush(QColor(250, 190, 40));
    p.drawRect(QRectF(-9, -4, 20, 8));
    p.setBrush(QColor(240, 150, 160));
    p.drawRoundedRect(QRectF(11, -4, 5, 8), 1.5, 1.5);
    QPainterPath tip;
    tip.moveTo(-9, -4);
    tip.lineTo(-17, 0);
    tip.lineTo(-9, 4);
    tip.closeSubpath();
    p.setBrush(QColor(240, 210, 170));
    p.drawPath(tip);
    p.setBrush(QColor(40, 40, 40));
    p.setPen(Qt::NoPen);
    QPainterPath lead;
    // The lead's back edge lies on the sides of the wooden tip: 3 of the tip's 8 units from the
    // point, the half width is 4 * 3 / 8 = 1.5.
    lead.moveTo(-14, -1.5);
    lead.lineTo(-17, 0);
    lead.lineTo(-14, 1.5);
    lead.closeSubpath();
    p.drawPath(lead);
}

void alarmPin(QPainter& p)
{
    // The pin is drawn first, so the bell lies over it where they meet. pushPin leaves its own pen
    // and brush set, hence the new ones below.
    pushPin(p, QColor(60, 160, 70));
    // A small bell at the lower right.
    p.setPen(QPen(QColor(150, 100, 0), 1));
    p.setBrush(QColor(250, 200, 30));
    QPainterPath bell;
    bell.moveTo(21, 33);
    bell.cubicTo(21, 24, 23, 21, 27, 21);
    bell.cubicTo(31, 21, 33, 24, 33, 33);
    bell.closeSubpath();
    p.drawPath(bell);
    p.drawEllipse(QPointF(27, 34), 1.6, 1.6);
}

void calculator(QPainter& p)
{
    p.setPen(QPen(QColor(50, 50, 60), 1.2));
    p.setBrush(QColor(90, 95, 110));
    p.drawRoundedRect(QRectF(7, 3, 22, 30), 3, 3);
    p.setBrush(QColor(190, 220, 190));
    p.drawRect(QRectF(10, 6, 16, 7));
    p.setPen(Qt::NoPen);
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 3; ++col) {
            // Only the lower two keys of the right-hand column are orange.
            p.setBrush(col == 2 && row > 1 ? QColor(240, 150, 40) : QColor(225, 225, 230));
            p.drawRoundedRect(QRectF(10 + col * 5.6, 15.5 + row * 4.3, 4.2, 3.2), 0.8, 0.8);
        }
}

void help(QPainter& p)
{
    QRadialGradient fill(QPointF(14, 12), 18);
    fill.setColorAt(0, QColor(120, 180, 250));
    fill.setColorAt(1, QColor(40, 110, 210));
    p.setPen(QPen(QColor(25, 75, 160), 1.2));
    p.setBrush(fill);
    p.drawEllipse(QPointF(18, 18), 14, 14);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    // Pixel size is also counted in canvas units, so the sign grows with the picture.
    font.setPixelSize(20);
    p.setFont(font);
    p.setPen(Qt::white);
    // The text box is the square around the disc, which centres the question mark on it.
    p.drawText(QRectF(4, 4, 28, 28), Qt::AlignCenter, QStringLiteral("?"));
}

void details(QPainter& p)
{
    p.setPen(QPen(QColor(70, 70, 80), 1.2));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4, 6, 20, 24));
    p.setBrush(QColor(225, 232, 245));
    p.drawRect(QRectF(24, 9, 8, 18));
    p.setPen(QPen(QColor(120, 130, 150), 1.4));
    for (int line = 0; line < 4; ++line)
        p.drawLine(QPointF(7, 11 + line * 5), QPointF(21, 11 + line * 5));
    p.drawLine(QPointF(26, 14), QPointF(30, 14));
    p.drawLine(QPointF(26, 18), QPointF(30, 18));
}

// Unlike save, this does not scale: the draw function works in real pixels and gets the full area
// to place things by. The image is opaque and not cleared first, so the draw function must paint
// all of it.
bool saveBackground(const QString& folder, const QString& name, const std::function<void(QPainter&, QRectF)>& draw)
{
    QImage image(640, 400, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter, QRectF(image.rect()));
    painter.end();
    return image.save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

void ladybug(QPainter& p, QRectF area)
{
    // A pale leaf, light enough for the days drawn over it, with the beetle
    // small in the lower right corner.
    QLinearGradient leaf(area.topLeft(), area.bottomRight());
    leaf.setColorAt(0, QColor(226, 240, 208));
    leaf.setColorAt(1, QColor(188, 218, 170));
    p.fillRect(area, leaf);
    p.setPen(QPen(QColor(246, 252, 238, 160), 5));
    // This and the centre below are fractions of the size and count from (0, 0), where
    // saveBackground's area begins. At 640 by 400 the centre is (576, 328).
    p.drawLine(QPointF(0, area.height() * 0.95), QPointF(area.width(), area.height() * 0.2));
    const QPointF centre(area.width() * 0.9, area.height() * 0.82);
    // Opacity applies to each shape separately, so shapes underneath show faintly through later
    // ones.
    p.setOpacity(0.55);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(25, 25, 25));
    p.drawEllipse(centre + QPointF(-20, -20), 11, 10);
    p.setBrush(QColor(205, 30, 30));
    p.save();
    p.translate(centre);
    p.rotate(-45);
    p.drawEllipse(QPointF(0, 0), 26, 22);
    p.setPen(QPen(QColor(25, 25, 25), 2));
    p.drawLine(QPointF(-26, 0), QPointF(26, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(25, 25, 25));
    // The spots come in pairs mirrored across the line down the beetle's back.
    for (const QPointF spot : {QPointF(-12, -10), QPointF(-12, 10), QPointF(4, -12), QPointF(4, 12), QPointF(16, -6),
                               QPointF(16, 6)})
        p.drawEllipse(spot, 4, 4);
    // Undoes the move and turn. The opacity was set before the matching save, so it survives this
    // and is reset on its own.
    p.restore();
    p.setOpacity(1);
}

void printer(QPainter& p)
{
    p.setPen(QPen(QColor(60, 60, 70), 1.2));
    // Drawn from back to front: the body hides the foot of the upper sheet, and the lower sheet
    // then covers part of the body.
    p.setBrush(Qt::white);
    p.drawRect(QRectF(10, 4, 16, 12));
    QLinearGradient body(0, 13, 0, 27);
    body.setColorAt(0, QColor(200, 200, 210));
    body.setColorAt(1, QColor(130, 130, 145));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(4, 13, 28, 14), 2.5, 2.5);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(10, 22, 16, 11));
    p.setPen(QPen(QColor(120, 140, 200), 1.2));
    p.drawLine(QPointF(13, 26), QPointF(23, 26));
    p.drawLine(QPointF(13, 29.5), QPointF(21, 29.5));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(80, 200, 90));
    p.drawEllipse(QPointF(28, 17), 1.3, 1.3);
}

} // namespace

int main(int argc, char** argv)
{
    // Must exist before text is drawn in help. It also removes options Qt itself understands, such
    // as -platform offscreen, from argc, so the count below sees only the program's own arguments.
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // Creates missing parent folders too, and succeeds if the folder is already there.
    if (!QDir().mkpath(folder))
        return 1;
    const int barPixels = 36;
    const int toolbarPixels = 64;
    // &= still runs the call on its right when ok is already false, so one failed picture does not
    // stop the others, yet the exit code ends up as 1.
    bool ok = true;
    ok &= save(folder, QStringLiteral("PushPin1"), barPixels, [](QPainter& p) { pushPin(p, QColor(215, 40, 40)); });
    ok &= save(folder, QStringLiteral("PushPin2"), barPixels, [](QPainter& p) { pushPin(p, QColor(40, 110, 220)); });
    ok &= save(folder, QStringLiteral("PencelPin"), barPixels, pencil);
    ok &= save(folder, QStringLiteral("PushPinAlarm"), barPixels, alarmPin);
    ok &= save(folder, QStringLiteral("calendar"), barPixels, [](QPainter& p) { calendarPage(p, false); });
    ok &= save(folder, QStringLiteral("Papers"), barPixels, papers);

    ok &= save(folder, QStringLiteral("Today"), toolbarPixels, [](QPainter& p) { calendarPage(p, true); });
    ok &= save(folder, QStringLiteral("forward"), toolbarPixels, [](QPainter& p) { arrow(p, true); });
    ok &= save(folder, QStringLiteral("back"), toolbarPixels, [](QPainter& p) { arrow(p, false); });
    ok &= save(folder, QStringLiteral("Calculator"), toolbarPixels, calculator);
    ok &= save(folder, QStringLiteral("HelpIcon"), toolbarPixels, help);
    ok &= save(folder, QStringLiteral("ToDo_Remove"), toolbarPixels,
               [](QPainter& p) { roundSign(p, QColor(210, 50, 50), false); });
    ok &= save(folder, QStringLiteral("ToDo_Add"), toolbarPixels,
               [](QPainter& p) { roundSign(p, QColor(50, 160, 70), true); });
    ok &= save(folder, QStringLiteral("Details"), toolbarPixels, details);
    ok &= save(folder, QStringLiteral("Print"), toolbarPixels, printer);

    ok &= saveBackground(folder, QStringLiteral("Solid Mint"),
                         [](QPainter& p, QRectF area) { p.fillRect(area, QColor(196, 232, 212)); });
    ok &= saveBackground(folder, QStringLiteral("Ladybug"), ladybug);
    return ok ? 0 : 1;
}
