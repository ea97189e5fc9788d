// Drawing one clock face, as the floating clocks redraw each of theirs every
// second when they show seconds: an analog face with its picture, the second
// hand and the AM/PM text, and a digital line. Each must stay well under a
// millisecond.

#include "ClockCell.h"
#include "ClockFaceResources.h"

#include "bundle/Bundle.h"
#include "calendar/TimeZones.h"
#include "time/VirtualClock.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

struct Scene {
    Scene()
    {
        clock.setSystemTimeZone(zone);
        cell.setTimeZone(zone);
        cell.setTime(cell.time().at(clock.now()));
        cell.SetFontName(u"DejaVu Sans"_s);
        cell.setFontSize(14.0f);
        cell.SetAnalogSecHand(1);
        cell.SetShowAMPM(1);
        cell.setCalendarFormat(u"%a %d, %1I:%M:%S %p %Z"_s);
        image.fill(Qt::transparent);
    }

    void draw()
    {
        QPainter painter(&image);
        cell.drawWithFrame(painter, QRectF(0, 0, image.width(), image.height()), image.height(), false);
    }

    const QTimeZone zone = tovana::TimeZones::zoneNamed(u"Europe/Paris").value();
    tovana::VirtualClock clock{utcNow()};
    ClockFaceResources resources{tovana::Bundle::atPath(QStringLiteral(TOVANA_CLOCK_FACES_BUNDLE)).value()};
    ClockCell cell{clock, resources};
    QImage image{QSize(78, 72), QImage::Format_ARGB32_Premultiplied};

    static QDateTime utcNow() { return QDateTime(QDate(2024, 6, 14), QTime(10, 8, 37), QTimeZone::utc()); }
};

void BM_DrawAnalogFace(benchmark::State& state)
{
    Scene scene;
    scene.cell.SetClockType(int(state.range(0)));
    scene.draw(); // the picture is read and scaled once, at the first drawing
    for (auto _ : state) {
        scene.cell.incrementHour(0, 1);
        scene.draw();
    }
}
// A picture face in TIFF, one in PNG, and the face without a picture.
BENCHMARK(BM_DrawAnalogFace)->Arg(1)->Arg(13)->Arg(0)->Unit(benchmark::kMicrosecond);

// For comparison: the picture read from its file and scaled at every
// drawing, which the kept pictures avoid.
void BM_DrawAnalogFaceReadingItsPicture(benchmark::State& state)
{
    Scene scene;
    scene.cell.SetClockType(0);
    scene.draw();
    for (auto _ : state) {
        ClockFaceResources fresh(scene.resources.bundle());
        QPainter(&scene.image).drawPixmap(QRectF(3, 0, 72, 72), fresh.picture(1, QSize(72, 72)), QRectF(0, 0, 72, 72));
        scene.cell.incrementHour(0, 1);
        scene.draw();
    }
}
BENCHMARK(BM_DrawAnalogFaceReadingItsPicture)->Unit(benchmark::kMicrosecond);

void BM_DrawDigitalLine(benchmark::State& state)
{
    Scene scene;
    scene.image = QImage(QSize(220, 22), QImage::Format_ARGB32_Premultiplied);
    scene.cell.setChangeDigital(true);
    scene.draw();
    for (auto _ : state) {
        scene.cell.incrementHour(0, 1);
        scene.draw();
    }
}
BENCHMARK(BM_DrawDigitalLine)->Unit(benchmark::kMicrosecond);

} // namespace
