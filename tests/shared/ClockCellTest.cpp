/*
 * Tests a clock face cell from its stored time to the pixels it paints. Each test gets its own
 * cell on a virtual clock that no test advances, so times can be compared exactly. Changes go in
 * through setters, editing calls or text values, and come out as the wall time in the cell's zone,
 * as timeSet and displayNeeded signals, or as an image painted by drawWithFrame. Pictures and hand
 * shades come from ClockFaceResources, which is checked both directly and through the drawn
 * result.
 */
#include "ClockCell.h"
#include "ClockFaceResources.h"

#include "Environment.h"
#include "LogCapture.h"
#include "TestSupport.h"

#include "bundle/Bundle.h"
#include "calendar/TimeZones.h"
#include "plist/PropertyList.h"
#include "time/VirtualClock.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QTimeZone zone(const char* name)
{
    return tovana::TimeZones::zoneNamed(QString::fromLatin1(name)).value();
}

tovana::Bundle facesBundle()
{
    // CLOCK_FACES_BUNDLE must expand to a string literal, because QStringLiteral accepts nothing
    // else.
    return tovana::Bundle::atPath(QStringLiteral(CLOCK_FACES_BUNDLE)).value();
}

// A cell on a clock standing at 2024-06-14 10:15:20 in Berlin, drawing with
// the pictures of the faces demo's bundle.
class ClockCellTest : public ::testing::Test {
protected:
    ClockCellTest()
    {
        // The cell was already built when this body runs, so setting the zone of the clock alone
        // could come too late for it. The cell is therefore given the zone as well.
        clock.setSystemTimeZone(berlin);
        cell.setTimeZone(berlin);
    }

    // The cell at that wall time in Berlin, on the fixture's day unless told.
    void setWallTime(int hour, int minute, int second = 0, QDate date = QDate(2024, 6, 14))
    {
        // Starting from the cell's current time keeps its zone and format and changes just the
        // instant. The hour and minute are always read as Berlin time, even if a test has moved
        // the cell to another zone.
        CalendarDate time = cell.time();
        time.instant = tovana::TimeZones::atLocalTime(date, QTime(hour, minute, second), berlin).toUTC();
        cell.setTime(time);
    }
    // This reads the time in the cell's own zone, which is Berlin unless the test has changed it.
    QDateTime wall() const { return cell.time().wallTime(); }

    QImage draw(int type, QSize size = QSize(100, 100))
    {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        // A transparent start lets a test tell painted pixels from untouched ones by their alpha.
        image.fill(Qt::transparent);
        cell.SetClockType(type);
        QPainter painter(&image);
        cell.drawWithFrame(painter, QRectF(QPointF(0, 0), QSizeF(size)), size.height(), false);
        return image;
    }

    // The order of these members matters, since C++ initialises them as declared: the clock needs
    // berlin, and the cell needs both the clock and the resources.
    const QTimeZone berlin = zone("Europe/Berlin");
    tovana::VirtualClock clock{tovana::TimeZones::atLocalTime(QDate(2024, 6, 14), QTime(10, 15, 20), berlin)};
    ClockFaceResources resources{facesBundle()};
    ClockCell cell{clock, resources};
};

} // namespace

TEST_F(ClockCellTest, ANewCellShowsNowInTheSystemZoneWithItsDefaults)
{
    // This cell is built after the clock got its zone, so it must pick up Berlin by itself,
    // without the setTimeZone call that the fixture's cell gets.
    ClockCell fresh(clock, resources);
    EXPECT_EQ(fresh.time().instant, clock.now());
    EXPECT_EQ(fresh.time().zone, berlin);
    EXPECT_EQ(fresh.time().calendarFormat, CalendarDate::defaultFormat);
    EXPECT_TRUE(fresh.changeTime());
    EXPECT_FALSE(fresh.digitalTime());
    EXPECT_EQ(fresh.clockType(), 0);
    EXPECT_EQ(fresh.showAMPM(), 1);
    EXPECT_EQ(fresh.analogSecHand(), 0);
    EXPECT_EQ(fresh.fontName(), u"Palatino"_s);
    EXPECT_EQ(fresh.fontSize(), 18.0f);
    EXPECT_EQ(fresh.bgColor(), QColor(Qt::lightGray));
    EXPECT_EQ(fresh.textColor(), QColor(Qt::blue));
}

