// Shows every clock face in one window: the sixteen analog types (with the
// second hand and the AM/PM text) and a row of digital lines in a few zones,
// all at one time of day. It runs on a clock that stands still, so what it
// shows does not depend on when it is started. For looking at the faces; not
// a part of the suite.
//   "Clock Faces Demo.app/Contents/MacOS/tovana_clock_faces_demo" [--time 10:08:37] [--size 120]
//                                                                 [--snapshot faces.png]

#include "ClockControl.h"
#include "ClockFaceResources.h"

#include "bundle/Bundle.h"
#include "calendar/TimeZones.h"
#include "input/KeyboardState.h"
#include "time/VirtualClock.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QGridLayout>
#include <QLabel>
#include <QTime>
#include <QWidget>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

const char* const faceNames[ClockFaceResources::faceTypeCount] = {
    "no picture", "classic", "Roman", "midnight", "slate", "slate, light hands", "terracotta",
    "terracotta, light hands", "minimal", "station", "sky", "dark", "yin and yang", "apple", "sun", "moon"};

QLabel* caption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QFont font = label->font();
    font.setPointSizeF(9.0);
    label->setFont(font);
    return label;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Shows the Tovana clock faces."_s);
    parser.addHelpOption();
    const QCommandLineOption timeOption(u"time"_s, u"The time of day shown (10:08:37)."_s, u"HH:MM:SS"_s,
                                        u"10:08:37"_s);
    const QCommandLineOption sizeOption(u"size"_s, u"Each clock's size in points (120)."_s, u"N"_s, u"120"_s);
    const QCommandLineOption snapshotOption(u"snapshot"_s, u"Draw the window into a PNG and quit."_s, u"file"_s);
    parser.addOptions({timeOption, sizeOption, snapshotOption});
    parser.process(app);

    const QTimeZone zone = tovana::TimeZones::systemZone();
    QTime shown = QTime::fromString(parser.value(timeOption), u"HH:mm:ss"_s);
    if (!shown.isValid())
        shown = QTime(10, 8, 37);
    tovana::VirtualClock clock(tovana::TimeZones::atLocalTime(QDate(2024, 6, 14), shown, zone));
    clock.setSystemTimeZone(zone);
    const int size = std::clamp(parser.value(sizeOption).toInt(), 32, 400);

    ClockFaceResources resources(tovana::Bundle::mainBundle());
    tovana::KeyboardState& keyboard = tovana::KeyboardState::system();

    QWidget window;
    window.setWindowTitle(u"Clock Faces"_s);
    window.setStyleSheet(u"QWidget { background: #ececec; } QLabel { color: #333; }"_s);
    auto* grid = new QGridLayout(&window);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(2);
    constexpr int columns = 8;
    for (int type = 0; type < ClockFaceResources::faceTypeCount; ++type) {
        auto* face = new ClockControl(clock, keyboard, resources, &window);
        face->setFixedSize(size, size);
        face->SetClockType(type);
        face->SetAnalogSecHand(1);
        face->SetShowAMPM(1);
        face->SetFontName(u"DejaVu Sans"_s);
        face->setFontSize(11.0f);
        face->SetTextColor(QColor(0x20, 0x50, 0xa0));
        face->setCalendarFormat(u"%a %d, %1I:%M %p"_s);
        face->setAccessibleName(u"Face %1"_s.arg(type));
        const int row = type / columns * 2;
        grid->addWidget(face, row, type % columns, Qt::AlignHCenter);
        grid->addWidget(caption(u"%1  %2"_s.arg(type).arg(QString::fromLatin1(faceNames[type])), &window), row + 1,
                        type % columns);
    }

    // Digital lines in a few zones, the floating clocks' own format.
    const char* const zones[] = {"America/New_York", "Europe/Paris", "Asia/Kolkata", "Asia/Tokyo"};
    int column = 0;
    for (const char* name : zones) {
        auto* line = new ClockControl(clock, keyboard, resources, &window);
        // Wide enough for the line: a narrower frame would cut it.
        line->setFixedSize(std::max(size * 2, 250), 28);
        line->setChangeDigital(true);
        line->setChangeTime(false);
        line->SetFontName(u"DejaVu Sans"_s);
        line->setFontSize(15.0f);
        line->SetBGColor(QColor(0x2a, 0x5d, 0xa8));
        line->SetTextColor(QColor(0xf2, 0xf2, 0xf2));
        if (const auto found = tovana::TimeZones::zoneNamed(QString::fromLatin1(name)))
            line->setTimeZone(*found);
        line->setCalendarFormat(u"%a %d, %1I:%M:%S %p %Z"_s);
        line->setAccessibleName(QString::fromLatin1(name));
        grid->addWidget(line, 4, column, 1, 2, Qt::AlignHCenter);
        grid->addWidget(caption(QString::fromLatin1(name), &window), 5, column, 1, 2);
        column += 2;
    }

    if (parser.isSet(snapshotOption)) {
        window.adjustSize();
        if (!window.grab().save(parser.value(snapshotOption))) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(parser.value(snapshotOption)));
            return 1;
        }
        return 0;
    }
    window.show();
    return app.exec();
}
