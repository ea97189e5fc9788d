/*
 * Shows runs of alarm text in a read-only view and turns button clicks into signals, without
 * acting on them itself. Each run is split into lines and written at the end of the document with
 * its own font and colours; replacing the text is clearing followed by the same appending. The
 * document holds the only copy of the text here, and the snooze period travels as item data of the
 * combo box.
 */
#include "WarnmeWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Header and message fonts have fixed sizes and start from the application's and the system's
// font; a plain run takes the font of the view, which the caller passes in.
QFont fontFor(WarnmeEngine::Font font, const QFont& viewFont)
{
    switch (font) {
    case WarnmeEngine::Font::Header: {
        QFont bold = QApplication::font();
        bold.setPointSize(14);
        bold.setBold(true);
        return bold;
    }
    case WarnmeEngine::Font::Message: {
        QFont standard = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        standard.setPointSize(12);
        return standard;
    }
    case WarnmeEngine::Font::Plain:
        break;
    }
    return viewFont;
}

} // namespace

WarnmeWindow::WarnmeWindow(const WarnmeSnooze::Lookup& texts, const QList<WarnmeSnooze::Choice>& choices,
                           QWidget* parent)
    : QWidget(parent), m_message(new QTextEdit(this)), m_oPopUp(new QComboBox(this)),
      m_snooze(new QPushButton(texts(u"Snooze"_s), this)),
      m_customize(new QPushButton(texts(u"Customize..."_s), this)),
      m_clear(new QPushButton(texts(u"Clear"_s), this)), m_help(new QPushButton(texts(u"Help"_s), this))
{
    setObjectName(u"WarnmeWindow"_s);
    // Texts come from other programs: they are inserted as text, never
    // pasted or guessed as markup.
    m_message->setReadOnly(true);
    m_message->setAcceptRichText(false);
    // Text is only added by the program, so an undo history would grow with each alarm to no use.
    m_message->setUndoRedoEnabled(false);
    m_message->setObjectName(u"Message"_s);

    for (const WarnmeSnooze::Choice& choice : choices)
        m_oPopUp->addItem(choice.title, choice.seconds);
    // The index is held inside the list: six choices select index 1, a single one selects 0, and
    // an empty list gives -1, which is no selection.
    m_oPopUp->setCurrentIndex(qMin(WarnmeSnooze::defaultChoice, int(choices.size()) - 1));
    m_oPopUp->setObjectName(u"oPopUp"_s);
    m_snooze->setDefault(true);
    m_help->setShortcut(QKeySequence::HelpContents);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_help);
    buttons->addWidget(m_clear);
    buttons->addStretch(1);
    buttons->addWidget(m_customize);
    buttons->addSpacing(12);
    buttons->addWidget(m_oPopUp);
    buttons->addWidget(m_snooze);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_message, 1);
    layout->addLayout(buttons);

    // The period is read at the click, from the seconds stored with the item, so the localised
    // title never has to be parsed.
    connect(m_snooze, &QPushButton::clicked, this, [this] { emit snoozeChosen(m_oPopUp->currentData().toInt()); });
    connect(m_customize, &QPushButton::clicked, this, &WarnmeWindow::customizeChosen);
    connect(m_clear, &QPushButton::clicked, this, &WarnmeWindow::clearChosen);
    connect(m_help, &QPushButton::clicked, this, &WarnmeWindow::helpChosen);

    resize(520, 340);
}

void WarnmeWindow::appendRuns(const QList<WarnmeEngine::Run>& runs)
{
    // A cursor of its own writes at the end of the document, so the user's selection in the view
    // is not used as the place of insertion.
    QTextCursor cursor(m_message->document());
    cursor.movePosition(QTextCursor::End);
    const QFont viewFont = m_message->font();
    for (const WarnmeEngine::Run& run : runs) {
        QTextCharFormat format;
        format.setFont(fontFor(run.font, viewFont));
        // An invalid colour means none was given, and the view's own stays in force.
        if (run.foreground.isValid())
            format.setForeground(run.foreground);
        if (run.background.isValid())
            format.setBackground(run.background);
        // A header's line is a band of its background across the view; the
        // lines after it start plain again.
        const bool band = run.font == WarnmeEngine::Font::Header && run.background.isValid();
        // A break opens a new block only between pieces: "a\n\nb" gives "a", "" and "b", hence a
        // blank line. A closing "\n" leaves an empty last piece, so the next run starts on a fresh
        // line.
        const QStringList lines = run.text.split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // The default block format is passed on purpose: a new block would otherwise inherit
            // the band of the header above it.
            if (i > 0)
                cursor.insertBlock(QTextBlockFormat(), format);
            if (lines[i].isEmpty())
                continue;
            if (band) {
                QTextBlockFormat block = cursor.blockFormat();
                block.setBackground(run.background);
                cursor.setBlockFormat(block);
            }
            // insertText() takes the text as it is: no markup is looked for.
            cursor.insertText(lines[i], format);
        }
    }
    // Scrolls to the end so that the newest alarm is in view.
    m_message->verticalScrollBar()->setValue(m_message->verticalScrollBar()->maximum());
}

void WarnmeWindow::setRuns(const QList<WarnmeEngine::Run>& runs)
{
    m_message->clear();
    appendRuns(runs);
}

void WarnmeWindow::setAlarmTitle(const QString& title)
{
    // A "[*]" in a title would otherwise be taken for the unsaved-changes mark.
    QString shown = title;
    // Qt shows a doubled placeholder as one literal "[*]", so the user sees the title as it was
    // sent.
    shown.replace(u"[*]"_s, u"[*][*]"_s);
    setWindowTitle(shown);
}

void WarnmeWindow::presentToFront()
{
    show();
    // Only a minimised window is restored this way; calling showNormal() on each alarm would also
    // undo a maximised one.
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

QString WarnmeWindow::messageText() const
{
    return m_message->toPlainText();
}

void WarnmeWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    // Accepting the event hides the window; what else closing means is left to the receiver of the
    // signal.
    emit closing();
}
