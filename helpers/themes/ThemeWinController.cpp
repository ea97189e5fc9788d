/*
 * Connects the theme window's controls to loading and saving themes. The constructor builds the
 * window and the saver and wires the signals; awakeFromNib() then fills the controls and belongs
 * before the window is shown. Picking a theme points the wells at its files, and SaveAs() reads
 * the wells back into a ThemeSaver::Job, so the window itself holds the state between the two. The
 * saver works on after SaveAs() returns and reports through a callback, which updates the preview
 * well and emits saveFinished().
 */
#include "ThemeWinController.h"

#include "ThemeWindow.h"
#include "ThemesLog.h"

#include "CalendarTheme.h"
#include "CalendarThemeFolders.h"
#include "ImageFileWell.h"
#include "kelPaths.h"

#include "calendar/CalendarFormat.h"
#include "dialogs/AlertPanel.h"
#include "time/Clock.h"

#include <QBuffer>
#include <QButtonGroup>
#include <QComboBox>
#include <QImageWriter>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// The picture as a JPEG file's bytes, at the writer's default quality.
QByteArray jpegOf(const QImage& picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    // RGB32 drops the alpha channel, which JPEG cannot hold. The buffer writes straight into
    // bytes; on failure an empty array is returned in place of whatever was written so far.
    if (!writer.write(picture.convertToFormat(QImage::Format_RGB32))) {
        tovana::logLine(lcThemes(), u"the preview cannot be made: %1"_s.arg(writer.errorString()));
        return {};
    }
    return bytes;
}

// An empty or non-local URL gives an empty string, which the job takes for a month without a
// picture.
QString pathOf(const QUrl& url)
{
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

} // namespace

// The window is declared before the saver in the class, so it exists when the saver is handed it.
// It has no parent, since a widget cannot be the child of a plain QObject, and the destructor
// deletes it.
ThemeWinController::ThemeWinController(const TovanaThemesServices& services, QObject* parent)
    : QObject(parent), m_services(services), m_window(new ThemeWindow),
      m_saver(new ThemeSaver(services.alerts, m_window, this))
{
    // Closing must only hide the window: m_window is a plain pointer that the destructor still
    // deletes.
    m_window->setAttribute(Qt::WA_DeleteOnClose, false);
    // activated comes from the user's choice, not from code, so filling the list loads no theme.
    connect(&m_window->themesList(), &QComboBox::activated, this, &ThemeWinController::NewThemes);
    connect(&m_window->saveButton(), &QPushButton::clicked, this, &ThemeWinController::SaveAs);
    connect(&m_window->showFolderButton(), &QPushButton::clicked, this, &ThemeWinController::TestTheme);
    connect(m_window, &ThemeWindow::closed, this, &ThemeWinController::windowWillClose);
}

ThemeWinController::~ThemeWinController()
{
    // The saver's alerts are sheets of the window: it goes first.
    delete m_saver;
    delete m_window;
}

void ThemeWinController::awakeFromNib()
{
    const QLocale locale = QLocale::system();
    for (int month = 1; month <= 12; ++month) {
        ImageFileWell& well = m_window->monthWell(month);
        well.setToolTip(locale.standaloneMonthName(month, QLocale::LongFormat));
        // So an empty well says which month it takes.
        well.setPlaceholderText(well.toolTip());
    }

    if (QAbstractButton* copy = m_window->linked().button(1))
        copy->setChecked(true);

    QComboBox& themes = m_window->themesList();
    themes.clear();
    // This entry carries no folder, which is how NewThemes() knows to ignore it.
    themes.addItem(u"Choose a theme…"_s);
    for (const CalendarThemeFolders::Theme& theme : CalendarThemeFolders::all()) {
        const QString title = theme.isComplete() ? theme.name : theme.name + u" incomplete"_s;
        themes.addItem(title, theme.folder);
    }

    tovana::logLine(lcThemes(), u"started %1"_s.arg(tovana::CalendarFormat::describeInstant(
                                    m_services.clock.now(), m_services.clock.systemTimeZone(),
                                    u"%a %d %b %Y %I:%M:%S%p", QLocale::system())));
}

void ThemeWinController::NewThemes(int index)
{
    QComboBox& themes = m_window->themesList();
    const QString folder = themes.itemData(index).toString();
    if (folder.isEmpty())
        return;
    m_window->themeName().setText(themes.itemText(index));
    for (int month = 1; month <= 12; ++month)
        m_window->monthWell(month).setURL(QUrl::fromLocalFile(CalendarTheme::monthPath(folder, month)));
    m_window->previewWell().setURL(QUrl::fromLocalFile(CalendarTheme::previewPath(folder)));
}

void ThemeWinController::SaveAs()
{
    // The saver takes one job at a time; returning here also spares the snapshot. Neither this
    // path nor a refused name emits saveFinished().
    if (m_saver->isSaving())
        return;
    const QString name = m_window->themeName().text();
    if (const tovana::Status allowed = ThemeSaver::checkName(name); !allowed) {
        tovana::logLine(lcThemes(), u"theme not saved: %1"_s.arg(allowed.error()));
        m_services.alerts.showSheet({ThemeSaver::title(),
                                     u"A theme's name is the name of its folder: please give one that is not "
                                     u"empty, holds no \"/\" and is not \"..\"."_s,
                                     u"OK"_s, {}, {}},
                                    m_window, this, [](tovana::AlertPanel::Answer) {});
        return;
    }
    ThemeSaver::Job job;
    job.name = name;
    for (int month = 1; month <= 12; ++month)
        job.pictures.at(month - 1) = pathOf(m_window->monthWell(month).url());
    // Id 0 links; id 1 copies, and so does -1, which means that no button is checked.
    job.placing = m_window->linked().checkedId() == 0 ? ThemeSaver::Placing::Link : ThemeSaver::Placing::Copy;
    // Taken now: the alerts of the save are sheets, so the wells cannot
    // change before the preview is written.
    job.preview = jpegOf(ThemeWindow::snapshot(m_window->monthsView()));
    // name is captured by value because the callback runs from the event loop, after SaveAs() has
    // returned.
    m_saver->save(job, [this, name](const ThemeSaver::Result& result) {
        if (!result.failure.isEmpty()) {
            const QString folder = CalendarThemeFolders::userFolderFor(name).valueOr(name);
            m_services.alerts.showSheet(
                {u"Error writing file"_s, u"Unable to write: %1\n%2"_s.arg(folder, result.failure), u"OK"_s, {}, {}},
                m_window, this, [](tovana::AlertPanel::Answer) {});
        } else if (result.previewWritten) {
            ImageFileWell& preview = m_window->previewWell();
            preview.setURL(QUrl::fromLocalFile(result.previewPath));
            // Saving again under the same name gives the same path, so a repaint is asked for
            // explicitly.
            preview.update();
        }
        // Sent for a failed or stopped save too, so receivers must look at the result.
        emit saveFinished(result);
    });
}

void ThemeWinController::TestTheme()
{
    kelPaths::kelShowUserTovanaThemeFolder(m_services.desktop);
}

void ThemeWinController::windowWillClose()
{
    // main() connects this to quit() through the event queue, so the close event is finished
    // first.
    emit terminateRequested();
}

bool ThemeWinController::applicationOpenFile(const QString& filename)
{
    tovana::logLine(lcThemes(), u"NSApp %1, filename=%2"_s.arg(QCoreApplication::applicationName(), filename));
    return true;
}

int ThemeWinController::HasAllThemePicts(const QString& folder)
{
    return CalendarTheme::HasAllThemePicts(folder);
}
