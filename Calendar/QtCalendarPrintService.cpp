/*
 * Runs the page setup and print dialogs over one member printer and paints the calendar's single
 * page on it. What the user sets in either dialog stays on that printer, so the next print and
 * pageInfo() see it. Both dialogs are only opened here: control returns to the caller at once, and
 * the outcome arrives later through the finished signal. An accepted print then goes on to
 * printCalendarPage(), whose result is what the caller's callback gets.
 */
#include "QtCalendarPrintService.h"

#include "CalendarLog.h"

#include <QDir>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

QtCalendarPrintService::QtCalendarPrintService() : m_printer(QPrinter::HighResolution)
{
    m_printer.setFullPage(true);
}

void QtCalendarPrintService::setMargins(const QMarginsF& margins)
{
    m_printer.setPageMargins(margins, QPageLayout::Point);
}

CalendarPrintService::PageInfo QtCalendarPrintService::pageInfo() const
{
    return pageInfoOf(m_printer);
}

void QtCalendarPrintService::runPageSetup(QWidget* window, QObject* context, std::function<void(bool)> done)
{
    auto* dialog = new QPageSetupDialog(&m_printer, window);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // With context as the receiver, the connection ends when context is destroyed, and done is
    // then not called.
    QObject::connect(dialog, &QDialog::finished, context,
                     [done = std::move(done)](int result) { done(result == QDialog::Accepted); });
    dialog->open();
}

void QtCalendarPrintService::print(QWidget* window, const QString& jobTitle, PagePainter paint, QObject* context,
                                   std::function<void(bool)> done)
{
    // Nowhere to print to: a PDF file, which the dialog lets the user name.
    if (QPrinterInfo::availablePrinterNames().isEmpty() && m_printer.outputFormat() != QPrinter::PdfFormat)
        m_printer.setOutputFormat(QPrinter::PdfFormat);
    // A file name the printer already holds is kept; only an empty one is filled in, so a job
    // titled "June" gets "June.pdf" in the documents folder, or in the home folder when that one
    // does not exist.
    if (m_printer.outputFormat() == QPrinter::PdfFormat && m_printer.outputFileName().isEmpty()) {
        QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (folder.isEmpty() || !QDir(folder).exists())
            folder = QDir::homePath();
        m_printer.setOutputFileName(folder + u'/' + jobTitle + u".pdf"_s);
    }
    m_printer.setDocName(jobTitle);

    auto* dialog = new QPrintDialog(&m_printer, window);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Only one page is ever painted, so a page range or a selection would have nothing to choose
    // from.
    dialog->setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog->setOption(QAbstractPrintDialog::PrintSelection, false);
    QObject::connect(dialog, &QDialog::finished, context,
                     [this, jobTitle, paint = std::move(paint), done = std::move(done)](int result) {
                         if (result != QDialog::Accepted) {
                             done(false);
                             return;
                         }
                         done(printCalendarPage(m_printer, jobTitle, paint));
                     });
    dialog->open();
}

bool printCalendarPage(QPrinter& printer, const QString& jobTitle, const CalendarPrintService::PagePainter& paint)
{
    printer.setDocName(jobTitle);
    printer.setFullPage(true);
    // Must come before begin(), because a printer's resolution cannot change while it is being
    // painted on.
    printer.setResolution(72);
    QPainter painter;
    if (!painter.begin(&printer)) {
        tovana::logLine(lcCalendar(), u"The printer does not open: %1"_s.arg(printer.outputFileName()));
        return false;
    }
    // The painter starts at the paper's corner (a full page); the months go
    // inside the margins of the page layout, where the printer prints.
    QPageLayout layout = printer.pageLayout();
    // In full page mode paintRect() ignores the margins. Standard mode, set on this copy only,
    // takes them off: A4 of 595 x 842 points with margins of 36 gives 523 x 770 at (36, 36).
    layout.setMode(QPageLayout::StandardMode);
    paint(painter, layout.paintRect(QPageLayout::Point));
    const bool ended = painter.end();
    // The state is read after end(), which completes the job and can itself fail.
    return ended && printer.printerState() != QPrinter::Error && printer.printerState() != QPrinter::Aborted;
}

CalendarPrintService::PageInfo pageInfoOf(const QPrinter& printer)
{
    const QPageLayout layout = printer.pageLayout();
    CalendarPrintService::PageInfo info;
    info.margins = layout.margins(QPageLayout::Point);
    info.paperName = layout.pageSize().name();
    // The full rectangle follows the orientation: A4 reads 595 x 842 upright and 842 x 595 in
    // landscape.
    info.paperSize = layout.fullRect(QPageLayout::Point).size();
    info.landscape = layout.orientation() == QPageLayout::Landscape;
    return info;
}
