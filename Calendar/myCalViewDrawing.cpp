// How the month grid draws: the bounds cut into cells by picture style, one
// month (title, weekday header, grid, days, week numbers, labels), picture
// cells and pictures. Geometry comes from MonthGeometry, so a click resolved
// without drawing lands where the drawing puts the day.

#include "myCalView.h"

#include "CalendarLog.h"

#include "contacts/AddressBook.h"
#include "settings/SettingsDomain.h"
#include "text/FormatText.h"
#include "time/Clock.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QStaticText>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace MonthGeometry;

namespace {

// drawShadowedText() compares its flags with exactly this value to choose the cached text path.
// Text passed with other flags is laid out again at each draw.
constexpr int textFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;

enum class NameForm { Letter, Three, Full };

// The weekday names, Sunday first, in a form.
QStringList namesIn(NameForm form)
{
    const QLocale locale;
    QStringList names;
    for (int d = 0; d < 7; ++d) {
        // QLocale counts Monday 1 to Sunday 7, the view Sunday 0 to Saturday 6. Only Sunday needs
        // moving, from 0 to 7.
        const int qtDay = d == 0 ? 7 : d;
        if (form == NameForm::Full)
            names << locale.dayName(qtDay, QLocale::LongFormat);
        else
            names << locale.dayName(qtDay, QLocale::ShortFormat).left(form == NameForm::Three ? 3 : 1);
    }
    return names;
}

// The form of the weekday header: by the month's width first, then narrower
// while the names do not fit their columns.
NameForm weekdayForm(double rectWidth, double columnWidth, const QFontMetricsF& metrics)
{
    // A month 150 wide starts with letters, one 300 wide with three letters and one 400 wide with
    // full names. Letters are the narrowest form, so they are not measured.
    NameForm form = rectWidth < 200 ? NameForm::Letter : rectWidth < 400 ? NameForm::Three : NameForm::Full;
    if (form == NameForm::Letter)
        return form;
    QStringList names = namesIn(form);
    // The first name that does not fit narrows the form for the whole header, and the later days
    // are then measured in the new form. Say a full Wednesday takes 64 in a column of 60 and its
    // first three letters 28: the form becomes Three, and Thursday is measured by its short name.
    // Days already passed fitted in full and are not measured again.
    for (int d = 0; d < 7; ++d) {
        if (metrics.horizontalAdvance(names.at(d)) <= columnWidth)
            continue;
        // Taken before the names are replaced, so after a change of form it still comes from the
        // name that was too wide.
        const QString three = names.at(d).left(3);
        if (form == NameForm::Full) {
            form = NameForm::Three;
            names = namesIn(form);
        }
        if (metrics.horizontalAdvance(three) > columnWidth)
            return NameForm::Letter;
    }
    return form;
}

// The box of a one-line text whose lower left corner is (x, bottom).
QRectF boxAbove(double x, double bottom, double width, const QFontMetricsF& metrics)
{
    const double height = metrics.height();
    // The extra unit of width leaves room for rounding. With a bottom of 100 and a text height of
    // 14, the box starts at 86.
    return {x, bottom - height, width + 1.0, height};
}

QString twoDigits(int number)
{
    // Pads with a space, not a zero: 7 becomes a space and 7. The padding counts in the measured
    // width, so a centred single digit sits a little to the right.
    return u"%1"_s.arg(number, 2);
}

} // namespace

