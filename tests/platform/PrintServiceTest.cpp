/*
 * Prints through the system PrintService, directly and through its dialogs, and through the
 * recording one used in tests. Finished PDF files are rendered at one pixel per point, so pixel
 * positions can be compared with page layouts directly. A dialog test makes a request, spins the
 * event loop until a dialog is visible, works it through its child widgets and waits for the
 * callback. The system service keeps one page layout for the whole process, so tests that change
 * it put the earlier one back at the end.
 */
#include "Environment.h"
#include "TestSupport.h"

#include "print/PrintService.h"
#include "print/RecordingPrintService.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;
using tovana::PrintService;
using Outcome = PrintService::Outcome;

namespace {

// The pages of a PDF file as pictures, one pixel per point.
QList<QImage> pagesOf(const QString& pdf, const QString& folder)
{
    QProcess render;
    render.start(u"pdftoppm"_s, {u"-r"_s, u"72"_s, u"-png"_s, pdf, folder + u"/page"_s});
    // If pdftoppm is missing, too slow or fails, the list is empty, and the callers' check of the
    // page count turns that into a failed test.
    if (!render.waitForFinished(30000) || render.exitCode() != 0)
        return {};
    QList<QImage> pages;
    for (const QFileInfo& file : QDir(folder).entryInfoList({u"page*.png"_s}, QDir::Files, QDir::Name))
        pages.append(QImage(file.filePath()).convertToFormat(QImage::Format_RGB32));
    return pages;
}

// Paints the printable rectangle red, with a 12 point black "H" at its
// top-left corner.
void paintPrintable(QPainter& painter, const QRectF& printable)
{
    painter.fillRect(printable, Qt::red);
    QFont font(u"DejaVu Sans"_s);
    font.setPointSizeF(36);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // The text box starts 4 points inside the printable rectangle, which is the offset the page
    // test allows for when it looks for the first black row.
    painter.drawText(printable.adjusted(4, 4, 0, 0), Qt::AlignLeft | Qt::AlignTop, u"H"_s);
}

// Returns the first visible dialog of whatever kind, or null if there is none. The answer is
// unambiguous only while a single dialog is up.
QDialog* shownDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

bool isRed(QRgb pixel)
{
    // The limits leave room for slight colour changes in rendering while still telling red from
    // both paper and text.
    return qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
}

bool isWhite(QRgb pixel)
{
    return qRed(pixel) > 240 && qGreen(pixel) > 240 && qBlue(pixel) > 240;
}

// The rows of the page that hold black, top to bottom.
std::pair<int, int> blackRows(const QImage& page)
{
    int first = -1;
    int last = -1;
    // Looks at the left half only, where the letter stands. Pure red has a qGray of 255 * 11 / 32
    // = 87, above the limit of 60, so the red ground does not count as black. A page without black
    // gives -1 for both rows.
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width() / 2; ++x)
            if (qGray(page.pixel(x, y)) < 60) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
    return {first, last};
}

class Printing : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(scratch.isValid()); }

    QTemporaryDir scratch;
    tovana::test::ScopedXdgHome home;
};

// The margins are given in points, in the order left, top, right, bottom.
QPageLayout layout(QPageSize::PageSizeId size, QPageLayout::Orientation orientation, const QMarginsF& margins)
{
    return QPageLayout(QPageSize(size), orientation, margins, QPageLayout::Point);
}

} // namespace

