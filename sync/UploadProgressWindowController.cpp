/*
 * Shows how far an upload has come as a bar in a small tool window. The length and the bytes sent
 * are kept as doubles and may arrive in either order, since each setter redraws the bar from both
 * through fraction(). The window is placed anew against its parent at each showing, and closing
 * only hides it, so the counts live on until they are set again.
 */
#include "UploadProgressWindowController.h"

#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {
// The bar counts in thousandths: byte counts do not fit its int range.
constexpr int barSteps = 1000;
} // namespace

UploadProgressWindowController::UploadProgressWindowController(QWidget* parent)
    : m_window(new QWidget(parent, Qt::Tool | Qt::WindowTitleHint)), m_bar(new QProgressBar(m_window))
{
    m_window->setWindowTitle(u"Uploading"_s);
    m_window->setObjectName(u"UploadProgress"_s);
    auto* layout = new QVBoxLayout(m_window);
    auto* label = new QLabel(u"Uploading the settings files…"_s, m_window);
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label);
    m_bar->setRange(0, barSteps);
    m_bar->setValue(0);
    m_bar->setMinimumWidth(320);
    layout->addWidget(m_bar);
}

UploadProgressWindowController::~UploadProgressWindowController()
{
    // A parent destroyed earlier has already deleted the window; the QPointer is then null and
    // this does nothing.
    delete m_window;
}

void UploadProgressWindowController::setContentLength(double bytes)
{
    m_length = bytes;
    updateProgress(m_value);
}

void UploadProgressWindowController::updateProgress(double bytes)
{
    m_value = bytes;
    // 3,000,000,000 of 4,000,000,000 bytes is 0.75, so the bar stands at 750.
    m_bar->setValue(static_cast<int>(fraction() * barSteps));
}

double UploadProgressWindowController::fraction() const
{
    // Until a length is known the bar stays at 0, and nothing is divided by zero.
    if (m_length <= 0)
        return 0;
    return std::clamp(m_value / m_length, 0.0, 1.0);
}

void UploadProgressWindowController::showWindow()
{
    if (!m_window)
        return;
    if (QWidget* beside = m_window->parentWidget()) {
        // Beside the sync window where the screen has room, else over its log.
        const QRect frame = beside->frameGeometry();
        // Gives the window its laid-out size before the first show, as both placements below use
        // its width or height.
        m_window->adjustSize();
        const QScreen* screen = beside->screen();
        const QRect room = screen ? screen->availableGeometry() : QRect();
        if (room.isValid() && frame.right() + 12 + m_window->width() <= room.right())
            m_window->move(frame.right() + 12, frame.top());
        else
            m_window->move(frame.center().x() - m_window->width() / 2, frame.bottom() - m_window->height() - 80);
    }
    m_window->show();
}

void UploadProgressWindowController::close()
{
    if (m_window)
        m_window->hide();
}

QWidget* UploadProgressWindowController::window() const
{
    return m_window;
}
