#pragma once

#include "BirthdayLabels.h"
#include "CalendarPictures.h"
#include "CalendarViewServices.h"
#include "MonthGeometry.h"
#include "SpecialDays.h"
#include "TextShadow.h"

#include <QColor>
#include <QDate>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QPointF>
#include <QStaticText>
#include <QUrl>
#include <QWidget>

#include <optional>

class QPainter;

// The month grid: one to twelve months, each with an optional picture,
// marking today, the selected day, weekends, week numbers, special days and
// birthdays. The calendar window holds one; the to-do window embeds another.
//
// The owner pushes every option through the setters below; the setters only
// store (the owner redraws afterwards), except SetLastClick(), which resolves
// the click at once. The view itself reads only its colour and font keys and,
// with a folder of month pictures, "CalBGImagePath"; it writes only that path,
// after a picture or folder is dropped onto it.
//
// Dates are calendar dates; "today" is taken from the clock once per draw.
// Weekdays count 0 Sunday .. 6 Saturday.
class myCalView : public QWidget {
    Q_OBJECT

public:
    struct Colours {
        QColor CalColorGrid;
        QColor CalColorDays;
        QColor CalColorWeekend;
        QColor CalColorWeekNo;
        QColor CalColorBG;
        QColor CalColorToday;
        QColor CalColorSelectedDay;
        QColor CalColorDofW;
        QColor CalColorMonth;
    };

    struct Fonts {
        std::optional<QFont> CalWeekNoFont;
        std::optional<QFont> CalDayFont;
        std::optional<QFont> CalDayOfWeekFont;
        std::optional<QFont> CalYearFont;
        std::optional<QFont> CalLabelFont;
        // The working point size of the day font.
        float fontSize = 0.0f;
    };

    static inline const QString stringsTable = QStringLiteral("LocalizableCal");
    static inline const QString backgroundPathKey = QStringLiteral("CalBGImagePath");

    explicit myCalView(const CalendarViewServices& services, QWidget* parent = nullptr);
    ~myCalView() override;

    // Layout and options. "Returns the old value" where a setter answers.
    int SetCntH(int count);              // 0 keeps the count; always turns titles and header on (3)
    int SetCntV(int count);              // likewise
    int cntH() const { return m_cntH; }
    int cntV() const { return m_cntV; }
    int SetOffsetMonth(int offset);      // months from the current month to the first drawn
    int SetDrawWindowTitleFormat(int bits); // 1 month title, 2 weekday header
    void SetFirstDayOfWeek(int day);     // 0 Sunday, 1 Monday, 6 Saturday; negative or 2 becomes 6
    int firstDay() const { return m_firstDay; }
    void SetShowWeekNum(int show);
    int showWeekNum() const { return m_showWeekNum; }
    void SetGridLines(int horizontal, int vertical);
    int HorGrid() const { return m_horGrid; }
    int VerGrid() const { return m_verGrid; }
    void SetMargin(int points);
    void SetMarginC(int points);
    void SetDrawFrame(int width);
    int drawFrameValue() const { return m_drawFrame; }
    int SethPosDay(int position);        // 0 left, 1 centred, 2 right
    int SetImageStyle(int style);        // above 6 becomes 1
    int SetImageScaleType(int type);
    int SetDropShadow(int shadow);
    bool SetSpecialDay(bool show);
    int SetBirthday(int show);           // other than 0 and 1 becomes 0; 0 drops the birthday cache

    // Dates and clicks.
    void SetCurDate(const QDate& date);
    QDate getCurDate() const { return m_curDate; }
    // A click at point (view coordinates): the clicked day, month and year
    // are known when this returns; the view then redraws.
    void SetLastClick(const QPointF& point);
    int GetDayClicked() const { return m_click.day; }
    int GetDayOfYearClicked() const { return m_click.dayOfYear; }
    int GetMonthClicked() const { return m_click.month; }
    int GetYearClicked() const { return m_click.year; }
    int GetWeekClicked() const { return m_click.week; }
    void SetWeekClicked(int week) { m_click.week = week; }

    // Fonts and colours from the suite domain.
    void ReadCalColors();
    void LoadYearMonthFont();
    void LoadDayOfWeekFont();
    // Also sets fontSize (smaller for more months) and remakes the week-number font.
    void LoadDayFont();
    void LoadLabelFont();
    const Colours& colours() const { return m_colours; }
    const Fonts& fonts() const { return m_fonts; }