// The to-do list's and the calendar's margins: 16 points left and right,
// 8 top and bottom. What is painted in the printable rectangle lands there
// on paper, and text given in points has that size.
TEST_F(Printing, PaintsInsideThePrintableRectangleOfThePageInPoints)
{
    PrintService& print = PrintService::system();
    const QPageLayout before = print.pageLayout();
    const struct {
        const char* what;
        QPageLayout layout;
        QSize paper; // in points
    } cases[] = {
        {"A4 upright", layout(QPageSize::A4, QPageLayout::Portrait, {16, 8, 16, 8}), {595, 842}},
        {"Letter across", layout(QPageSize::Letter, QPageLayout::Landscape, {16, 8, 16, 8}), {792, 612}},
        {"A4 with wide margins", layout(QPageSize::A4, QPageLayout::Portrait, {72, 144, 36, 18}), {595, 842}},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        print.setPageLayout(c.layout);
        // A folder for each case keeps the rendered pages of one from being taken for those of
        // another.
        const QString folder = scratch.path() + u"/%1"_s.arg(++index);
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString pdf = folder + u"/out.pdf"_s;
        QRectF given;
        const tovana::Status printed = print.printToPdf(pdf, u"Tovana To Do"_s, [&](QPainter& painter, const QRectF& printable) {
            given = printable;
            paintPrintable(painter, printable);
        });
        ASSERT_TRUE(printed.ok()) << printed.error().toStdString();
        const QMarginsF margins = c.layout.margins();
        // For A4 upright this is (16, 8) with a size of 563 x 826, from 595 - 32 and 842 - 16. The
        // wide margins give (72, 144) with 487 x 680; as all four differ there, swapped sides
        // would show.
        EXPECT_EQ(given, QRectF(QPointF(margins.left(), margins.top()), QSizeF(c.paper) - QSizeF(margins.left() + margins.right(), margins.top() + margins.bottom())));

        const QList<QImage> pages = pagesOf(pdf, folder);
        ASSERT_EQ(pages.size(), 1);
        const QImage& page = pages.first();
        // A4 is not a whole number of points (about 595.28 x 841.89), so the rendered page may be
        // a pixel off.
        EXPECT_NEAR(page.width(), c.paper.width(), 1);
        EXPECT_NEAR(page.height(), c.paper.height(), 1);
        const int left = int(margins.left());
        const int top = int(margins.top());
        // Measured from the rendered page and not from the nominal paper, so that rounding does
        // not shift the right and bottom edges. With A4 upright the right edge is at 595 - 16 =
        // 579: pixel 576 must be red and 580 white.
        const int right = page.width() - int(margins.right());
        const int bottom = page.height() - int(margins.bottom());
        // Just inside each edge of the printable rectangle: red; just outside: paper.
        EXPECT_TRUE(isRed(page.pixel(left + 2, page.height() / 2)));
        EXPECT_TRUE(isWhite(page.pixel(left - 2, page.height() / 2)));
        EXPECT_TRUE(isRed(page.pixel(right - 3, page.height() / 2)));
        EXPECT_TRUE(isWhite(page.pixel(right + 1, page.height() / 2)));
        EXPECT_TRUE(isRed(page.pixel(page.width() / 2, top + 2)));
        EXPECT_TRUE(isWhite(page.pixel(page.width() / 2, top - 2)));
        EXPECT_TRUE(isRed(page.pixel(page.width() / 2, bottom - 3)));
        EXPECT_TRUE(isWhite(page.pixel(page.width() / 2, bottom + 1)));
        // A 36 point capital stands about 26 points high (DejaVu's cap height).
        const auto [first, last] = blackRows(page);
        EXPECT_GE(first, top + 4);
        EXPECT_NEAR(last - first + 1, 26, 3);
    }
    print.setPageLayout(before);
}

TEST_F(Printing, APdfThatCannotBeWrittenIsAFailure)
{
    // The parent folders do not exist and the painting does nothing, so the only thing that can go
    // wrong is opening the file. That has to come back as a status with a text to show.
    const tovana::Status printed = PrintService::system().printToPdf(
        scratch.path() + u"/no/such/folder/out.pdf"_s, u"x"_s, [](QPainter&, const QRectF&) {});
    EXPECT_FALSE(printed.ok());
    EXPECT_FALSE(printed.error().isEmpty());
}

