/*
 * Builds a panel in code, fills it from the bundle and scrolls its credits while it is shown. The
 * constructor creates the widgets first, because the steps after it write into them, measure the
 * panel and connect to its signals. Showing starts a repeating timer, each tick moves the credits
 * on by one, and hiding destroys the timer. The timer pointer is the one record of whether the
 * credits are scrolling. Keys, clicks and loss of focus all end in hidePanel.
 */
#include "AboutPanelController.h"

#include "AppLog.h"

#include "storage/StoredFile.h"
#include "time/Clock.h"
#include "time/Timer.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QTextBrowser>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Limit handed to the read of the credits: 1024 * 1024 = 1048576 bytes.
constexpr qint64 maxCreditsBytes = 1024 * 1024;
// One unit per tick gives 1000 / 60, about 16.7 units a second, so a line needs some 10 seconds to
// cross the view's minimum height of 170.
constexpr auto scrollInterval = 60ms;
// Empty lines after the credits, so their last lines scroll out of view.
constexpr int trailingLines = 50;

} // namespace

AboutPanelController::AboutPanelController(const tovana::Bundle& bundle, tovana::Clock& clock, QObject* parent)
    : QObject(parent), m_bundle(bundle), m_clock(clock)
{
    createPanelToDisplay();
    displayVersionInfo();
    loadTextToScroll();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // The texts are in place by now, so the panel can be fitted to them. This has to come
        // before the frame is measured, or the centre would be worked out for the old size.
        panelToDisplay->adjustSize();
        QRect frame = panelToDisplay->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        panelToDisplay->move(frame.topLeft());
    }
    watchForNotificationsWhichShouldHidePanel();
}

AboutPanelController::~AboutPanelController()
{
    // The timer goes first, since a tick reaches into the text view, which is a child of the
    // panel. The panel was given no parent, so it is deleted here; if it is already gone the
    // QPointer is null and the delete does nothing.
    stopScrollingAnimation();
    delete panelToDisplay.data();
}

void AboutPanelController::createPanelToDisplay()
{
    panelToDisplay = new NSFancyPanel;
    panelToDisplay->setObjectName(u"AboutPanel"_s);
    panelToDisplay->setDelegate(this);
    panelToDisplay->setAutoFillBackground(true);

    auto* icon = new QLabel(panelToDisplay);
    const QPixmap picture(m_bundle.pathForResource(u"Tovana"_s, u"png"_s));
    // A missing picture leaves the label empty. The proportions are kept, so a 128 by 64 picture
    // becomes 64 by 32.
    if (!picture.isNull())
        icon->setPixmap(picture.scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    icon->setAlignment(Qt::AlignCenter);

    // What the lines say when the bundle does not.
    shortInfoField = new QLabel(u"Tovana - the International Clock & Calendar"_s, panelToDisplay);
    versionField = new QLabel(u"Version"_s, panelToDisplay);
    copyrightField = new QLabel(panelToDisplay);
    for (QLabel* line : {shortInfoField, versionField, copyrightField}) {
        line->setAlignment(Qt::AlignCenter);
        // Without this a label guesses the format, and markup in a bundle value would be rendered
        // instead of shown as written.
        line->setTextFormat(Qt::PlainText);
        line->setWordWrap(true);
    }
    shortInfoField->setObjectName(u"shortInfoField"_s);
    versionField->setObjectName(u"versionField"_s);
    copyrightField->setObjectName(u"copyrightField"_s);
    QFont title = shortInfoField->font();
    title.setBold(true);
    title.setPointSizeF(title.pointSizeF() * 1.15);
    shortInfoField->setFont(title);
    QFont small = copyrightField->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    copyrightField->setFont(small);

    textView = new QTextBrowser(panelToDisplay);
    textView->setObjectName(u"textView"_s);
    // A click on a link must not load another document in place of the credits.
    textView->setOpenLinks(false);
    textView->setFrameShape(QFrame::StyledPanel);
    textView->setFocusPolicy(Qt::NoFocus);
    textView->setMinimumSize(380, 170);

    auto* layout = new QVBoxLayout(panelToDisplay);
    layout->setContentsMargins(18, 18, 18, 14);
    layout->addWidget(icon);
    layout->addWidget(shortInfoField);
    layout->addWidget(versionField);
    layout->addWidget(textView, 1);
    layout->addWidget(copyrightField);
    // This size lasts only when there is no primary screen; otherwise the constructor's adjustSize
    // replaces it.
    panelToDisplay->resize(440, 400);
}

void AboutPanelController::displayVersionInfo()
{
    // A key that is present but empty still replaces its text: an empty version string leaves just
    // "Version ".
    const QVariantMap info = m_bundle.infoDictionary();
    if (info.contains(u"CFBundleName"_s))
        shortInfoField->setText(info.value(u"CFBundleName"_s).toString() + u" - the International Clock & Calendar"_s);
    if (info.contains(u"NSHumanReadableCopyright"_s))
        copyrightField->setText(info.value(u"NSHumanReadableCopyright"_s).toString());
    if (info.contains(u"CFBundleShortVersionString"_s))
        versionField->setText(u"Version "_s + info.value(u"CFBundleShortVersionString"_s).toString());
}

void AboutPanelController::loadTextToScroll()
{
    const QString path = m_bundle.pathForResource(u"README"_s, u"html"_s);
    QString credits;
    if (!path.isEmpty()) {
        // A missing file is passed over silently, any other failure is logged. In both cases the
        // credits stay empty and the panel works without them.
        const tovana::StoredFile::Read file = tovana::StoredFile::read(path, maxCreditsBytes);
        if (file.state == tovana::StoredFile::State::Good)
            credits = QString::fromUtf8(file.bytes);
        else if (file.state != tovana::StoredFile::State::Missing)
            qCWarning(lcApp).noquote() << "The credits are not shown:" << file.reason;
    }
    QString trailing;
    for (int line = 0; line < trailingLines; ++line)
        trailing += u"<br>"_s;
    textView->setHtml(credits + trailing);
}

void AboutPanelController::watchForNotificationsWhichShouldHidePanel()
{
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state != Qt::ApplicationActive)
                hidePanel();
        });
    }
    connect(panelToDisplay, &NSFancyPanel::resignedMain, this, &AboutPanelController::hidePanel);
}

