/*
 * Keeps the month grid's options, colours, fonts, pictures and last click, and feeds them to the
 * drawing. layout() and headerHeights() turn the stored values into the geometry that both
 * resolveClick() and drawRect() work from, so a click and a draw agree on where a day lies. The
 * click is kept as a point and turned into a day from that geometry. A drop replaces the picture
 * shown and the background setting together. The month counts must be set before LoadDayFont(),
 * which sizes by them, and before SetDrawWindowTitleFormat(), whose value they overwrite.
 */
#include "myCalView.h"

#include "CalendarLog.h"

#include "TovanaLoadFonts.h"
#include "Tovanatsv.h"
#include "contacts/AddressBook.h"
#include "paths/Paths.h"
#include "settings/SettingsDomain.h"
#include "text/FormatText.h"
#include "time/Clock.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QMimeData>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

const QString defaultFontName = u"Helvetica"_s;

QColor grey(float level, float alpha = 1.0f)
{
    return QColor::fromRgbF(level, level, level, alpha);
}

// Black, white, red, blue and dark grey as the settings' defaults mean them.
const QColor black = QColor::fromRgbF(0.0f, 0.0f, 0.0f);
const QColor white = QColor::fromRgbF(1.0f, 1.0f, 1.0f);
const QColor red = QColor::fromRgbF(1.0f, 0.0f, 0.0f);
const QColor blue = QColor::fromRgbF(0.0f, 0.0f, 1.0f);
const QColor darkGrey = grey(1.0f / 3.0f);

} // namespace

myCalView::myCalView(const CalendarViewServices& services, QWidget* parent)
    : QWidget(parent), m_services(services), m_curDate(services.clock.localNow().date())
{
    // In force until ReadCalColors() replaces them. Three start differently from the colours
    // passed there: the grid is darker, and the weekday header and titles are black instead of
    // blue.
    m_colours.CalColorGrid = grey(0.4f, 0.8f);
    m_colours.CalColorDays = black;
    m_colours.CalColorToday = red;
    m_colours.CalColorWeekNo = darkGrey;
    m_colours.CalColorSelectedDay = blue;
    m_colours.CalColorDofW = black;
    m_colours.CalColorMonth = black;
    m_colours.CalColorWeekend = blue;
    m_colours.CalColorBG = white;
    // Until a click is resolved, the month and year are those of the current date.
    m_click.month = m_curDate.month();
    m_click.year = m_curDate.year();
    setAcceptDrops(true);
}

myCalView::~myCalView() = default;

// --- Layout and options ---------------------------------------------------

int myCalView::SetCntH(int count)
{
    const int old = m_cntH;
    if (count != 0)
        m_cntH = count;
    // Overwrites an earlier SetDrawWindowTitleFormat(), so that call belongs after the counts.
    // This happens for a count of 0 as well.
    m_drawWindowTitle = 3;
    return old;
}

int myCalView::SetCntV(int count)
{
    const int old = m_cntV;
    if (count != 0)
        m_cntV = count;
    m_drawWindowTitle = 3;
    return old;
}

int myCalView::SetOffsetMonth(int offset)
{
    const int old = m_startMonthOffset;
    // Lasts only while several months are shown: drawRect() sets it back to 0 when the counts
    // multiply to one.
    m_startMonthOffset = offset;
    tovana::debugLine(lcCalendar(), u"SetOffsetMonth = %1"_s.arg(offset));
    return old;
}

int myCalView::SetDrawWindowTitleFormat(int bits)
{
    return std::exchange(m_drawWindowTitle, bits);
}

void myCalView::SetFirstDayOfWeek(int day)
{
    // Other values are stored as given: -1 and 2 both give 6, while 1 stays 1.
    m_firstDay = day < 0 || day == 2 ? 6 : day;
}

void myCalView::SetShowWeekNum(int show)
{
    m_showWeekNum = show;
}

void myCalView::SetGridLines(int horizontal, int vertical)
{
    m_horGrid = horizontal;
    m_verGrid = vertical;
}

void myCalView::SetMargin(int points)
{
    m_margin = points;
}

void myCalView::SetMarginC(int points)
{
    m_marginC = points;
}

void myCalView::SetDrawFrame(int width)
{
    m_drawFrame = width;
}

int myCalView::SethPosDay(int position)
{
    return std::exchange(m_dayHPos, position);
}

int myCalView::SetImageStyle(int style)
{
    // Only values above 6 are caught here; layout() reads one below 1 as style 1.
    return std::exchange(m_imageStyle, style > 6 ? 1 : style);
}

int myCalView::SetImageScaleType(int type)
{
    return std::exchange(m_imageScaleType, type);
}

int myCalView::SetDropShadow(int shadow)
{
    return std::exchange(m_textDS, shadow);
}

bool myCalView::SetSpecialDay(bool show)
{
    tovana::debugLine(lcCalendar(), u"SetSpecialDay = %1"_s.arg(show ? 1 : 0));
    return std::exchange(m_specialDaysOn, show);
}