    // Pictures (see CalendarPictures): a picture file, a folder of month
    // pictures, or nothing.
    void LoadImage(const QString& path);
    void LoadSingleImage(const QString& path);
    void LoadMonthImage(const QString& folder);
    void freeImageCache();
    bool imagePathIsDir() const { return m_pictures.isFolder(); }

    // A drop of file addresses: the first is taken when it is a folder, or a
    // local regular file holding a picture, and becomes the background and the
    // "CalBGImagePath" setting. Anything else is refused and changes nothing.
    bool performDragOperation(const QList<QUrl>& urls);
    bool isDragging() const { return m_dragging; }

    // Draws the whole view into bounds. On screen the selected day is framed
    // and today marked; a print shows neither.
    void drawRect(QPainter& painter, const QRectF& bounds, bool onScreen = true);
    QString printJobTitle() const { return QStringLiteral("Tovana Cal"); }

    // What the last draw read from the special days file.
    const SpecialDays& specialDayDict() const { return m_specialDays; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    struct DrawPass;

    MonthGeometry::Layout layout() const;
    MonthGeometry::HeaderHeights headerHeights() const;
    void loadAllFonts();
    void resolveClick(const QRectF& bounds);
    QString text(const QString& key) const;
    QString titleText(const QDate& month, bool shortName) const;

    void drawMonths(QPainter& painter, DrawPass& pass, const QDate& first);
    QString backgroundKey(const DrawPass& pass, qreal ratio) const;
    void drawMonthCell(QPainter& painter, DrawPass& pass, int i, int j, const QDate& month);
    void drawMonthTexts(QPainter& painter, DrawPass& pass, const MonthGeometry::MonthFrame& frame, bool showTitle,
                        const QDate& month);
    void drawCalRect(QPainter& painter, DrawPass& pass, const QRectF& rect, bool showTitle, const QImage* image,
                     const QDate& month);
    void drawImageInRect(QPainter& painter, DrawPass& pass, const QRectF& rect, bool showTitle, const QImage* image,
                         const QDate& month);
    void drawPicture(QPainter& painter, const QImage& image, const QRectF& area, const QRectF& clip);
    void drawWeekdayHeader(QPainter& painter, const MonthGeometry::MonthFrame& frame);
    void drawDays(QPainter& painter, DrawPass& pass, const MonthGeometry::MonthFrame& frame, const QDate& month);
    void drawShadowedText(QPainter& painter, const QRectF& rect, int flags, const QString& text, const QFont& font,
                          const QColor& colour);
    void preCalFontSize(const QRectF& rect);
    const QStaticText& staticText(const QString& text, const QFont& font);
    double textWidth(const QString& text, const QFont& font);
    void fillArea(QPainter& painter, const QRectF& rect, const QColor& colour);
    void frameInside(QPainter& painter, const QRectF& rect, double width, const QColor& colour);

    CalendarViewServices m_services;

    std::optional<BirthdayLabels> m_bdays;
    SpecialDays m_specialDays;
    bool m_dragging = false;
    QPointF m_p{-1.0, -1.0};
    MonthGeometry::Click m_click;
    int m_imageStyle = 1;
    bool m_specialDaysOn = false;
    int m_textDS = 1;
    int m_showAddressBDays = 0;
    int m_imageScaleType = 0;
    int m_startMonthOffset = 0;
    int m_drawWindowTitle = 0;
    int m_cntH = 1;
    int m_cntV = 1;
    int m_showWeekNum = 0;
    int m_firstDay = 6;
    int m_dayHPos = 1;
    int m_margin = 1;
    int m_marginC = 2;
    int m_drawFrame = 0;
    int m_horGrid = 1;
    int m_verGrid = 1;
    Fonts m_fonts;
    Colours m_colours;
    CalendarPictures m_pictures;
    QDate m_curDate;
    TextShadow m_shadow;
    // Pictures scaled to the sizes they were drawn at, by picture and size.
    QHash<QString, QImage> m_scaledPictures;
    // Translucent fills and lines, as pictures of their colour and size.
    QHash<QString, QImage> m_solids;
    // The background of the last draw on screen, and what it was drawn from.
    QImage m_background;
    QHash<QString, QStaticText> m_staticTexts;
    QString m_backgroundKey;
};