// The dialogs are sheets of the window that asks, answer once through the
// callback after the call has returned, never while their context is gone,
// and one is up at a time.
TEST_F(Printing, DialogsAreSheetsThatAnswerThroughTheirCallback)
{
    PrintService& print = PrintService::system();
    QWidget window;
    window.resize(300, 200);
    window.show();
    // The dialog may appear only after the call has returned, so this spins the event loop for up
    // to five seconds. It returns null if none turned up, which the callers assert on.
    const auto openDialog = [] {
        QDialog* found = nullptr;
        (void)QTest::qWaitFor([&] { return (found = shownDialog()) != nullptr; }, 5000);
        return found;
    };

    std::optional<Outcome> setup;
    // Separate from the window, so that the lifetime of the callback's context is tested apart
    // from that of the sheet's parent.
    QObject context;
    print.runPageSetup(&window, &context, [&](Outcome outcome) { setup = outcome; });
    EXPECT_FALSE(setup.has_value()) << "answered from inside the call";
    QDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->parentWidget(), &window);
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);

    std::optional<Outcome> second;
    // Asked while the page setup is still open. The refusal also comes through the callback, and
    // the first dialog stays up to be rejected below.
    print.print(&window, u"Second"_s, [](QPainter&, const QRectF&) {}, &context, [&](Outcome outcome) { second = outcome; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.has_value(); }, 5000));
    EXPECT_EQ(*second, Outcome::NotShown) << "one dialog at a time";

    dialog->reject();
    ASSERT_TRUE(QTest::qWaitFor([&] { return setup.has_value(); }, 5000));
    EXPECT_EQ(*setup, Outcome::Cancelled);

    // A context that goes closes its dialog unanswered.
    bool answered = false;
    {
        // Destroyed at the end of this block with its dialog still open, while the parent window
        // lives on.
        QObject shortLived;
        print.runPageSetup(&window, &shortLived, [&](Outcome) { answered = true; });
        ASSERT_NE(openDialog(), nullptr);
    }
    // Lets events that are still pending run, so that a late answer would be seen before the flag
    // is checked.
    QTest::qWait(50);
    EXPECT_FALSE(answered);
    EXPECT_EQ(shownDialog(), nullptr);
}

// What a page setup chooses holds for every later print of the process.
TEST_F(Printing, APageSetupChangesTheSettingEveryPrintUses)
{
    PrintService& print = PrintService::system();
    const QPageLayout before = print.pageLayout();
    // Sets known margins to start from; the 16 and the 8 are compared with what the dialog shows
    // and what it keeps.
    print.setPageLayout(layout(QPageSize::A4, QPageLayout::Portrait, {16, 8, 16, 8}));
    QWidget window;
    window.show();
    std::optional<Outcome> setup;
    print.runPageSetup(&window, &window, [&](Outcome outcome) { setup = outcome; });
    QDialog* dialog = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (dialog = shownDialog()) != nullptr; }, 5000));
    // The controls are found by object name, so the test depends on those names as well as on the
    // widget types.
    auto* landscape = dialog->findChild<QRadioButton*>(u"landscape"_s);
    auto* left = dialog->findChild<QDoubleSpinBox*>(u"left"_s);
    ASSERT_NE(landscape, nullptr) << "no orientation in the page setup";
    ASSERT_NE(left, nullptr) << "no margins in the page setup";
    // The field shows millimetres or inches, so its value is converted to points first. 16 points
    // are 5.64 mm, which converts back to 15.99; the tolerance covers that rounding in the
    // display.
    EXPECT_NEAR(left->value() * (left->suffix() == u" mm"_s ? 72 / 25.4 : 72), 16, 0.2) << "shows the margins set";
    landscape->click();
    // 25.4 mm and 1 inch are both 72 points, so the check below holds for either unit.
    left->setValue(left->suffix() == u" mm"_s ? 25.4 : 1.0);
    dialog->accept();
    ASSERT_TRUE(QTest::qWaitFor([&] { return setup.has_value(); }, 5000));
    EXPECT_EQ(*setup, Outcome::Accepted);
    EXPECT_EQ(print.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_NEAR(print.pageLayout().margins(QPageLayout::Point).left(), 72, 0.01);
    // Compared exactly on purpose: 8 points read back from a field showing 2.82 mm would be 7.99,
    // so an untouched margin must not be taken from the rounded display.
    EXPECT_EQ(print.pageLayout().margins(QPageLayout::Point).top(), 8) << "a margin left alone is kept as it was";

    const QString pdf = scratch.path() + u"/across.pdf"_s;
    // No layout is passed here. A page wider than it is high shows that the print took up what the
    // dialog stored.
    ASSERT_TRUE(print.printToPdf(pdf, u"x"_s, paintPrintable).ok());
    const QList<QImage> pages = pagesOf(pdf, scratch.path());
    ASSERT_EQ(pages.size(), 1);
    EXPECT_GT(pages.first().width(), pages.first().height());
    print.setPageLayout(before);
}