int myCalView::SetBirthday(int show)
{
    const int old = m_showAddressBDays;
    m_showAddressBDays = show == 1 ? 1 : 0;
    // drawRect() builds the labels only when there are none, so switching birthdays off and on
    // again is what rereads the address book.
    if (m_showAddressBDays == 0)
        m_bdays.reset();
    return old;
}

// --- Dates and clicks -----------------------------------------------------

void myCalView::SetCurDate(const QDate& date)
{
    m_curDate = date;
}

MonthGeometry::Layout myCalView::layout() const
{
    MonthGeometry::Layout l;
    // The setters store negative counts unchecked; here they become 1.
    l.across = std::max(1, m_cntH);
    l.down = std::max(1, m_cntV);
    l.imageStyle = m_imageStyle >= 1 && m_imageStyle <= 6 ? m_imageStyle : 1;
    l.titleBits = m_drawWindowTitle;
    l.weekNumbers = m_showWeekNum != 0;
    l.firstDay = m_firstDay;
    l.margin = m_margin;
    l.marginC = m_marginC;
    return l;
}

MonthGeometry::HeaderHeights myCalView::headerHeights() const
{
    MonthGeometry::HeaderHeights heights;
    if (m_fonts.CalYearFont)
        heights.title = QFontMetricsF(*m_fonts.CalYearFont).height();
    if (m_fonts.CalDayOfWeekFont)
        heights.weekday = QFontMetricsF(*m_fonts.CalDayOfWeekFont).height();
    return heights;
}

QString myCalView::text(const QString& key) const
{
    return m_services.bundle.localizedString(key, {}, stringsTable);
}

void myCalView::resolveClick(const QRectF& bounds)
{
    // A single month ignores the offset. drawRect() zeroes it in the same case, but a click can be
    // resolved before any draw, so it is tested here too.
    const int offset = m_cntH * m_cntV == 1 ? 0 : m_startMonthOffset;
    m_click = MonthGeometry::resolveClick(m_p, bounds, layout(), headerHeights(),
                                          MonthGeometry::firstMonthDrawn(m_curDate, offset));
    // No day lies under the point. The tool tip stays as it was, which after SetLastClick() is the
    // general hint.
    if (m_click.day < 0)
        return;
    const QString day = m_click.dayOfYear > 0 ? tovana::fillFormat(text(u"Day %d"_s), {m_click.dayOfYear}) : QString();
    const QString week = m_click.week > 0 ? tovana::fillFormat(text(u"Week %d"_s), {m_click.week}) : QString();
    if (day.isEmpty() && week.isEmpty())
        setToolTip(text(u"Click to selected a day"_s));
    else
        setToolTip(tovana::fillFormat(text(u"Selected day is:\n%@\n%@"_s), {day, week}));
}

void myCalView::SetLastClick(const QPointF& point)
{
    m_p = point;
    setToolTip(text(u"Click to selected a day"_s));
    // The header heights come from the fonts, so these must be loaded before the point is
    // resolved; with other heights the rows would be looked up in the wrong place.
    if (!m_fonts.CalDayFont)
        loadAllFonts();
    resolveClick(QRectF(rect()));
    update();
}

// --- Fonts and colours ----------------------------------------------------

void myCalView::ReadCalColors()
{
    m_colours.CalColorGrid = myGetColorFromDefaults(u"CalColorGrid"_s, grey(0.8f, 0.8f));
    // The key has no final s, unlike the field, and the background's key below is
    // CalColorBackground for CalColorBG. Made to match the fields, the keys would miss colours
    // already stored.
    m_colours.CalColorDays = myGetColorFromDefaults(u"CalColorDay"_s, black);
    m_colours.CalColorToday = myGetColorFromDefaults(u"CalColorToday"_s, red);
    m_colours.CalColorWeekNo = myGetColorFromDefaults(u"CalColorWeekNo"_s, darkGrey);
    m_colours.CalColorSelectedDay = myGetColorFromDefaults(u"CalColorSelectedDay"_s, blue);
    m_colours.CalColorDofW = myGetColorFromDefaults(u"CalColorDofW"_s, blue);
    m_colours.CalColorMonth = myGetColorFromDefaults(u"CalColorMonth"_s, blue);
    m_colours.CalColorWeekend = myGetColorFromDefaults(u"CalColorWeekend"_s, blue);
    m_colours.CalColorBG = myGetColorFromDefaults(u"CalColorBackground"_s, white);
}

void myCalView::LoadYearMonthFont()
{
    m_fonts.CalYearFont = TovanaLoadFonts::TovanaLoadFont(u"CalYearFont"_s, 18, defaultFontName);
}

void myCalView::LoadDayOfWeekFont()
{
    m_fonts.CalDayOfWeekFont = TovanaLoadFonts::TovanaLoadFont(u"CalDayOfWeekFont"_s, 11, defaultFontName);
}

