// Shows the month grid in a window, or draws it into a PNG, with the layout,
// week start, picture style and pictures its options name. It runs on a
// throw-away home, so the settings and files it reads and writes are its own:
// made-up month pictures, a few special days and birthdays from a fake
// address book. For looking at the view; not a part of the suite.

#include "MadeUpPeople.h"
#include "MonthPictures.h"
#include "myCalView.h"

#include "TovanaPrefs.h"
#include "bundle/Bundle.h"
#include "contacts/RecordingAddressBook.h"
#include "settings/SettingsDomain.h"
#include "time/VirtualClock.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimeZone>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Reads two whole numbers around an x, so "3x2" gives 3 by 2. Text that is no number becomes 0 in
// toInt, so "640xabc" turns into 640 by 0, which is empty and gives the fallback, as do a negative
// side and a third part.
QSize parseSize(const QString& text, const QSize& fallback)
{
    const QStringList parts = text.split(u'x');
    if (parts.size() != 2)
        return fallback;
    const QSize size(parts.at(0).toInt(), parts.at(1).toInt());
    return size.isValid() && !size.isEmpty() ? size : fallback;
}

// Makes the folder first, since the data home starts out empty and opening the file would not
// create it. If the file cannot be opened, the demo goes on without special days.
void writeSpecialDays(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    // Month and day are the last four digits of each entry. The picnic has 25 where the others
    // have xx, which fits the default today in 2025.
    file.write("# Made up for the demo\n"
               "xx0101 New Year\n"
               "xx0214 Valentine's\n"
               "xx0621 Midsummer\n"
               "xx1031 Halloween\n"
               "xx1224 Christmas Eve\n"
               "xx1225 Christmas\n"
               "250704 Picnic\n");
}

// Covers the awkward cases for the grid: Ann and Bob share 3 June, Cher has no last name, Dana's
// has a letter outside ASCII, and Leap's day comes only in leap years.
QList<tovana::Person> people()
{
    return {madeUpPerson("Ann", "Lee", 6, 3), madeUpPerson("Bob", "Ray", 6, 3), madeUpPerson("Cher", "", 5, 20),
            madeUpPerson("Dana", "Kovač", 9, 12), madeUpPerson("Leap", "Day", 2, 29)};
}

} // namespace

