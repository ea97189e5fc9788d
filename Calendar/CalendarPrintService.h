#pragma once

#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>

class QObject;
class QPainter;
class QWidget;

// Printing as the calendar window needs it: one printer setting for the
// whole process (paper, orientation, margins), kept from one print to the
// next; a page-setup panel and a print panel, each modal on one window only,
// opened without blocking and answering later through a callback; and one
// page painted by a callback into the page's printable rectangle.
//
// Handlers run on the main thread, never before the call returns, and not
// once their context is gone. Made once, in main(); RecordingCalendarPrintService
// stands in for it in tests.
class CalendarPrintService {
public:
    // What the printer setting says now, in points (1/72 inch).
    struct PageInfo {
        QMarginsF margins;
        QString paperName;
        QSizeF paperSize;
        bool landscape = false;
    };
    // Paints the page. painter works in points with (0, 0) at the paper's
    // top-left corner; printable is the part of the paper inside the margins.
    using PagePainter = std::function<void(QPainter& painter, const QRectF& printable)>;

    virtual ~CalendarPrintService() = default;

    // The margins of the printer setting, in points.
    virtual void setMargins(const QMarginsF& margins) = 0;
    virtual PageInfo pageInfo() const = 0;

    // Shows the page-setup panel on window; done(true) when the user chose OK.
    virtual void runPageSetup(QWidget* window, QObject* context, std::function<void(bool accepted)> done) = 0;
    // Shows the print panel on window and, when the user prints, paints one
    // page with paint. done(true) once printed; false when cancelled or the
    // printing failed. Without a printer the panel offers a PDF file.
    virtual void print(QWidget* window, const QString& jobTitle, PagePainter paint, QObject* context,
                       std::function<void(bool printed)> done) = 0;

protected:
    CalendarPrintService() = default;
    CalendarPrintService(const CalendarPrintService&) = default;
    CalendarPrintService& operator=(const CalendarPrintService&) = default;
};
