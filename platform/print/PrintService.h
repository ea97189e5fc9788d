#pragma once

#include "core/Result.h"

#include <QPageLayout>
#include <QRectF>
#include <QString>

#include <functional>

class QObject;
class QPainter;
class QWidget;

namespace tovana {

// Page setup and printing for the suite's windows. There is one page setting
// per process (paper, orientation, margins, and the printer the last print
// dialog chose), shared by every window that prints, as the suite expects:
// a page setup made for the calendar holds for the to-do list too.
//
// The dialogs are sheets, window-modal on the window they are given, and
// never block: the event loop, the bar and every timer go on while one is up,
// and the answer arrives later through a callback on the main thread, once,
// unless context is destroyed first (the dialog then closes unanswered). One
// dialog at a time: a second request while one is up answers NotShown.
//
// Pages are painted by the caller into a painter whose unit is the point
// (1/72 inch), from the top-left corner of the paper; fonts given in points
// come out at their size on paper. The printable rectangle, the paper less
// the margins and whatever the printer cannot reach, is handed in beside the
// painter, and painting belongs inside it. A widget paints itself there with
// QWidget::render(&painter, printable.topLeft().toPoint()). Everything is
// painted on the main thread.
class PrintService {
public:
    enum class Outcome {
        // Page setup: OK was chosen. Printing: the page went to the printer
        // or the file.
        Accepted,
        Cancelled,
        // The printer or the file could not be written.
        Failed,
        // No dialog could be shown (no graphical session, or another one is
        // up).
        NotShown,
    };
    using Done = std::function<void(Outcome)>;
    // Paints one page; printable is in points, in the painter's coordinates.
    using PaintPage = std::function<void(QPainter& painter, const QRectF& printable)>;

    virtual ~PrintService() = default;

    // The shared page setting, in points.
    virtual QPageLayout pageLayout() const = 0;
    // Changes it for every later page setup and print of the process (a
    // caller sets its margins before it runs the page setup).
    virtual void setPageLayout(const QPageLayout& layout) = 0;

    // The page-setup dialog on window (paper, orientation and margins, shown
    // in millimetres or inches), editing the shared setting; done gets
    // Accepted or Cancelled (NotShown as above).
    virtual void runPageSetup(QWidget* window, QObject* context, Done done) = 0;

    // The print dialog on window, with documentName as the job's name (and
    // the file name it offers). The dialog offers printing to a PDF file
    // besides the printers, so printing works on a machine with none. On OK
    // one page is painted with paint and sent; done then gets Accepted or
    // Failed. Cancelled prints nothing.
    virtual void print(QWidget* window, const QString& documentName, PaintPage paint, QObject* context,
                       Done done) = 0;

    // One page painted straight into the PDF file at path (replaced if it is
    // there), on the shared page setting, without a dialog.
    virtual Status printToPdf(const QString& path, const QString& documentName, const PaintPage& paint) = 0;

    // Qt's print support. For main() and the plug-in factories, which hand it
    // on; nothing else asks for it (tests hand in a RecordingPrintService).
    static PrintService& system();
};

} // namespace tovana
