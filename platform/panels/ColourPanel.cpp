/*
 * Ties one colour dialog, made on first use, to at most one active well. Activating a well loads
 * its colour into the dialog, and later changes there go through pick() to that well. m_showing is
 * set while this class changes the dialog's colour itself, so that the change signal does not come
 * back as a pick.
 */
#include "panels/ColourPanel.h"

#include "panels/ColourWell.h"

#include <QColorDialog>
#include <QEvent>

namespace tovana {

ColourPanel::ColourPanel(QObject* parent) : QObject(parent) {}

ColourPanel::~ColourPanel()
{
    if (m_active)
        m_active->showActive(false);
    // Made without a parent, so Qt's object tree does not delete it.
    delete m_dialog.data();
}

QColorDialog& ColourPanel::dialog()
{
    if (!m_dialog) {
        // The widget dialog on every desktop: a native one is modal and has
        // no opacity control.
        m_dialog = new QColorDialog;
        m_dialog->setObjectName(QStringLiteral("ColourPanel"));
        m_dialog->setOptions(QColorDialog::ShowAlphaChannel | QColorDialog::NoButtons
                             | QColorDialog::DontUseNativeDialog);
        m_dialog->setWindowModality(Qt::NonModal);
        m_dialog->setWindowTitle(tr("Colors"));
        connect(m_dialog, &QColorDialog::currentColorChanged, this, [this](const QColor& colour) {
            if (!m_showing)
                pick(colour);
        });
        // Closing the panel lets go of the well.
        connect(m_dialog, &QDialog::finished, this, [this] {
            if (m_active)
                deactivate(*m_active);
        });
    }
    return *m_dialog;
}

void ColourPanel::activate(ColourWell& well)
{
    if (m_active && m_active != &well)
        m_active->showActive(false);
    m_active = &well;
    well.showActive(true);
    QColorDialog& panel = dialog();
    m_showing = true;
    panel.setCurrentColor(well.colour());
    m_showing = false;
    panel.show();
    panel.raise();
    panel.activateWindow();
}

void ColourPanel::deactivate(ColourWell& well)
{
    if (m_active != &well)
        return;
    // Cleared first, so that anything showActive() sets off already finds no active well.
    m_active.clear();
    well.showActive(false);
}

void ColourPanel::forget(const ColourWell& well)
{
    // Unlike deactivate(), makes no call on the well.
    if (m_active == &well)
        m_active.clear();
}

void ColourPanel::pick(const QColor& colour)
{
    // A pick from the dialog already matches and skips this; another colour is shown first,
    // flagged so that the well does not take it twice.
    if (m_dialog && m_dialog->currentColor() != colour) {
        m_showing = true;
        m_dialog->setCurrentColor(colour);
        m_showing = false;
    }
    if (m_active)
        m_active->takePick(colour);
}

ColourWell* ColourPanel::activeWell() const { return m_active; }

// Invalid until the dialog exists; asking does not make it.
QColor ColourPanel::colour() const { return m_dialog ? m_dialog->currentColor() : QColor(); }

QWidget* ColourPanel::window() const { return m_dialog; }

void ColourPanel::orderOut()
{
    // hide() does not emit finished(), so the well is let go here.
    if (m_active)
        deactivate(*m_active);
    if (m_dialog)
        m_dialog->hide();
}

} // namespace tovana

#include "moc_ColourPanel.cpp"
