#pragma once

#include "CalendarPrintService.h"

#include <QPrinter>

// Printing through Qt's print support: one QPrinter for the process, the page
// setup and print dialogs opened window-modal with open() (never exec(), so
// no nested event loop runs under the window). Without a printer the
// printer writes a PDF file (the dialog names it; at first
// "<Documents>/<job title>.pdf").
class QtCalendarPrintService final : public CalendarPrintService {
public:
    QtCalendarPrintService();

    void setMargins(const QMarginsF& margins) override;
    PageInfo pageInfo() const override;
    void runPageSetup(QWidget* window, QObject* context, std::function<void(bool accepted)> done) override;
    void print(QWidget* window, const QString& jobTitle, PagePainter paint, QObject* context,
               std::function<void(bool printed)> done) override;

    QPrinter& printer() { return m_printer; }

private:
    QPrinter m_printer;
};

// Paints one page on printer: in points (the printer is set to 72 dots an
// inch, so fonts in points keep their size), with (0, 0) at the paper's
// corner, paint given the printable rectangle of the printer's page layout.
// False when the printer could not be opened or reports an error.
bool printCalendarPage(QPrinter& printer, const QString& jobTitle, const CalendarPrintService::PagePainter& paint);

// What a printer's setting says, in points.
CalendarPrintService::PageInfo pageInfoOf(const QPrinter& printer);