TEST_F(ClockCellTest, ACopyHasTheTimeButNotTheLookOfItsOriginal)
{
    // Each of these settings is moved off its default, so a default found in the copy shows that
    // the look was not taken along.
    cell.SetClockType(7);
    cell.setChangeDigital(true);
    cell.setChangeTime(false);
    cell.SetTextColor(Qt::red);
    cell.SetFontName(u"DejaVu Sans"_s);
    setWallTime(20, 0);
    const std::unique_ptr<ClockCell> copy = cell.copy();
    EXPECT_EQ(copy->time(), cell.time());
    EXPECT_EQ(copy->clockType(), 0);
    EXPECT_FALSE(copy->digitalTime());
    EXPECT_TRUE(copy->changeTime());
    EXPECT_EQ(copy->textColor(), QColor(Qt::blue));
    EXPECT_EQ(copy->fontName(), u"Palatino"_s);
}

TEST_F(ClockCellTest, MissingFontNamesAndColoursKeepTheOldOnes)
{
    cell.SetFontName(QString());
    cell.SetBGColor(QColor());
    cell.SetTextColor(QColor());
    EXPECT_EQ(cell.fontName(), u"Palatino"_s);
    EXPECT_EQ(cell.bgColor(), QColor(Qt::lightGray));
    EXPECT_EQ(cell.textColor(), QColor(Qt::blue));
    // These setters return the value they replace: 18 is the default size, and the two flags give
    // back their defaults, true and false.
    EXPECT_EQ(cell.setFontSize(10.0f), 18.0f);
    EXPECT_TRUE(cell.setChangeTime(false));
    EXPECT_FALSE(cell.setChangeDigital(true));
}

TEST_F(ClockCellTest, EachFaceTypeHasItsPictureAndHandColour)
{
    // Types 4 and 5 share a picture, as do 6 and 7, and differ just in the grey of the hands,
    // where 0.0 is black and 1.0 is white.
    const struct {
        int type;
        const char* picture;
        const char* kind;
        double hands;
    } cases[] = {
        {0, "", "", 0.0},
        {1, "ClockFace1", "tiff", 0.0},
        {3, "ClockFace3", "tiff", 1.0},
        {4, "ClockFace4", "tiff", 0.0},
        {5, "ClockFace4", "tiff", 0.8},
        {6, "ClockFace5", "tiff", 0.0},
        {7, "ClockFace5", "tiff", 1.0},
        {10, "ClockFace8", "tiff", 0.0},
        {11, "clockdark", "png", 1.0},
        {12, "clockying", "png", 0.0},
        {15, "clockmoon", "png", 0.0},
        // Anything else looks like 12.
        {16, "clockying", "png", 0.0},
        {100, "clockying", "png", 0.0},
        {-1, "clockying", "png", 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const ClockFaceResources::Style style = ClockFaceResources::styleOf(c.type);
        EXPECT_EQ(style.pictureName, QString::fromLatin1(c.picture));
        EXPECT_EQ(style.pictureType, QString::fromLatin1(c.kind));
        EXPECT_EQ(style.handColor, c.hands);
    }
}

TEST_F(ClockCellTest, EveryFacePictureIsInTheBundleAndReadsAsASquareImage)
{
    // The loop starts at 1 because type 0 has no picture, which the check after the loop confirms.
    for (int type = 1; type < ClockFaceResources::faceTypeCount; ++type) {
        SCOPED_TRACE(type);
        const ClockFaceResources::Style style = ClockFaceResources::styleOf(type);
        const QString path = resources.bundle().pathForResource(style.pictureName, style.pictureType);
        ASSERT_FALSE(path.isEmpty());
        const QImage image(path);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.width(), image.height());
        EXPECT_FALSE(resources.picture(type, QSize(64, 64)).isNull());
    }
    EXPECT_TRUE(resources.picture(0, QSize(64, 64)).isNull());
}

