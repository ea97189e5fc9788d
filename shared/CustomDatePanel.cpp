/*
 * Runs a sheet in which the user types a date format and sees a sample of it. The dialog is built
 * on first need by dialog(), which the accessors, setSetting() and beginSheet() call before
 * touching its fields. Each change of the text goes through textDidChange(), which rewrites the
 * sample from the panel's clock. beginSheet() stores a callback, and all ways of closing meet in
 * end(), which hides the dialog and calls back with 1 for OK or 0 for Cancel.
 */
#include "CustomDatePanel.h"

#include "CalendarSample.h"
#include "SharedLog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// What the conversion codes write, for the user typing a format.
const char* const codesHelp = QT_TRANSLATE_NOOP(
    "CustomDatePanel",
    "%a %A weekday, %b %B month name, %d %1d day, %m %1m month, %y %Y year, "
    "%H %1H hour (0-23), %I %1I hour (1-12), %M minute, %S second, %p AM/PM, "
    "%Z zone, %z offset from GMT, %j day of the year, %% a percent sign");

} // namespace

CustomDatePanel::CustomDatePanel(const tovana::Clock& clock, QObject* parent) : QObject(parent), m_clock(clock) {}

// The dialog is created without a parent, so the panel deletes it itself.
CustomDatePanel::~CustomDatePanel() { delete m_window.data(); }

QDialog& CustomDatePanel::dialog()
{
    if (m_window)
        return *m_window;
    m_window = new QDialog;
    m_window->setObjectName(u"CustomDatePanel"_s);
    m_window->setWindowTitle(tr("Custom Format"));
    mTextField = new QLineEdit(m_window);
    mTextField->setObjectName(u"mTextField"_s);
    mTextDateSample = new QLabel(m_window);
    mTextDateSample->setObjectName(u"mTextDateSample"_s);
    mTextDateSample->setTextFormat(Qt::PlainText);
    mTextDateSample->setTextInteractionFlags(Qt::TextSelectableByMouse);
    mTextDateSample->setMinimumWidth(260);
    auto* help = new QLabel(tr(codesHelp), m_window);
    help->setWordWrap(true);
    help->setTextFormat(Qt::PlainText);
    QFont small = help->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    help->setFont(small);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, m_window);
    // The buttons go to the panel's own slots, not to the dialog's accept() and reject(), so
    // hiding the sheet and reporting the result are left to end().
    connect(buttons, &QDialogButtonBox::accepted, this, &CustomDatePanel::ok);
    connect(buttons, &QDialogButtonBox::rejected, this, &CustomDatePanel::cancel);
    // Escape and the window's close button end the sheet as Cancel does.
    connect(m_window, &QDialog::rejected, this, [this] { end(0); });

    auto* form = new QFormLayout;
    form->addRow(tr("Format:"), mTextField);
    form->addRow(tr("Sample:"), mTextDateSample);
    auto* layout = new QVBoxLayout(m_window);
    layout->addLayout(form);
    layout->addWidget(help);
    layout->addWidget(buttons);

    connect(mTextField, &QLineEdit::textChanged, this, &CustomDatePanel::textDidChange);
    m_window->resize(420, m_window->sizeHint().height());
    return *m_window;
}

QWidget* CustomDatePanel::window() { return &dialog(); }

QLineEdit* CustomDatePanel::textField()
{
    dialog();
    return mTextField;
}

QLabel* CustomDatePanel::sampleField()
{
    dialog();
    return mTextDateSample;
}

void CustomDatePanel::setSetting(const QString& format)
{
    dialog();
    const bool same = mTextField->text() == format;
    mTextField->setText(format);
    // An unchanged text sends no change, yet the time has moved on.
    if (same)
        textDidChange();
}

// Does not build the dialog: before first use the answer is an empty string.
QString CustomDatePanel::getSetting() const { return mTextField ? mTextField->text() : QString(); }

void CustomDatePanel::textDidChange()
{
    tovana::debugLine(lcShared(), u"changed date format"_s);
    if (mTextField && mTextDateSample)
        mTextDateSample->setText(calendarSample(m_clock, mTextField->text()));
}

void CustomDatePanel::beginSheet(QWidget* parentWindow, QObject* context, DidEnd didEnd)
{
    QDialog& sheet = dialog();
    m_context = context;
    // Lets end() tell a sheet begun without a context, whose callback runs regardless, from one
    // whose context is null by the time it ends, whose callback is dropped.
    m_hadContext = context != nullptr;
    m_didEnd = std::move(didEnd);
    // setParent() with flags replaces the window flags, so the present ones are passed along with
    // Qt::Sheet added. It is skipped when the sheet already belongs to that top-level window.
    if (parentWindow && sheet.parentWidget() != parentWindow->window())
        sheet.setParent(parentWindow->window(), sheet.windowFlags() | Qt::Sheet);
    sheet.setWindowModality(parentWindow ? Qt::WindowModal : Qt::ApplicationModal);
    textDidChange();
    // open() returns at once. The result comes later through didEnd, so code after this call must
    // not expect an answer yet.
    sheet.open();
    mTextField->setFocus();
}

void CustomDatePanel::ok() { end(1); }

void CustomDatePanel::cancel() { end(0); }

void CustomDatePanel::end(int returnCode)
{
    if (!m_window)
        return;
    // Gone before the pane hears of it.
    m_window->hide();
    // The callback is taken out before it is called. A second end() for the same sheet then finds
    // nothing to call, and a callback that begins a new sheet does not have its new didEnd wiped
    // afterwards.
    DidEnd didEnd = std::exchange(m_didEnd, {});
    if (didEnd && (!m_hadContext || m_context))
        didEnd(returnCode);
}