void myCalView::LoadDayFont()
{
    m_fonts.CalDayFont = TovanaLoadFonts::TovanaLoadFont(u"CalDayFont"_s, 11, defaultFontName);
    if (!m_fonts.CalDayFont)
        return;
    m_fonts.fontSize = float(m_fonts.CalDayFont->pointSizeF());
    // An 11 point font gives 7.7 for twelve months, 8.8 for six and 11 for four.
    const int months = m_cntH * m_cntV;
    if (months > 6)
        m_fonts.fontSize *= 0.7f;
    else if (months > 4)
        m_fonts.fontSize *= 0.8f;
    // An 8 point font in twelve months comes to 5.6 and is raised to 6. The floor also catches the
    // -1 that pointSizeF() answers for a font sized in pixels.
    if (m_fonts.fontSize < 6.0f)
        m_fonts.fontSize = 6.0f;
    QFont weekNumbers = *m_fonts.CalDayFont;
    // Taken after the floor, so week numbers may be smaller than 6: a size of 6 gives 4.5.
    weekNumbers.setPointSizeF(m_fonts.fontSize * 0.75f);
    m_fonts.CalWeekNoFont = weekNumbers;
}

void myCalView::LoadLabelFont()
{
    m_fonts.CalLabelFont = TovanaLoadFonts::TovanaLoadFont(u"CalLabelFont"_s, 9, defaultFontName);
}

void myCalView::loadAllFonts()
{
    LoadYearMonthFont();
    LoadDayFont();
    LoadLabelFont();
    LoadDayOfWeekFont();
}

// --- Pictures -------------------------------------------------------------

void myCalView::LoadImage(const QString& path)
{
    m_pictures.load(path, m_curDate.month());
}

void myCalView::LoadSingleImage(const QString& path)
{
    m_pictures.loadSingle(path);
}

void myCalView::LoadMonthImage(const QString& folder)
{
    m_pictures.loadMonth(folder, m_curDate.month());
}

void myCalView::freeImageCache()
{
    m_pictures.release();
    // The scaled copies are keyed by the picture they came from, so once it is released they would
    // only hold memory.
    m_scaledPictures.clear();
}

bool myCalView::performDragOperation(const QList<QUrl>& urls)
{
    // A drop brings no leave event, so the flag behind the red frame is cleared here, before any
    // refusal can return.
    m_dragging = false;
    update();
    if (urls.isEmpty())
        return false;
    const QUrl& url = urls.constFirst();
    if (!url.isLocalFile()) {
        tovana::logLine(lcCalendar(),
                        u"Refused a dropped item that is not a local file: %1"_s.arg(url.toDisplayString()));
        return false;
    }
    const QString path = url.toLocalFile();
    const bool folder = QFileInfo(path).isDir();
    tovana::debugLine(lcCalendar(), folder ? u"dropped folder: %1"_s.arg(path) : u"dropped %1"_s.arg(path));

    // Checked before anything is released, so a refused drop leaves the
    // picture shown and the setting as they were.
    const QString resolved = tovana::Paths::resolveSymlinks(path);
    std::optional<QImage> picture;
    if (!folder) {
        // Decoded once: this image is the one shown below, so the file is not read a second time
        // after the check.
        tovana::Result<QImage> read = CalendarPictures::readPicture(resolved);
        if (!read) {
            tovana::logLine(lcCalendar(), u"Refused the dropped file %1: %2"_s.arg(path, read.error()));
            return false;
        }
        picture = std::move(read).value();
    }

    freeImageCache();
    if (picture)
        m_pictures.setSingle(*picture);
    else
        LoadImage(resolved);

    tovana::SettingsDomain& settings = m_services.settings;
    settings.synchronise();
    // The setting keeps the path as it was dropped, not the resolved one the picture was read
    // from.
    settings.setValue(backgroundPathKey, path);
    // A failed save is only logged. The new picture is already in place, so the drop still counts
    // as taken.
    if (const tovana::Status saved = settings.synchronise(); !saved)
        tovana::logLine(lcCalendar(), u"The dropped background %1 is not saved yet: %2"_s.arg(path, saved.error()));
    tovana::debugLine(lcCalendar(), u"isValid %1"_s.arg(path));
    return true;
}

void myCalView::dragEnterEvent(QDragEnterEvent* event)
{
    // Qt sends the later drag and drop events only to a widget that accepts this one, so returning
    // here ends the matter.
    if (!event->mimeData()->hasUrls())
        return;
    m_dragging = true;
    update();
    event->acceptProposedAction();
}

void myCalView::dragLeaveEvent(QDragLeaveEvent* /*event*/)
{
    m_dragging = false;
    update();
}

void myCalView::dropEvent(QDropEvent* event)
{
    if (performDragOperation(event->mimeData()->urls()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void myCalView::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    // The whole view is drawn whatever part was asked for; the background kept by drawRect() makes
    // that affordable.
    drawRect(painter, QRectF(rect()));
}
