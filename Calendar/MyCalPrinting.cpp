// The calendar window's birthday list and printing: one page of the months
// shown, or of four or six months, painted into the page's printable
// rectangle; the window's own layout comes back afterwards, also when the
// page setup is cancelled.

#include "MyCal.h"

#include "BirthdaySearch.h"
#include "CalendarLog.h"
#include "myCalView.h"

#include "contacts/AddressBook.h"
#include "dialogs/AlertPanel.h"
#include "print/PrintService.h"
#include "sound/SoundService.h"

#include <QPainter>

using namespace Qt::StringLiterals;

void MyCal::BirthDaySearch()
{
    const std::optional<BirthdaySheet> sheet = birthdaySheet(
        m_services.addressBook.peopleWithBirthdays(), oCalImage->GetMonthClicked(), oCalImage->GetDayClicked());
    if (!sheet)
        return;
    // The list is the message as it is: names are never read as a format.
    const tovana::AlertPanel::Alert alert{L(sheet->titleKey), sheet->message, L(u"OK"_s), {}, {}};
    m_services.alerts.showSheet(alert, m_window.get(), this, [](tovana::AlertPanel::Answer) {});
}

void MyCal::MyPrint()
{
    if (m_printing)
        return;
    m_printing = true;
    // The calendar's margins on the process's page setting: 16 points left
    // and right, 8 above and below.
    QPageLayout layout = m_services.printing.pageLayout();
    layout.setUnits(QPageLayout::Point);
    layout.setMargins(QMarginsF(16, 8, 16, 8));
    m_services.printing.setPageLayout(layout);
    m_services.printing.runPageSetup(m_window.get(), this, [this](tovana::PrintService::Outcome outcome) {
        pageLayoutDidEnd(outcome == tovana::PrintService::Outcome::Accepted);
    });
}

void MyCal::MyPrint2x2()
{
    printMonths(2, 2);
}

void MyCal::MyPrint2x3()
{
    printMonths(2, 3);
}

void MyCal::printMonths(int across, int down)
{
    if (m_printing)
        return;
    const int oldAcross = oCalImage->SetCntH(across);
    const int oldDown = oCalImage->SetCntV(down);
    m_countsBeforePrint = CalendarNavigation::MonthCounts{oldAcross, oldDown};
    MyPrint();
}

void MyCal::restorePrintCounts()
{
    if (const std::optional<CalendarNavigation::MonthCounts> counts = std::exchange(m_countsBeforePrint, std::nullopt)) {
        oCalImage->SetCntH(counts->across);
        oCalImage->SetCntV(counts->down);
    }
    reloadFonts();
    redisplay();
}

void MyCal::pageLayoutDidEnd(bool accepted)
{
    if (!accepted) {
        m_printing = false;
        restorePrintCounts();
        return;
    }
    oldFlags = oCalImage->SetDrawWindowTitleFormat(3);
    if (tovana::debugEnabled()) {
        const QPageLayout layout = m_services.printing.pageLayout();
        const QMarginsF margins = layout.margins(QPageLayout::Point);
        const QSizeF paper = layout.fullRect(QPageLayout::Point).size();
        tovana::debugLine(lcCalendar(), u"LM:%1, RM:%2, TM:%3, BM:%4 in points - %5 - %6 x %7 %8"_s.arg(margins.left())
                                            .arg(margins.right())
                                            .arg(margins.top())
                                            .arg(margins.bottom())
                                            .arg(layout.pageSize().name())
                                            .arg(paper.width())
                                            .arg(paper.height())
                                            .arg(layout.orientation() == QPageLayout::Landscape ? 1 : 0));
    }
    // The fonts of the months printed, not of those shown.
    reloadFonts();
    m_services.printing.print(
        m_window.get(), oCalImage->printJobTitle(),
        [this](QPainter& painter, const QRectF& printable) {
            tovana::logLine(lcCalendar(), u"new oCalImage {%1, %2} {%3, %4}"_s.arg(printable.x())
                                              .arg(printable.y())
                                              .arg(printable.width())
                                              .arg(printable.height()));
            // Inside the printable rectangle only: what lies beyond the
            // margins is cut off by most printers.
            painter.save();
            painter.setClipRect(printable);
            oCalImage->drawRect(painter, printable, false);
            painter.restore();
        },
        this, [this](tovana::PrintService::Outcome outcome) { printOperationDidRun(outcome); });
}

void MyCal::printOperationDidRun(tovana::PrintService::Outcome outcome)
{
    tovana::debugLine(lcCalendar(), u"finished print"_s);
    m_printing = false;
    oCalImage->SetDrawWindowTitleFormat(oldFlags);
    restorePrintCounts();
    // The user's cancel is no failure.
    if (outcome == tovana::PrintService::Outcome::Failed || outcome == tovana::PrintService::Outcome::NotShown) {
        tovana::logLine(lcCalendar(), u"print failed"_s);
        m_services.sound.systemBeep();
    }
}