void AboutPanelController::setShowsScroller(bool shows)
{
    // Switching the bar off only hides it. Its value still moves the text, so the scrolling goes
    // on.
    textView->setVerticalScrollBarPolicy(shows ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void AboutPanelController::showPanel()
{
    // Calling this on a visible panel sends the credits back to the top and keeps the running
    // timer.
    setScrollAmount(0.0);
    startScrollingAnimation();
    panelToDisplay->show();
    panelToDisplay->raise();
    panelToDisplay->activateWindow();
}

void AboutPanelController::hidePanel()
{
    // May run more than once for one closing, for instance on a key and then on the loss of focus;
    // resetting an empty timer pointer does nothing.
    stopScrollingAnimation();
    if (panelToDisplay)
        panelToDisplay->hide();
}

bool AboutPanelController::handlesKeyDown(QKeyEvent*, QWidget*)
{
    hidePanel();
    return true;
}

bool AboutPanelController::handlesMouseDown(QMouseEvent*, QWidget*)
{
    hidePanel();
    return true;
}

void AboutPanelController::setScrollAmount(double amount)
{
    // Only the credits are redrawn: scrolling repaints the view's own area.
    textView->verticalScrollBar()->setValue(qRound(amount));
}

void AboutPanelController::scrollOneUnit()
{
    // At the end the view cannot scroll further and stays; the timer goes on
    // until the panel hides.
    setScrollAmount(textView->verticalScrollBar()->value() + 1.0);
}

void AboutPanelController::startScrollingAnimation()
{
    // A second timer is never added, so repeated calls do not speed up the scrolling.
    if (m_scrollingTimer)
        return;
    m_scrollingTimer = std::make_unique<tovana::Timer>(m_clock, scrollInterval, tovana::Timer::Repeat::Repeating);
    connect(m_scrollingTimer.get(), &tovana::Timer::fired, this, &AboutPanelController::scrollOneUnit);
}

void AboutPanelController::stopScrollingAnimation() { m_scrollingTimer.reset(); }
