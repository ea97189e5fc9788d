#pragma once

#include "print/PrintService.h"

#include <QImage>
#include <QList>
#include <QPainter>
#include <QPointer>
#include <QWidget>

#include <cmath>
#include <utility>

namespace tovana {

// Page setups and prints for tests: each request is kept until the test
// answers it, so a test can look at the window while a dialog is up (a
// layout changed for printing, say) as a user's slow answer would. An
// accepted print, and every printToPdf(), paint their page into pages: white
// paper of the shared page setting, one pixel per point.
class RecordingPrintService final : public PrintService {
public:
    struct Request {
        bool print = false; // false: a page setup
        QPointer<QWidget> window;
        QString documentName;
        PaintPage paint;
        QPointer<QObject> context;
        bool hadContext = false;
        Done done;
    };

    QPageLayout pageLayout() const override { return m_layout; }
    void setPageLayout(const QPageLayout& layout) override { m_layout = layout; }

    void runPageSetup(QWidget* window, QObject* context, Done done) override
    {
        keep({false, window, {}, {}, context, context != nullptr, std::move(done)});
    }
    void print(QWidget* window, const QString& documentName, PaintPage paint, QObject* context, Done done) override
    {
        keep({true, window, documentName, std::move(paint), context, context != nullptr, std::move(done)});
    }
    Status printToPdf(const QString& path, const QString& documentName, const PaintPage& paint) override
    {
        pdfPaths.append(path);
        documentNames.append(documentName);
        paintInto(paint);
        return {};
    }

    const QList<Request>& open() const { return m_open; }
    // Answers the oldest open request (if its context still lives); an
    // accepted print paints its page first, and a print answered Failed
    // paints nothing.
    void answer(Outcome outcome)
    {
        if (m_open.isEmpty())
            return;
        Request request = m_open.takeFirst();
        if (request.hadContext && !request.context)
            return;
        if (request.print && outcome == Outcome::Accepted) {
            documentNames.append(request.documentName);
            paintInto(request.paint);
        }
        request.done(outcome);
    }
    // Further requests cannot be shown (answered NotShown at once).
    void refuse(bool refuse = true) { m_refuse = refuse; }

    QList<QImage> pages;
    QStringList pdfPaths;
    QStringList documentNames;

private:
    void keep(Request request)
    {
        if (m_refuse) {
            request.done(Outcome::NotShown);
            return;
        }
        m_open.append(std::move(request));
    }

    void paintInto(const PaintPage& paint)
    {
        const QSizeF paper = m_layout.fullRectPoints().size();
        QImage page(int(std::ceil(paper.width())), int(std::ceil(paper.height())), QImage::Format_ARGB32);
        // 72 dots per inch, so fonts in points paint as they would on paper.
        const int dotsPerMeter = int(std::lround(72 / 0.0254));
        page.setDotsPerMeterX(dotsPerMeter);
        page.setDotsPerMeterY(dotsPerMeter);
        page.fill(Qt::white);
        QPainter painter(&page);
        paint(painter, m_layout.paintRectPoints());
        painter.end();
        pages.append(page);
    }

    QPageLayout m_layout{QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(), QPageLayout::Point};
    QList<Request> m_open;
    bool m_refuse = false;
};

} // namespace tovana