// On a machine without printers the print dialog offers a PDF file, and
// what is printed lands in it.
TEST_F(Printing, ThePrintDialogPrintsToAPdfFile)
{
    PrintService& print = PrintService::system();
    QWidget window;
    window.show();
    std::optional<Outcome> done;
    QObject context;
    print.print(&window, u"Tovana Calendar"_s, paintPrintable, &context, [&](Outcome outcome) { done = outcome; });
    QDialog* dialog = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (dialog = shownDialog()) != nullptr; }, 5000));
    auto* fileName = dialog->findChild<QLineEdit*>(u"filename"_s);
    ASSERT_NE(fileName, nullptr) << "no print-to-file field in the dialog";
    const QString pdf = scratch.path() + u"/calendar.pdf"_s;
    // Typing the path into the field is what directs the output to the scratch folder before the
    // dialog is accepted.
    fileName->setText(pdf);
    dialog->accept();
    // Allows more time than the other waits because the page is painted and the file written
    // before the answer comes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return done.has_value(); }, 10000));
    EXPECT_EQ(*done, Outcome::Accepted);
    const QList<QImage> pages = pagesOf(pdf, scratch.path());
    ASSERT_EQ(pages.size(), 1);
    // The middle of the page lies inside the printable rectangle, so red there shows that the
    // paint callback ran and its output reached the file.
    EXPECT_TRUE(isRed(pages.first().pixel(pages.first().width() / 2, pages.first().height() / 2)));
}

TEST(RecordingPrintService, KeepsRequestsUntilAnsweredAndPaintsAcceptedPages)
{
    tovana::RecordingPrintService print;
    print.setPageLayout(layout(QPageSize::A4, QPageLayout::Portrait, {16, 8, 16, 8}));
    QWidget window;
    QList<Outcome> answers;
    // Neither request names a context. Both stay open side by side, unlike with the system
    // service, which answers a second one with NotShown.
    print.runPageSetup(&window, nullptr, [&](Outcome outcome) { answers.append(outcome); });
    print.print(&window, u"To Do"_s, paintPrintable, nullptr, [&](Outcome outcome) { answers.append(outcome); });
    ASSERT_EQ(print.open().size(), 2);
    EXPECT_FALSE(print.open().at(0).print);
    EXPECT_EQ(print.open().at(1).window, &window);

    // Each call answers one open request, so two are needed. Only the print request paints when
    // accepted, which is why two answers leave a single page.
    print.answer(Outcome::Accepted);
    print.answer(Outcome::Accepted);
    EXPECT_EQ(answers, (QList<Outcome>{Outcome::Accepted, Outcome::Accepted}));
    ASSERT_EQ(print.pages.size(), 1);
    const QImage& page = print.pages.first();
    EXPECT_EQ(page.size(), QSize(595, 842));
    // The left margin is 16 points at one pixel per point: 18 lies just inside the printable
    // rectangle and 14 on bare paper.
    EXPECT_TRUE(isRed(page.pixel(18, 400)));
    EXPECT_TRUE(isWhite(page.pixel(14, 400)));
    EXPECT_EQ(print.documentNames, QStringList{u"To Do"_s});
}
