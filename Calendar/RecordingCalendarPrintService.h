#pragma once

#include "CalendarPrintService.h"
#include "QtCalendarPrintService.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPageLayout>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

// Printing for tests: no panel is shown. A page setup or a print waits until
// the test answers it; a print answered with a file is painted into a PDF
// (or a picture) with the same page painter the real printer gets, on the
// paper and margins the test chose. Every request is kept.
class RecordingCalendarPrintService final : public CalendarPrintService {
public:
    enum class Kind { PageSetup, Print };
    struct Request {
        Kind kind;
        QPointer<QWidget> window;
        QString jobTitle;
    };

    RecordingCalendarPrintService()
    {
        m_layout = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(), QPageLayout::Point);
    }

    void setMargins(const QMarginsF& margins) override { m_layout.setMargins(margins); }
    PageInfo pageInfo() const override
    {
        PageInfo info;
        info.margins = m_layout.margins(QPageLayout::Point);
        info.paperName = m_layout.pageSize().name();
        info.paperSize = m_layout.fullRect(QPageLayout::Point).size();
        info.landscape = m_layout.orientation() == QPageLayout::Landscape;
        return info;
    }
    // What a page setup the user answers with OK leaves.
    void setPaper(QPageSize::PageSizeId paper, QPageLayout::Orientation orientation)
    {
        m_layout.setPageSize(QPageSize(paper));
        m_layout.setOrientation(orientation);
    }
    const QPageLayout& pageLayout() const { return m_layout; }

    void runPageSetup(QWidget* window, QObject* context, std::function<void(bool)> done) override
    {
        m_requests.append({Kind::PageSetup, window, {}});
        m_pageSetup = Pending{context, std::move(done)};
    }
    void print(QWidget* window, const QString& jobTitle, PagePainter paint, QObject* context,
               std::function<void(bool)> done) override
    {
        m_requests.append({Kind::Print, window, jobTitle});
        m_print = Pending{context, std::move(done)};
        m_painter = std::move(paint);
        m_jobTitle = jobTitle;
    }

    const QList<Request>& requests() const { return m_requests; }
    bool pageSetupPending() const { return m_pageSetup.has_value(); }
    bool printPending() const { return m_print.has_value(); }

    // Answers the page setup; false when none is open.
    bool answerPageSetup(bool accepted) { return answer(m_pageSetup, accepted); }
    // Prints the pending page into a PDF file at path, as the real printer
    // does; false when no print is pending.
    bool printToPdf(const QString& path)
    {
        if (!m_print)
            return false;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setPageLayout(m_layout);
        const bool printed = printCalendarPage(printer, m_jobTitle, m_painter);
        return answer(m_print, printed);
    }
    // Paints the pending page into a picture of the paper at one dot a
    // point and answers that it printed; nothing when no print is pending.
    std::optional<QImage> printToImage()
    {
        if (!m_print)
            return std::nullopt;
        const QSizeF paper = m_layout.fullRect(QPageLayout::Point).size();
        QImage page(paper.toSize(), QImage::Format_ARGB32_Premultiplied);
        // 72 dots an inch, so fonts in points keep their size as on paper.
        page.setDotsPerMeterX(2835);
        page.setDotsPerMeterY(2835);
        page.fill(Qt::white);
        {
            QPainter painter(&page);
            m_painter(painter, m_layout.paintRect(QPageLayout::Point));
        }
        answer(m_print, true);
        return page;
    }
    // The user cancelled the print panel, or printing failed.
    bool cancelPrint() { return answer(m_print, false); }
    // The printable rectangle pages are painted into, in points.
    QRectF printableRect() const { return m_layout.paintRect(QPageLayout::Point); }

private:
    struct Pending {
        QPointer<QObject> context;
        std::function<void(bool)> done;
    };

    static bool answer(std::optional<Pending>& pending, bool value)
    {
        if (!pending)
            return false;
        Pending taken = std::move(*pending);
        pending.reset();
        if (taken.context)
            taken.done(value);
        return true;
    }

    QPageLayout m_layout;
    QList<Request> m_requests;
    std::optional<Pending> m_pageSetup;
    std::optional<Pending> m_print;
    PagePainter m_painter;
    QString m_jobTitle;
};