void myCalView::fillArea(QPainter& painter, const QRectF& rect, const QColor& colour)
{
    if (rect.isEmpty() || colour.alpha() == 0)
        return;
    // A scaled or rotated painter also fills directly, since a picture made in whole units would
    // be resampled there.
    if (colour.alpha() == 255 || painter.transform().type() > QTransform::TxTranslate) {
        painter.fillRect(rect, colour);
        return;
    }
    // A translucent fill goes through Qt's span blending, which hands every
    // tall rectangle to a thread pool; a solid picture of the colour blends
    // in one call, which is what keeps a draw of twelve months quick.
    const QRect pixels = rect.toAlignedRect();
    // Colour with its alpha, and size, but not position: all grid lines of one length share a
    // single picture.
    const QString key = QString::number(colour.rgba(), 16) + u'@' + QString::number(pixels.width()) + u'x'
                        + QString::number(pixels.height());
    auto solid = m_solids.find(key);
    if (solid == m_solids.end()) {
        // Emptied as a whole when full, which bounds the memory while a window is being resized.
        // This comes before the insert, so the iterator used below stays valid.
        if (m_solids.size() >= 256)
            m_solids.clear();
        QImage image(pixels.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(colour);
        solid = m_solids.insert(key, image);
    }
    painter.drawImage(pixels.topLeft(), *solid);
}

void myCalView::frameInside(QPainter& painter, const QRectF& rect, double width, const QColor& colour)
{
    fillArea(painter, QRectF(rect.left(), rect.top(), rect.width(), width), colour);
    fillArea(painter, QRectF(rect.left(), rect.bottom() - width, rect.width(), width), colour);
    // The sides run only between the top and bottom strips, so a translucent colour is not laid
    // twice in the corners. For a height of 50 and a width of 4 they are 42 tall.
    fillArea(painter, QRectF(rect.left(), rect.top() + width, width, rect.height() - 2 * width), colour);
    fillArea(painter, QRectF(rect.right() - width, rect.top() + width, width, rect.height() - 2 * width), colour);
}

// What one draw works from, gathered by drawRect() before anything is painted. The months are then
// walked with background true and again with it false, so each drawing method below must test the
// flag or be called from one that does.
struct myCalView::DrawPass {
    QRectF bounds;
    Layout layout;
    HeaderHeights heights;
    QDate today;
    bool onScreen = true;
    // The fills, pictures and lines, which stay the same from draw to draw
    // and are kept as one picture; or the texts and marks drawn over them.
    bool background = true;
    // The picture of each month drawn, in drawing order.
    QList<std::optional<QImage>> pictures;

    const QImage* pictureOf(int i, int j) const
    {
        // Row by row, as drawRect() fills the list: with three months across, column 1 of row 2 is
        // index 7. The pointer returned lives as long as the pass.
        const qsizetype index = qsizetype(j) * layout.across + i;
        return index < pictures.size() && pictures.at(index) ? &*pictures.at(index) : nullptr;
    }
};

// The reference points into the cache, and the next call may empty or rehash it. Use it at once
// and do not keep it across another call.
const QStaticText& myCalView::staticText(const QString& text, const QFont& font)
{
    // The same few dozen numbers and names come back at every draw; laid out
    // once they cost a copy of their glyphs.
    const QString key = font.key() + u'|' + text;
    auto found = m_staticTexts.find(key);
    if (found == m_staticTexts.end()) {
        if (m_staticTexts.size() >= 2000)
            m_staticTexts.clear();
        QStaticText laidOut(text);
        // Without this QStaticText guesses the format, and a text that looks like markup would be
        // drawn as rich text.
        laidOut.setTextFormat(Qt::PlainText);
        laidOut.setPerformanceHint(QStaticText::AggressiveCaching);
        // Fixes the font before size() is asked for; textWidth() would otherwise measure with the
        // default font.
        laidOut.prepare(QTransform(), font);
        found = m_staticTexts.insert(key, laidOut);
    }
    return *found;
}

double myCalView::textWidth(const QString& text, const QFont& font)
{
    return staticText(text, font).size().width();
}

void myCalView::drawShadowedText(QPainter& painter, const QRectF& rect, int flags, const QString& text,
                                 const QFont& font, const QColor& colour)
{
    // The shadow goes down first so that the text lies over it.
    if (m_textDS == 1)
        m_shadow.drawText(painter, rect, flags, text, font);
    painter.setFont(font);
    painter.setPen(colour);
    // Static text starts at the box's top left corner and does not wrap, which is just what these
    // flags mean. Labels wrap inside their cell and need drawText().
    if (flags == textFlags)
        painter.drawStaticText(rect.topLeft(), staticText(text, font));
    else
        painter.drawText(rect, flags, text);
}

QString myCalView::titleText(const QDate& month, bool shortName) const
{
    const QString name = QLocale().monthName(month.month(), shortName ? QLocale::ShortFormat : QLocale::LongFormat);
    return tovana::fillFormat(text(u"CalTitle"_s), {name, month.year()});
}

void myCalView::drawRect(QPainter& painter, const QRectF& bounds, bool onScreen)
{
    // The stored offset itself is cleared, so going back to several months starts at the current
    // month until SetOffsetMonth() is called again.
    if (m_startMonthOffset != 0 && m_cntH * m_cntV == 1)
        m_startMonthOffset = 0;
    if (!m_fonts.CalDayFont) {
        loadAllFonts();
        if (!m_fonts.CalDayFont) {
            tovana::logLine(lcCalendar(), u"CalDayFont nil"_s);
            return;
        }
    }
    if (!m_fonts.CalYearFont)
        LoadYearMonthFont();
    if (!m_fonts.CalDayOfWeekFont)
        LoadDayOfWeekFont();
    if (!m_fonts.CalLabelFont)
        LoadLabelFont();
    // These two are dereferenced unchecked further down, so there is no drawing without them. The
    // label and week-number fonts are tested where they are used, and their texts are left out if
    // missing.
    if (!m_fonts.CalYearFont || !m_fonts.CalDayOfWeekFont)
        return;
    tovana::debugLine(lcCalendar(), u"margin = %1, marginC = %2. iDrawFrame = %3, ImageStyle=%4"_s.arg(m_margin)
                                        .arg(m_marginC)
                                        .arg(m_drawFrame)
                                        .arg(m_imageStyle));

    // Read again at every draw, so a changed file shows at the next one. This happens even with
    // special days switched off.
    m_specialDays = SpecialDays::read(m_services.specialDaysPath);

    const QDate first = firstMonthDrawn(m_curDate, m_startMonthOffset);
    tovana::debugLine(lcCalendar(), u"Month=%1, day=%2, offset = %3"_s.arg(first.month())
                                        .arg(m_curDate.day())
                                        .arg(m_startMonthOffset));

    DrawPass pass;
    pass.bounds = bounds;
    pass.layout = layout();
    pass.heights = headerHeights();
    pass.onScreen = onScreen;
    // Once per draw, so every month agrees on which day is today.
    pass.today = m_services.clock.localNow().date();

    // The size, layout or month may have changed since the click, so the same point is resolved
    // again and may now mean another day.
    resolveClick(bounds);
    if (!onScreen) {
        // A print has no selected day. The point itself is kept, so the next draw on screen finds
        // the day again.
        m_click.day = -1;
        m_click.dayOfYear = -1;
        m_click.week = -1;
    }

    // The first cell stands for all of them. Only the day font can shrink here, so the header
    // heights taken above still hold.
    preCalFontSize(calendarRect(bounds, pass.layout, 0, 0));

    std::optional<QString> folder;
    if (m_pictures.isFolder())
        folder = m_services.settings.string(backgroundPathKey);
    // Built once and kept until SetBirthday() switches birthdays off; later draws do not ask the
    // address book.
    if (m_showAddressBDays && !m_bdays)
        m_bdays = BirthdayLabels::fromPeople(m_services.addressBook.peopleWithBirthdays());

    const int months = pass.layout.across * pass.layout.down;
    QDate month = first;
    // The pictures are gathered before any drawing because the background key needs all of them.
    // Each is copied, since loading the next month's replaces the current one; QImage copies share
    // their pixels, so this is cheap.
    for (int k = 0; k < months; ++k, month = month.addMonths(1)) {
        if (folder)
            m_pictures.loadMonth(*folder, month.month());
        const QImage* picture = m_pictures.current();
        pass.pictures << (picture ? std::optional<QImage>(*picture) : std::nullopt);
    }

    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // A print, or a painter that scales or rotates, takes the other branch and draws at its own
    // resolution.
    if (onScreen && painter.transform().type() <= QTransform::TxTranslate) {
        const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
        const QString key = backgroundKey(pass, ratio);
        if (key != m_backgroundKey) {
            // In device pixels: bounds of 300 by 200 at a ratio of 2 need a layer of 600 by 400.
            // Setting the ratio on the layer lets the drawing go on in view coordinates.
            QImage layer((bounds.size() * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
            layer.setDevicePixelRatio(ratio);
            layer.fill(Qt::transparent);
            QPainter layerPainter(&layer);
            layerPainter.setRenderHint(QPainter::SmoothPixmapTransform);
            // Moves the corner of bounds to the layer's origin. A pure translation also keeps
            // fillArea() and drawPicture() on their cached paths.
            layerPainter.translate(-bounds.topLeft());
            drawMonths(layerPainter, pass, first);
            // Ended before the layer is copied, as a QImage should not be shared while a painter
            // is still active on it.
            layerPainter.end();
            m_background = layer;
            m_backgroundKey = key;
        }
        painter.drawImage(bounds.topLeft(), m_background);
    } else {
        drawMonths(painter, pass, first);
    }
    // The second walk draws texts and marks only. They change with the click, the day and the
    // font, so they are painted anew each time over the kept background.
    pass.background = false;
    drawMonths(painter, pass, first);
    // Drawn straight to the painter, so the frame never gets into the kept background and is gone
    // at the next draw after the drag.
    if (m_dragging)
        frameInside(painter, bounds, 4.0, Qt::red);
    painter.restore();
}

void myCalView::drawMonths(QPainter& painter, DrawPass& pass, const QDate& first)
{
    QDate month = first;
    for (int j = 0; j < pass.layout.down; ++j) {
        for (int i = 0; i < pass.layout.across; ++i, month = month.addMonths(1)) {
            drawMonthCell(painter, pass, i, j, month);
            if (pass.background && m_drawFrame > 0) {
                // Whole-number division: a width of 4 puts 2 outside the month and 2 inside, a
                // width of 3 puts 1 outside and 2 inside, and a width of 1 stays inside.
                const double out = m_drawFrame / 2;
                frameInside(painter, calendarRect(pass.bounds, pass.layout, i, j).adjusted(-out, -out, out, out),
                            m_drawFrame, m_colours.CalColorGrid);
            }
        }
    }
}

// Must name everything the background walk depends on. An option that changes fills, pictures or
// lines but is not listed here would leave the old background on screen. The position of the
// bounds is left out because the layer is drawn relative to their corner.
QString myCalView::backgroundKey(const DrawPass& pass, qreal ratio) const
{
    QStringList parts;
    const Layout& l = pass.layout;
    for (const double value : {pass.bounds.width(), pass.bounds.height(), ratio, pass.heights.title, pass.heights.weekday})
        parts << QString::number(value, 'g', 10);
    for (const int value : {l.across, l.down, l.imageStyle, l.titleBits, int(l.weekNumbers), l.margin, l.marginC,
                            m_horGrid, m_verGrid, m_drawFrame, m_imageScaleType, m_textDS})
        parts << QString::number(value);
    parts << QString::number(m_colours.CalColorBG.rgba64(), 16) << QString::number(m_colours.CalColorGrid.rgba64(), 16);
    // A month without a picture adds an empty part, so the pictures after it keep their places.
    // cacheKey() changes when an image is replaced or altered.
    for (const std::optional<QImage>& picture : pass.pictures)
        parts << (picture ? QString::number(picture->cacheKey()) : QString());
    return parts.join(u',');
}

void myCalView::drawMonthCell(QPainter& painter, DrawPass& pass, int i, int j, const QDate& month)
{
    // Fills belong to the background; everything else decides for itself.
    const auto fill = [&](const QRectF& rect) {
        if (pass.background)
            fillArea(painter, rect, m_colours.CalColorBG);
    };
    const Layout& l = pass.layout;
    const double m = m_margin;
    const QRectF calendar = calendarRect(pass.bounds, l, i, j);
    const QRectF calendarFill = calendarCell(pass.bounds, l, i, j).adjusted(m, m, -m, -m);
    const QRectF picture = pictureCell(pass.bounds, l, i, j).adjusted(m, m, -m, -m);
    // The whole width of the view at the height of one cell, for the styles that stretch one
    // picture behind a row of months.
    const QRectF pictureRow = QRectF(pass.bounds.left(), pictureCell(pass.bounds, l, 0, j).top(), pass.bounds.width(),
                                     cellSize(pass.bounds.size(), l).height())
                                  .adjusted(m, m, -m, -m);
    const QImage* image = pass.pictureOf(i, j);
    const bool titleBit = (l.titleBits & 1) != 0;

    switch (l.imageStyle) {
    // Picture and calendar have a cell each. Style 2 writes the title on the picture, style 4 over
    // the calendar; neither looks at the title bit.
    case 2:
    case 4:
        if (!image)
            fill(picture);
        drawImageInRect(painter, pass, picture, l.imageStyle == 2, image, month);
        fill(calendarFill);
        drawCalRect(painter, pass, calendar, l.imageStyle == 4, nullptr, month);
        break;
    case 3:
    case 5:
        // One picture for the row, that of its first month. It is painted with the first column,
        // before the other columns put anything on top of it.
        if (i == 0)
            drawImageInRect(painter, pass, pictureRow, false, image, month);
        // No picture is passed because the row's is already there; this call adds only the month's
        // title over it.
        if (l.imageStyle == 3)
            drawImageInRect(painter, pass, picture, true, nullptr, month);
        fill(calendarFill);
        drawCalRect(painter, pass, calendar, l.imageStyle == 5, nullptr, month);
        break;
    case 6:
        // One picture, the first month's, lies behind all the months. It has to be painted with
        // the first cell, and the calendars get no fill of their own, which would hide it.
        if (i == 0 && j == 0) {
            const QRectF all = pass.bounds.adjusted(m, m, -m, -m);
            if (!image)
                fill(all);
            else
                drawImageInRect(painter, pass, all, false, image, month);
        }
        drawCalRect(painter, pass, calendar, titleBit, nullptr, month);
        break;
    default:
        // With a picture, drawCalRect() lays the background colour under it itself; filling here
        // too would lay a translucent colour twice.
        if (!image)
            fill(calendarFill);
        drawCalRect(painter, pass, calendar, titleBit, image, month);
        break;
    }
}

void myCalView::drawPicture(QPainter& painter, const QImage& image, const QRectF& area, const QRectF& clip)
{
    QRectF destination = area;
    const int type = m_imageScaleType;
    // fittedPicture() places these types; any other value stretches the picture over the whole
    // area.
    if (type == 1 || type == 3 || type == 4)
        destination = fittedPicture(QSizeF(image.size()), area, type);
    if (type == 3 || type == 4)
        destination = destination.intersected(clip);
    if (destination.isEmpty())
        return;
    const float alpha = m_colours.CalColorBG.alphaF();
    painter.save();
    painter.setClipRect(clip, Qt::IntersectClip);
    // The background colour's alpha doubles as the picture's opacity: 0.5 draws it half faded. An
    // alpha of 0 means a clear background, not a hidden picture, so it counts as fully opaque.
    painter.setOpacity(alpha > 0.0f ? alpha : 1.0);
    // Scaling a photograph at every draw costs more than the rest of the
    // month grid together, so each picture is scaled once per size drawn.
    const QRect pixels =
        painter.transform().type() <= QTransform::TxTranslate ? destination.toAlignedRect() : QRect();
    // The empty rectangle stands for a scaled or rotated painter, which gets the original image
    // and its full detail. A picture already of the right size needs no copy either.
    if (!pixels.isEmpty() && pixels.size() != image.size()) {
        const QString key = QString::number(image.cacheKey()) + u'@' + QString::number(pixels.width()) + u'x'
                            + QString::number(pixels.height());
        auto scaled = m_scaledPictures.find(key);
        if (scaled == m_scaledPictures.end()) {
            if (m_scaledPictures.size() >= 48)
                m_scaledPictures.clear();
            scaled = m_scaledPictures.insert(
                key, image.scaled(pixels.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        }
        painter.drawImage(pixels.topLeft(), *scaled);
    } else {
        painter.drawImage(destination, image);
    }
    painter.restore();
}

void myCalView::drawImageInRect(QPainter& painter, DrawPass& pass, const QRectF& rect, bool showTitle,
                                const QImage* image, const QDate& month)
{
    if (rect.isEmpty())
        return;
    painter.save();
    if (image && pass.background) {
        // The title's height is passed on so that the picture area can allow for it; 0 when the
        // title is drawn elsewhere.
        const QRectF area = pictureArea(rect, showTitle ? pass.heights.title : 0.0, m_imageScaleType);
        if (m_colours.CalColorBG.alpha() > 0)
            fillArea(painter, area, m_colours.CalColorBG);
        if (m_textDS == 1)
            m_shadow.drawRect(painter, area.intersected(rect));
        drawPicture(painter, *image, area, rect);
    }
    if (showTitle && !pass.background) {
        const QFont& font = *m_fonts.CalYearFont;
        const QFontMetricsF metrics(font);
        // Only logged; the title is still drawn and runs over the edge.
        if (rect.width() < metrics.horizontalAdvance(u"0"_s))
            tovana::logLine(lcCalendar(), u"title too big"_s);
        QString title = titleText(month, false);
        if (metrics.horizontalAdvance(title) > rect.width())
            title = titleText(month, true);
        const double width = metrics.horizontalAdvance(title);
        const QRectF box(rect.left() + (rect.width() - width) / 2, rect.top(), width + 1.0, metrics.height());
        drawShadowedText(painter, box, textFlags, title, font, m_colours.CalColorMonth);
    }
    painter.restore();
}

void myCalView::drawCalRect(QPainter& painter, DrawPass& pass, const QRectF& rect, bool showTitle,
                            const QImage* image, const QDate& month)
{
    const MonthFrame frame = monthFrame(rect, showTitle, pass.layout, pass.heights);
    if (!pass.background) {
        drawMonthTexts(painter, pass, frame, showTitle, month);
        return;
    }

    if (image) {
        // What lies between the top of the month and its first row, title and weekday header
        // together, is passed as the height to allow for.
        const QRectF area = pictureArea(rect, frame.gridTop - rect.top(), m_imageScaleType);
        if (m_colours.CalColorBG.alpha() > 0)
            fillArea(painter, area, m_colours.CalColorBG);
        drawPicture(painter, *image, area, rect);
    }

    // One-pixel lines on whole pixels.
    const QColor& grid = m_colours.CalColorGrid;
    if (m_horGrid) {
        // Six rows need five lines between them, counted up from the bottom. With a bottom of 200
        // and rows of 25 they lie at 175, 150, 125, 100 and 75.
        for (int k = 1; k <= 5; ++k) {
            const double y = std::floor(rect.bottom() - k * frame.rowHeight);
            fillArea(painter, QRectF(std::floor(rect.left()), y, std::floor(rect.right() - 1 - rect.left()), 1.0), grid);
        }
    }
    if (m_verGrid) {
        // Six lines part the seven day columns. Week numbers take column 0, and the line between
        // them and the first day is left out: with columns 20 wide the lines run from 40 to 140,
        // otherwise from 20 to 120.
        const int firstLine = pass.layout.weekNumbers ? 2 : 1;
        const double top = std::floor(frame.gridTop);
        for (int k = firstLine; k < firstLine + 6; ++k) {
            const double x = std::floor(rect.left() + k * frame.columnWidth);
            fillArea(painter, QRectF(x, top, 1.0, std::floor(rect.bottom()) - top), grid);
        }
    }
}

void myCalView::drawMonthTexts(QPainter& painter, DrawPass& pass, const MonthFrame& frame, bool showTitle,
                               const QDate& month)
{
    const QRectF& rect = frame.rect;
    if (showTitle) {
        const QFont& font = *m_fonts.CalYearFont;
        const QFontMetricsF metrics(font);
        // A title wider than its month takes the short month name, as the
        // picture cells' titles do, so it never runs into the next month.
        QString title = titleText(month, false);
        if (textWidth(title, font) > rect.width())
            title = titleText(month, true);
        const double width = textWidth(title, font);
        const QRectF box(rect.left() + (rect.width() - width) / 2, frame.titleTop, width + 1.0, metrics.height());
        drawShadowedText(painter, box, textFlags, title, font, m_colours.CalColorMonth);
    }
    // Tested apart from showTitle, so the header stays with the calendar when the title is drawn
    // on a picture.
    if (pass.layout.titleBits & 2)
        drawWeekdayHeader(painter, frame);
    drawDays(painter, pass, frame, month);
}

void myCalView::drawWeekdayHeader(QPainter& painter, const MonthFrame& frame)
{
    const QFont& font = *m_fonts.CalDayOfWeekFont;
    const QFontMetricsF metrics(font);
    const NameForm form = weekdayForm(frame.rect.width(), frame.columnWidth, metrics);
    const QStringList names = namesIn(form);

    // The heading of the week numbers goes only with three-letter names.
    if (frame.firstDayColumn == 1 && form == NameForm::Three && m_fonts.CalWeekNoFont) {
        const QFontMetricsF weekMetrics(*m_fonts.CalWeekNoFont);
        drawShadowedText(painter, boxAbove(frame.rect.left() + 2, frame.gridTop, textWidth(u"W#"_s, *m_fonts.CalWeekNoFont), weekMetrics), textFlags,
                         u"W#"_s, *m_fonts.CalWeekNoFont, m_colours.CalColorWeekNo);
    }
    const int start = rowStartWeekday(m_firstDay);
    for (int k = 0; k < 7; ++k) {
        // The names begin with Sunday, so the index is shifted and wrapped: with a start of 1 the
        // first column takes name 1, Monday, and the last takes 7 mod 7, which is 0, Sunday.
        const QString& name = names.at(mod(k + start, 7));
        const double left = frame.rect.left() + (k + frame.firstDayColumn) * frame.columnWidth;
        const double x = left + 2 + (frame.columnWidth - textWidth(name, font)) / 2;
        drawShadowedText(painter, boxAbove(x, frame.gridTop, textWidth(name, font), metrics), textFlags, name, font,
                         m_colours.CalColorDofW);
    }
}

void myCalView::drawDays(QPainter& painter, DrawPass& pass, const MonthFrame& frame, const QDate& month)
{
    const QFont& dayFont = *m_fonts.CalDayFont;
    QFont todayFont = dayFont;
    todayFont.setBold(true);
    const QFontMetricsF dayMetrics(dayFont);
    // Today is bold and so wider; it is measured with its own font to stay aligned with the other
    // days.
    const QFontMetricsF todayMetrics(todayFont);

    int lastRow = -1;
    for (const DayPlace& place : dayPlaces(month, m_firstDay)) {
        const QRectF cell = frame.dayCell(place.row, place.column);

        // Draws the week number once per row, at the first day met in it. Starting from -1 makes
        // the first row count as new.
        if (place.row != lastRow) {
            lastRow = place.row;
            if (frame.firstDayColumn == 1 && m_fonts.CalWeekNoFont) {
                // Labelled by the date the row starts on, which may belong to the month before.
                const QString week = twoDigits(weekLabel(rowStart(place.date, m_firstDay), m_firstDay));
                const QFontMetricsF weekMetrics(*m_fonts.CalWeekNoFont);
                drawShadowedText(painter, boxAbove(frame.rect.left() + 3, cell.bottom(), textWidth(week, *m_fonts.CalWeekNoFont), weekMetrics), textFlags,
                                 week, *m_fonts.CalWeekNoFont, m_colours.CalColorWeekNo);
            }
        }

        const bool today = pass.onScreen && place.date == pass.today;
        // Tests the clicked point itself, not the resolved day. Before the first click the point
        // is (-1, -1), outside the view. The frame comes before the number, which therefore stays
        // on top.
        if (pass.onScreen && contains(cell, m_p))
            frameInside(painter, cell, 2.0, m_colours.CalColorSelectedDay);

        const QString number = twoDigits(place.date.day());
        const QFontMetricsF& metrics = today ? todayMetrics : dayMetrics;
        const double width = textWidth(number, today ? todayFont : dayFont);
        // In a column 30 wide, a number 12 wide starts 2 from the left edge, 9 when centred and
        // 15.5 when set right.
        double x = cell.left() + 2;
        if (m_dayHPos == 1)
            x = cell.left() + (frame.columnWidth - width) / 2;
        else if (m_dayHPos == 2)
            x = cell.left() + frame.columnWidth - width - 2.5;
        const int weekday = weekdayOf(place.date);
        // Today's colour wins over the weekend's.
        const QColor& colour = today ? m_colours.CalColorToday
                               : (weekday == 0 || weekday == 6) ? m_colours.CalColorWeekend
                                                                : m_colours.CalColorDays;
        drawShadowedText(painter, boxAbove(x, cell.bottom(), width, metrics), textFlags, number,
                         today ? todayFont : dayFont, colour);

        QString label;
        if (m_showAddressBDays && m_bdays)
            label = m_bdays->labelFor(place.date);
        // A birthday takes the cell; a special day on the same date shows only when there is none.
        if (label.isEmpty() && m_specialDaysOn)
            label = m_specialDays.labelFor(place.date);
        if (!label.isEmpty() && m_fonts.CalLabelFont) {
            // Names are joined by a carriage return; the painter breaks lines at line feeds.
            label.replace(u'\r', u'\n');
            // The label starts at the top of the cell and the number stands at the bottom, which
            // keeps short labels clear of it.
            drawShadowedText(painter, cell.adjusted(2, 2, -2, -2), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                             label, *m_fonts.CalLabelFont, Qt::black);
        }
    }
}

// Makes the day font smaller until a row and a column can hold it. It never enlarges: the reduced
// size stays in m_fonts until LoadDayFont() loads the font again.
void myCalView::preCalFontSize(const QRectF& rect)
{
    if (!m_fonts.CalDayFont)
        return;
    const HeaderHeights heights = headerHeights();
    double height = rect.height();
    if (m_drawWindowTitle & 2)
        height -= heights.weekday;
    if (m_drawWindowTitle & 1)
        height -= heights.title;
    // Week numbers take an eighth column. A month 142 wide gives columns of 20 without them and
    // 17.5 with them.
    const double columnWidth = (rect.width() - 2.0) / (m_showWeekNum ? 8.0 : 7.0);

    auto resize = [this](double factor) {
        m_fonts.fontSize = float(m_fonts.fontSize * factor);
        // Cells too small for 6 points get 6 all the same, and the text may then overflow. The
        // floor also catches a negative factor, which arises when the headers use up the height.
        if (m_fonts.fontSize < 6.0f)
            m_fonts.fontSize = 6.0f;
        m_fonts.CalDayFont->setPointSizeF(m_fonts.fontSize);
    };
    // A month has up to six rows, and one unit is kept free in each: a height of 186 allows text
    // 30 high.
    const double rowLimit = height / 6.0 - 1.0;
    const double textHeight = QFontMetricsF(*m_fonts.CalDayFont).height();
    if (textHeight > rowLimit)
        resize(rowLimit / textHeight);
    // Measured after the height check, because that may already have made the font narrow enough.
    const double textWidth = QFontMetricsF(*m_fonts.CalDayFont).horizontalAdvance(u"00"_s);
    if (textWidth > columnWidth - 1.0)
        resize((columnWidth - 1.0) / textWidth);
}