TEST_F(ClockCellTest, SettingTheSameTimeAgainSendsNoAction)
{
    QSignalSpy actions(&cell, &ClockCell::timeSet);
    QSignalSpy redraws(&cell, &ClockCell::displayNeeded);
    cell.setTime(cell.time());
    // An empty CalendarDate is ignored as well, so it neither replaces the time nor sends a
    // signal.
    cell.setTime(CalendarDate{});
    EXPECT_EQ(actions.count(), 0);
    EXPECT_EQ(redraws.count(), 0);

    setWallTime(11, 0);
    EXPECT_EQ(actions.count(), 1);
    EXPECT_EQ(redraws.count(), 1);
}

TEST_F(ClockCellTest, TheStringValueIsTheTimeInItsOwnZone)
{
    cell.setTimeZone(zone("Asia/Tokyo"));
    // 10:15:20 in Berlin is 08:15:20 UTC in June, and Tokyo is nine hours ahead of UTC, which
    // gives 17:15:20. Changing the zone moves the shown time and not the instant.
    EXPECT_EQ(cell.stringValue(), u"17:15:20"_s);
}

TEST_F(ClockCellTest, AStringValueSetsTheTimeOfDayOnTheSameDayAndZone)
{
    // Twelve is the odd hour of the 12-hour clock: 12:15 AM is 00:15 and 12:15 PM stays 12:15. The
    // refused texts expect 10:15:20, the time set before each case, so a failed read must change
    // nothing.
    const struct {
        const char* text;
        bool read;
        QTime want;
    } cases[] = {
        {"7:45 PM", true, QTime(19, 45)},
        {"07:45 pm", true, QTime(19, 45)},
        {"12:15 AM", true, QTime(0, 15)},
        {"12:15 PM", true, QTime(12, 15)},
        {"19:45:30", true, QTime(19, 45, 30)},
        {"noon", false, QTime(10, 15, 20)},
        {"13:00 PM", false, QTime(10, 15, 20)},
        {"25:00:00", false, QTime(10, 15, 20)},
        {"", false, QTime(10, 15, 20)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        setWallTime(10, 15, 20);
        EXPECT_EQ(cell.setStringValue(QString::fromLatin1(c.text)), c.read);
        EXPECT_EQ(wall().time(), c.want);
        EXPECT_EQ(wall().date(), QDate(2024, 6, 14));
        EXPECT_EQ(cell.time().zone, berlin);
    }
}

TEST_F(ClockCellTest, AnObjectValueIsADateOrATextAndAnythingElseIsRefused)
{
    CalendarDate later = cell.time();
    later.instant = later.instant.addSecs(60);
    EXPECT_TRUE(cell.setObjectValue(QVariant::fromValue(later)));
    EXPECT_EQ(cell.time(), later);
    EXPECT_TRUE(cell.setObjectValue(u"7:45 PM"_s));
    EXPECT_EQ(wall().time(), QTime(19, 45));

    // The capture starts after the two accepted values, so it covers just the refused one. The log
    // names the type of the value, int, and the time must stay at 19:45.
    tovana::test::LogCapture log;
    EXPECT_FALSE(cell.setObjectValue(42));
    EXPECT_TRUE(log.contains(u"setObjectValue: Invalid object int"_s));
    EXPECT_EQ(wall().time(), QTime(19, 45));
}

TEST_F(ClockCellTest, EditingMovesTheWallClock)
{
    enum class Op { DragTo, ToggleAmPm, MoveRight, MoveRightWithShift, MoveLeft, SetMinute, SetHour };
    // A full turn of the hour hand is 720 minutes, so one degree is two minutes: 45 degrees is
    // 1:30, and 359.9 degrees is 719.8 minutes, cut to 11:59. A drag stays in its half of the day,
    // so 90 degrees at 17:40 gives 15:00, and a full turn in the afternoon stops at 23:59 instead
    // of passing midnight.
    const struct {
        const char* name;
        QTime from;
        Op op;
        double argument;
        QTime want;
        int dayChange;
    } cases[] = {
        {"a drag to 3 o'clock at 08:20", {8, 20}, Op::DragTo, 90.0, {3, 0}, 0},
        {"a drag to 3 o'clock at 17:40", {17, 40}, Op::DragTo, 90.0, {15, 0}, 0},
        {"a drag to 45 degrees in the morning", {9, 0}, Op::DragTo, 45.0, {1, 30}, 0},
        {"a drag to 359.9 degrees", {9, 0}, Op::DragTo, 359.9, {11, 59}, 0},
        {"a drag to 0 degrees in the afternoon", {14, 0}, Op::DragTo, 0.0, {12, 0}, 0},
        {"a drag to a full turn in the afternoon", {14, 0}, Op::DragTo, 360.0, {23, 59}, 0},
        {"AM/PM at 20:00", {20, 0}, Op::ToggleAmPm, 0, {8, 0}, 1},
        {"AM/PM at 09:15", {9, 15}, Op::ToggleAmPm, 0, {21, 15}, 0},
        {"right at 23:59", {23, 59}, Op::MoveRight, 0, {0, 0}, 1},
        {"right with Shift at 10:50", {10, 50}, Op::MoveRightWithShift, 0, {11, 5}, 0},
        {"left at 00:00", {0, 0}, Op::MoveLeft, 0, {23, 59}, -1},
        {"minute 30 at 10:15:20", {10, 15, 20}, Op::SetMinute, 30, {10, 30, 20}, 0},
        {"hour 7 at 10:15:20", {10, 15, 20}, Op::SetHour, 7, {7, 15, 20}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setWallTime(c.from.hour(), c.from.minute(), c.from.second());
        switch (c.op) {
        case Op::DragTo: cell.setHourHandByAngleFromNorth(c.argument); break;
        // The switch moves twelve hours forward in both directions, so 20:00 becomes 08:00 on the
        // next day, while 09:15 becomes 21:15 on the same one.
        case Op::ToggleAmPm: cell.toggleAmPm(); break;
        // A step is one minute, or fifteen with Shift, so 10:50 becomes 11:05. Steps carry over
        // midnight and take the date with them.
        case Op::MoveRight: EXPECT_TRUE(cell.moveRight(false)); break;
        case Op::MoveRightWithShift: EXPECT_TRUE(cell.moveRight(true)); break;
        case Op::MoveLeft: EXPECT_TRUE(cell.moveLeft(false)); break;
        // Setting the minute or the hour replaces that part alone; the 20 seconds of the starting
        // time must survive.
        case Op::SetMinute: cell.takeMinuteValueFrom(int(c.argument)); break;
        case Op::SetHour: cell.takeHourValueFrom(int(c.argument)); break;
        }
        EXPECT_EQ(wall().time(), c.want);
        EXPECT_EQ(wall().date(), QDate(2024, 6, 14).addDays(c.dayChange));
    }
}

TEST_F(ClockCellTest, AClockThatCannotBeEditedIgnoresTheUsersEditsButFollowsItsOwner)
{
    cell.setChangeTime(false);
    // This goes through setTime, which still works on a cell that cannot be edited. The spy is
    // created afterwards so that this change is not counted.
    setWallTime(9, 15);
    QSignalSpy actions(&cell, &ClockCell::timeSet);
    EXPECT_FALSE(cell.moveRight(false));
    EXPECT_FALSE(cell.moveLeft(true));
    EXPECT_FALSE(cell.performClick());
    EXPECT_EQ(wall().time(), QTime(9, 15));
    EXPECT_EQ(actions.count(), 0);

    cell.setTimeZone(zone("Asia/Tokyo"));
    cell.setCalendarFormat(u"%H:%M"_s);
    cell.setTimeToNow();
    // The clock still stands at 10:15:20, so moving from 9:15 to now is a real change. The zone
    // and the format set just before must outlast it.
    EXPECT_EQ(cell.time().instant, clock.now());
    EXPECT_EQ(cell.time().zone, zone("Asia/Tokyo"));
    EXPECT_EQ(cell.time().calendarFormat, u"%H:%M"_s);
    // Three setters ran since the last count, and together they may send just one action.
    EXPECT_EQ(actions.count(), 1);
}

TEST_F(ClockCellTest, TheDigitalLineShowsTheZonesAbbreviation)
{
    CalendarDate time;
    // Los Angeles is eight hours behind UTC in January, so 22:05 UTC shows as 14:05 PST.
    time.instant = utc(2024, 1, 15, 22, 5);
    time.zone = zone("America/Los_Angeles");
    time.calendarFormat = u"%H:%M %Z"_s;
    EXPECT_EQ(ClockCell::digitalLine(time), u"14:05 PST"_s);
    // Only the first "%Z" becomes the abbreviation.
    time.calendarFormat = u"%Z %Z"_s;
    // The second "%Z" comes out as the full name of the zone.
    EXPECT_EQ(ClockCell::digitalLine(time), u"PST America/Los_Angeles"_s);
}

TEST_F(ClockCellTest, TheHandsTakeTheGreyOfTheFaceType)
{
    // At 12:00 both hands point up; the hour hand covers (50, 35) in the widget.
    setWallTime(12, 0);
    cell.SetShowAMPM(0);
    const struct {
        int type;
        double hands;
    } cases[] = {{0, 0.0}, {3, 1.0}, {5, 0.8}, {7, 1.0}, {11, 1.0}, {16, 0.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const QImage image = draw(c.type);
        EXPECT_EQ(cell.handColor(), c.hands);
        const QColor onHand = image.pixelColor(50, 35);
        // The greys in the table are 0.0, 0.8 and 1.0, so 0.5 splits dark hands from light ones.
        // The limits of 0.7 and 0.3 leave room for blending at the edges.
        if (c.hands > 0.5)
            EXPECT_GT(onHand.lightnessF(), 0.7);
        else
            EXPECT_LT(onHand.lightnessF(), 0.3);
        // A transparent pixel has a lightness of 0 and would pass for a black hand, so the alpha
        // must show that something was painted there.
        EXPECT_GT(onHand.alpha(), 200);
    }
    // Face 0 draws no picture: away from the hands it stays transparent.
    EXPECT_EQ(draw(0).pixelColor(80, 80).alpha(), 0);
    EXPECT_GT(draw(1).pixelColor(80, 80).alpha(), 200);
}

TEST_F(ClockCellTest, AMissingOrUnreadablePictureLeavesTheHands)
{
    QTemporaryDir dir;
    const QString path = dir.path() + u"/Broken.app"_s;
    ASSERT_TRUE(QDir().mkpath(path + u"/Contents/Resources"_s));
    ASSERT_TRUE(tovana::PropertyList::writeFile(path + u"/Contents/Info.plist"_s,
                                                QVariantMap{{u"CFBundleIdentifier"_s, u"test.faces"_s}})
                    .ok());
    QFile broken(path + u"/Contents/Resources/ClockFace1.tiff"_s);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    // Closing the file puts the text on disk before the resources try to read it as a picture.
    broken.close();

    ClockFaceResources brokenResources(tovana::Bundle::atPath(path).value());
    ClockCell brokenCell(clock, brokenResources);
    brokenCell.SetShowAMPM(0);
    // setWallTime changes the fixture's cell, so the time has to be handed on to the cell under
    // test.
    setWallTime(12, 0);
    brokenCell.setTime(cell.time());
    tovana::test::LogCapture log;
    // Type 1 comes twice so that a second drawing of the same bad picture has the chance to log
    // again; the count after the loop expects a single line.
    for (const int type : {1, 1, 2}) {
        SCOPED_TRACE(type);
        brokenCell.SetClockType(type);
        QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        brokenCell.drawWithFrame(painter, QRectF(0, 0, 100, 100), 100, false);
        painter.end();
        // Alpha 0 away from the hands shows that no picture was painted, and the next check shows
        // that the hands were drawn all the same.
        EXPECT_EQ(image.pixelColor(80, 80).alpha(), 0);
        EXPECT_GT(image.pixelColor(50, 35).alpha(), 200);
    }
    // Logged once, not at every drawing.
    EXPECT_EQ(log.lines().count(u"failed to load: %1"_s.arg(broken.fileName())), 1);
}

TEST_F(ClockCellTest, AnUnknownFontOrATinySizeIsLoggedOnceAndDrawnAnyway)
{
    tovana::test::LogCapture log;
    cell.SetFontName(u"NoSuchFontAnywhere"_s);
    cell.setFontSize(0.0f);
    // Two drawings with the same font settings show whether the messages repeat.
    draw(1);
    draw(1);
    EXPECT_EQ(cell.fontSize(), 12.0f);
    // The first message gives the size as it was asked for, 0, and the second the 12 that took its
    // place, which fontSize() now returns too.
    EXPECT_EQ(log.lines().count(u"clock ctrl: NoSuchFontAnywhere, 0.000000"_s), 1);
    EXPECT_EQ(log.lines().count(u"Bad Font size selected in Menu Item - 12.000000"_s), 1);
}
