#include "print/PrintService.h"

#include "dialogs/DialogAnswer.h"
#include "log/Log.h"
#include "print/PageSetupDialog.h"

#include <QApplication>
#include <QFileInfo>
#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>

#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcPrint, "tovana.print")

namespace tovana {

namespace {

// Painter units are points: at 72 dots per inch a dot is a point, and fonts
// given in points come out at their size.
constexpr int pointsPerInch = 72;

QPageLayout defaultLayout()
{
    // Asking the printers for theirs means a round trip to the print server;
    // the paper of the user's country is as good a start.
    const bool letter = QLocale::system().measurementSystem() == QLocale::ImperialUSSystem;
    return QPageLayout(QPageSize(letter ? QPageSize::Letter : QPageSize::A4), QPageLayout::Portrait,
                       QMarginsF(), QPageLayout::Point);
}

// Answers from the event loop, once, and not once context is gone.
void answerLater(QObject* context, PrintService::Done done, PrintService::Outcome outcome)
{
    QPointer<QObject> guard(context);
    const bool hadContext = context != nullptr;
    QTimer::singleShot(0, QCoreApplication::instance(), [guard, hadContext, done = std::move(done), outcome] {
        if (!hadContext || guard)
            done(outcome);
    });
}

Status paintPage(QPrinter& printer, const PrintService::PaintPage& paint)
{
    printer.setResolution(pointsPerInch);
    QPainter painter;
    if (!painter.begin(&printer)) {
        const QString where =
            printer.outputFormat() == QPrinter::PdfFormat ? u"the file \"%1\""_s.arg(printer.outputFileName())
                                                         : u"the printer \"%1\""_s.arg(printer.printerName());
        return Status::failure(u"Cannot print to %1"_s.arg(where));
    }
    // The painter starts at the printable area's corner; callers paint from
    // the paper's.
    const QRectF printable = printer.pageRect(QPrinter::Point);
    painter.translate(-printer.pageRect(QPrinter::DevicePixel).topLeft());
    paint(painter, printable);
    if (!painter.end())
        return Status::failure(u"Printing \"%1\" did not finish"_s.arg(printer.docName()));
    return {};
}

class QtPrintService final : public PrintService {
public:
    QPageLayout pageLayout() const override { return m_layout; }
    void setPageLayout(const QPageLayout& layout) override
    {
        if (!layout.isValid()) {
            logLine(lcPrint(), u"An invalid page setting was ignored"_s);
            return;
        }
        m_layout = layout;
        m_layout.setUnits(QPageLayout::Point);
    }

    void runPageSetup(QWidget* window, QObject* context, Done done) override
    {
        if (!canShow(context, done))
            return;
        auto* dialog = new PageSetupDialog(m_layout, window);
        open(dialog, context, std::move(done), [this, dialog](bool accepted) {
            if (!accepted)
                return Outcome::Cancelled;
            m_layout = dialog->pageLayout();
            return Outcome::Accepted;
        });
    }

    void print(QWidget* window, const QString& documentName, PaintPage paint, QObject* context, Done done) override
    {
        if (!canShow(context, done))
            return;
        QPrinter& printer = sharedPrinter();
        printer.setDocName(documentName);
        auto* dialog = new QPrintDialog(&printer, window);
        dialog->setOption(QAbstractPrintDialog::PrintToFile, true);
        dialog->setOption(QAbstractPrintDialog::PrintPageRange, false);
        open(dialog, context, std::move(done), [this, &printer, paint = std::move(paint)](bool accepted) {
            if (!accepted)
                return Outcome::Cancelled;
            // What the dialog changed (paper, orientation) holds from now on.
            m_layout = printer.pageLayout();
            m_layout.setUnits(QPageLayout::Point);
            const Status printed = paintPage(printer, paint);
            if (!printed) {
                logLine(lcPrint(), printed.error());
                return Outcome::Failed;
            }
            return Outcome::Accepted;
        });
    }

    Status printToPdf(const QString& path, const QString& documentName, const PaintPage& paint) override
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setDocName(documentName);
        printer.setPageLayout(m_layout);
        const Status printed = paintPage(printer, paint);
        if (printed && !QFileInfo(path).isFile())
            return Status::failure(u"The file \"%1\" was not written"_s.arg(path));
        return printed;
    }

private:
    QPrinter& sharedPrinter()
    {
        // Made on first use: finding the default printer asks the print
        // server, which nothing should do while the program starts.
        if (!m_printer) {
            m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            // The print system's plug-in goes with the application object.
            QObject::connect(QCoreApplication::instance(), &QObject::destroyed, QCoreApplication::instance(),
                             [this] { m_printer.reset(); });
        }
        m_printer->setPageLayout(m_layout);
        return *m_printer;
    }

    bool canShow(QObject* context, Done& done)
    {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
            logLine(lcPrint(), u"No page setup or print dialog can be shown: no graphical session"_s);
            answerLater(context, std::move(done), Outcome::NotShown);
            return false;
        }
        if (m_dialog) {
            logLine(lcPrint(), u"A page setup or print dialog is up already"_s);
            answerLater(context, std::move(done), Outcome::NotShown);
            return false;
        }
        return true;
    }

    // Opens dialog window-modal on its parent (free-standing without one);
    // finish turns OK or Cancel into the answer, and a dialog that goes with
    // its window unanswered was cancelled.
    template <typename Finish>
    void open(QDialog* dialog, QObject* context, Done done, Finish finish)
    {
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setWindowModality(dialog->parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
        m_dialog = dialog;

        answerWhenFinished<Outcome>(dialog, context, std::move(done), [this, finish = std::move(finish)](int result) {
            // The next dialog may open from the answer.
            m_dialog = nullptr;
            return finish(result == QDialog::Accepted);
        }, Outcome::Cancelled);
        dialog->open();
    }

    QPageLayout m_layout = defaultLayout();
    std::unique_ptr<QPrinter> m_printer;
    QPointer<QDialog> m_dialog;
};

} // namespace

PrintService& PrintService::system()
{
    static QtPrintService service;
    return service;
}

} // namespace tovana
