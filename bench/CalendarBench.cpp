// Drawing the month grid: twelve months with a picture each, week numbers,
// shadows, special days and birthdays, as the calendar window redraws after
// a click. It must stay well under one frame (16 ms).

#include "myCalView.h"

#include "TovanaPrefs.h"
#include "contacts/RecordingAddressBook.h"
#include "settings/SettingsDomain.h"
#include "time/VirtualClock.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimeZone>

#include <benchmark/benchmark.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A throw-away home with twelve month pictures and a special days file.
struct Scene {
    // The order matters: the folders and the environment come first, then the files and settings
    // found through them, and last the view that draws from them all.
    Scene()
    {
        // Saving a picture does not create its folder, so theme has to exist before the loop below
        // writes into it.
        for (const char* sub : {"config", "data", "machine/Norvane Works/Holidays", "theme"})
            QDir(home.path()).mkpath(QString::fromLatin1(sub));
        qputenv("XDG_CONFIG_HOME", (home.path() + u"/config"_s).toUtf8());
        qputenv("XDG_DATA_HOME", (home.path() + u"/data"_s).toUtf8());
        qputenv("XDG_DATA_DIRS", (home.path() + u"/machine"_s).toUtf8());
        // Comes after the environment is changed and before named() below, so that no domain
        // opened for an earlier Scene is used again for this home.
        tovana::SettingsDomain::forgetAllForTesting();
        QFile special(SpecialDays::defaultPath());
        if (special.open(QIODevice::WriteOnly))
            special.write("xx0101 New Year\nxx0704 Picnic\nxx1224 Christmas Eve\nxx1225 Christmas\n");
        const QString theme = home.path() + u"/theme"_s;
        for (int month = 1; month <= 12; ++month) {
            QImage picture(1024, 768, QImage::Format_RGB32);
            // Gives each month a hue of its own: January 30, February 60, and December 360 % 360 =
            // 0.
            picture.fill(QColor::fromHsv(month * 30 % 360, 180, 220));
            // The temporary painter ends with this statement, so nothing is painting on the
            // picture when it is saved.
            QPainter(&picture).fillRect(QRect(0, 384, 1024, 384), QColor(0, 0, 0, 60));
            picture.save(QDir(theme).filePath(u"%1.jpg"_s.arg(month)), "JPEG", 85);
        }
        // Spreads 40 birthdays over the year: months 1 to 4 get four each, the others three. The
        // day stays within 1 to 28, which every month has; i = 39 gives 12 April.
        for (int i = 0; i < 40; ++i)
            book.entries << tovana::Person{u"Person"_s, QString::number(i), {}, tovana::Birthday{i % 12 + 1, i % 28 + 1, 1980}, {}, {}};

        tovana::SettingsDomain& settings = tovana::SettingsDomain::named(appTovanaPrefs);
        settings.setValue(myCalView::backgroundPathKey, theme);
        view = std::make_unique<myCalView>(CalendarViewServices{clock, book, settings, tovana::Bundle()});
        view->resize(1200, 1000);
        // 4 by 3 makes the twelve months, counted from the January 2025 date set below.
        view->SetCntH(4);
        view->SetCntV(3);
        view->SetImageStyle(2);
        view->SetShowWeekNum(1);
        view->SetFirstDayOfWeek(1);
        view->SetSpecialDay(true);
        view->SetBirthday(1);
        view->SetCurDate(QDate(2025, 1, 1));
        view->LoadImage(theme);
        view->ReadCalColors();
        view->LoadYearMonthFont();
        view->LoadDayFont();
        view->LoadLabelFont();
        view->LoadDayOfWeekFont();
        view->SetLastClick(QPointF(500, 420));
    }

    // Members are destroyed in reverse order, so the view goes first, while the book, the clock
    // and the folder it was built on still exist.
    QTemporaryDir home;
    tovana::VirtualClock clock{QDateTime(QDate(2025, 6, 15), QTime(12, 0), QTimeZone::utc())};
    tovana::RecordingAddressBook book;
    std::unique_ptr<myCalView> view;
};

// Builds a new Scene for each run, outside the timed loop, and replaces the image style 2 set
// there with the given one.
void drawTwelveMonths(benchmark::State& state, int style)
{
    Scene scene;
    scene.view->SetImageStyle(style);
    QImage target(scene.view->size(), QImage::Format_ARGB32_Premultiplied);
    const QRectF bounds(QPointF(0, 0), QSizeF(scene.view->size()));
    {
        // The first draw reads the pictures and makes the shadows; the
        // window pays for it once.
        QPainter painter(&target);
        // The braces around this draw end its painter before the loop opens another, as an image
        // takes only one painter at a time.
        scene.view->drawRect(painter, bounds);
    }
    for (auto _ : state) {
        // Clearing the image is part of the measured time, and keeps each draw from blending over
        // the one before.
        target.fill(Qt::white);
        QPainter painter(&target);
        scene.view->drawRect(painter, bounds);
        benchmark::DoNotOptimize(target.constBits());
    }
}

void BM_TwelveMonthsWithAPictureEach(benchmark::State& state)
{
    drawTwelveMonths(state, 2);
}
BENCHMARK(BM_TwelveMonthsWithAPictureEach)->Unit(benchmark::kMillisecond);

void BM_TwelveMonthsWithPicturesBehindTheGrid(benchmark::State& state)
{
    drawTwelveMonths(state, 1);
}
BENCHMARK(BM_TwelveMonthsWithPicturesBehindTheGrid)->Unit(benchmark::kMillisecond);

} // namespace
