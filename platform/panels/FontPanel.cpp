#include "panels/FontPanel.h"

#include <QFontDialog>
#include <QFontInfo>

namespace tovana {

namespace {

// The font as it is drawn: a family that is not installed (a stored font
// from another machine) stands for the family and style the font matched,
// so that the panel's lists select those rather than defaults of their own.
QFont asDrawn(const QFont& font)
{
    const QFontInfo info(font);
    QFont drawn = font;
    drawn.setFamilies({info.family()});
    drawn.setStyleName(info.styleName());
    return drawn;
}

} // namespace

FontPanel::FontPanel(QObject* parent) : QObject(parent) {}

FontPanel::~FontPanel() { delete m_dialog.data(); }

QFontDialog& FontPanel::dialog()
{
    if (!m_dialog) {
        m_dialog = new QFontDialog;
        m_dialog->setObjectName(QStringLiteral("FontPanel"));
        // The widget dialog on every desktop: a native one is modal.
        m_dialog->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
        m_dialog->setWindowModality(Qt::NonModal);
        m_dialog->setWindowTitle(tr("Fonts"));
        m_setting = true;
        m_dialog->setCurrentFont(asDrawn(m_font));
        m_setting = false;
        connect(m_dialog, &QFontDialog::currentFontChanged, this, [this](const QFont& font) {
            if (!m_setting)
                choose(font);
        });
    }
    return *m_dialog;
}

void FontPanel::setPanelFont(const QFont& font)
{
    m_font = font;
    if (m_dialog) {
        m_setting = true;
        m_dialog->setCurrentFont(asDrawn(font));
        m_setting = false;
    }
}

QFont FontPanel::panelFont() const { return m_font; }

void FontPanel::orderFront(QObject* owner, Changed changed)
{
    m_owner = owner;
    m_changed = std::move(changed);
    QFontDialog& panel = dialog();
    panel.show();
    panel.raise();
    panel.activateWindow();
}

void FontPanel::choose(const QFont& font)
{
    setPanelFont(font);
    if (m_owner && m_changed)
        m_changed(font);
}

QWidget* FontPanel::window() const { return m_dialog; }

void FontPanel::orderOut()
{
    if (m_dialog)
        m_dialog->hide();
}

} // namespace tovana

#include "moc_FontPanel.cpp"