// Goes from options to a private home, then to the clock, address book and settings, then to the
// view. The view gets its options first, then pictures, colours and fonts, then its size and the
// click. With a snapshot file named it draws once and returns, 1 if the file cannot be written;
// otherwise it opens a window and runs the event loop.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Shows the Tovana month grid."_s);
    parser.addHelpOption();
    const QCommandLineOption layoutOption(u"layout"_s, u"Months across x down (1x1)."_s, u"AxD"_s, u"1x1"_s);
    const QCommandLineOption sizeOption(u"size"_s, u"The view's size in points (640x480)."_s, u"WxH"_s, u"640x480"_s);
    const QCommandLineOption weekOption(u"week-numbers"_s, u"Show week numbers."_s);
    const QCommandLineOption firstDayOption(u"first-day"_s, u"0 Sunday, 1 Monday, 6 Saturday (1)."_s, u"N"_s, u"1"_s);
    const QCommandLineOption styleOption(u"picture-style"_s, u"Picture style 1..6 (1)."_s, u"N"_s, u"1"_s);
    const QCommandLineOption scaleOption(u"scale"_s, u"Picture scale type 0..4 (0)."_s, u"N"_s, u"0"_s);
    const QCommandLineOption picturesOption(u"pictures"_s, u"Month pictures for months 1..N (none)."_s, u"N"_s, u"0"_s);
    const QCommandLineOption todayOption(u"today"_s, u"Today's date (2025-06-15)."_s, u"YYYY-MM-DD"_s, u"2025-06-15"_s);
    const QCommandLineOption monthOption(u"month"_s, u"The first month shown (today's)."_s, u"YYYY-MM"_s);
    const QCommandLineOption clickOption(u"click"_s, u"A click at x,y."_s, u"X,Y"_s);
    const QCommandLineOption snapshotOption(u"snapshot"_s, u"Draw into this PNG and quit."_s, u"FILE"_s);
    parser.addOptions({layoutOption, sizeOption, weekOption, firstDayOption, styleOption, scaleOption, picturesOption,
                       todayOption, monthOption, clickOption, snapshotOption});
    parser.process(app);

    // The folder is removed with all its contents when main returns.
    QTemporaryDir home;
    for (const char* sub : {"config", "data", "machine"})
        QDir(home.path()).mkpath(QString::fromLatin1(sub));
    // The variables are set before SpecialDays::defaultPath and SettingsDomain::named are first
    // called here, so that paths worked out from them lie in the temporary home. XDG_DATA_DIRS is
    // replaced too, which keeps the machine's own data out of the picture.
    qputenv("XDG_CONFIG_HOME", (home.path() + u"/config"_s).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + u"/data"_s).toUtf8());
    qputenv("XDG_DATA_DIRS", (home.path() + u"/machine"_s).toUtf8());
    writeSpecialDays(SpecialDays::defaultPath());

    QDate today = QDate::fromString(parser.value(todayOption), Qt::ISODate);
    // A date that does not parse falls back to the option's default day instead of stopping the
    // demo.
    if (!today.isValid())
        today = QDate(2025, 6, 15);
    // Noon UTC falls on the same date in zones less than twelve hours from UTC; midnight would
    // already show the day before west of it.
    tovana::VirtualClock clock(QDateTime(today, QTime(12, 0), QTimeZone::utc()));
    tovana::RecordingAddressBook book(people());
    tovana::SettingsDomain& settings = tovana::SettingsDomain::named(appTovanaPrefs);
    const tovana::Result<tovana::Bundle> bundle = tovana::Bundle::mainBundle().isStandIn()
                                                      ? tovana::Result<tovana::Bundle>(tovana::Bundle())
                                                      : tovana::Result<tovana::Bundle>(tovana::Bundle::mainBundle());

    myCalView view(CalendarViewServices{clock, book, settings, *bundle});
    // Width is the number of months across and height the number down, so 3x2 shows three columns
    // in two rows.
    const QSize across = parseSize(parser.value(layoutOption), QSize(1, 1));
    view.SetCntH(across.width());
    view.SetCntV(across.height());
    view.SetDrawWindowTitleFormat(3);
    view.SetShowWeekNum(parser.isSet(weekOption) ? 1 : 0);
    // These numbers go to the view without a range check, and text that is no number arrives as 0.
    view.SetFirstDayOfWeek(parser.value(firstDayOption).toInt());
    view.SetImageStyle(parser.value(styleOption).toInt());
    view.SetImageScaleType(parser.value(scaleOption).toInt());
    view.SetGridLines(1, 1);
    view.SetSpecialDay(true);
    view.SetBirthday(1);
    view.SetDrawFrame(0);
    // The first of the month is added to make a full date: 2025-09 becomes 2025-09-01. Without the
    // option only "-01" is left, which is no date, so today's month is shown.
    if (const QDate month = QDate::fromString(parser.value(monthOption) + u"-01"_s, Qt::ISODate); month.isValid())
        view.SetCurDate(month);
    else
        view.SetCurDate(today);

    const int pictureMonths = parser.value(picturesOption).toInt();
    if (pictureMonths > 0) {
        const QString folder = home.path() + u"/Theme"_s;
        QDir().mkpath(folder);
        // The upper bound is the twelve months of a year, so asking for 20 pictures writes 1 to
        // 12.
        monthpictures::write(folder, 1, std::min(pictureMonths, 12));
        settings.setValue(myCalView::backgroundPathKey, folder);
        view.LoadImage(folder);
    }
    view.ReadCalColors();
    view.LoadYearMonthFont();
    view.LoadDayFont();
    view.LoadLabelFont();
    view.LoadDayOfWeekFont();

    const QSize size = parseSize(parser.value(sizeOption), QSize(640, 480));
    // The view has its final size before the click is placed, so the point refers to the same
    // layout that is drawn below.
    view.resize(size);
    if (parser.isSet(clickOption)) {
        const QStringList xy = parser.value(clickOption).split(u',');
        if (xy.size() == 2)
            view.SetLastClick(QPointF(xy.at(0).toDouble(), xy.at(1).toDouble()));
        std::printf("clicked: %d-%02d-%02d, week %d\n", view.GetYearClicked(), view.GetMonthClicked(),
                    view.GetDayClicked(), view.GetWeekClicked());
    }

    if (parser.isSet(snapshotOption)) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so it needs filling before the grid is painted over
        // it.
        image.fill(Qt::white);
        QPainter painter(&image);
        view.drawRect(painter, QRectF(QPointF(0, 0), QSizeF(size)));
        // Painting has to end before the image is saved, as the painter still works on it until
        // then.
        painter.end();
        const QString out = parser.value(snapshotOption);
        if (!image.save(out)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(out));
            return 1;
        }
        std::printf("%s\n", qPrintable(out));
        return 0;
    }

    QWidget window;
    window.setWindowTitle(u"Tovana Calendar"_s);
    window.setAutoFillBackground(true);
    view.setParent(&window);
    window.resize(size);
    view.move(0, 0);
    window.show();
    return app.exec();
}
