/*
 * Puts up Qt file dialogs and reports the outcome as a Choice. open() and save() differ only in
 * the accept mode they pass to a shared show(), which sets up the dialog, connects the answer and
 * then displays it. The answer follows once the dialog finishes or is destroyed.
 */
#include "FilePanel.h"

#include "dialogs/DialogAnswer.h"

#include <QApplication>
#include <QFileDialog>

#include <utility>

using namespace Qt::StringLiterals;

namespace tovana {

namespace {

class WidgetFilePanel final : public FilePanel {
public:
    void open(const Request& request, QWidget* window, QObject* context, Done done) override
    {
        show(request, QFileDialog::AcceptOpen, window, context, std::move(done));
    }
    void save(const Request& request, QWidget* window, QObject* context, Done done) override
    {
        show(request, QFileDialog::AcceptSave, window, context, std::move(done));
    }

private:
    static void show(const Request& request, QFileDialog::AcceptMode mode, QWidget* window, QObject* context,
                     Done done)
    {
        // File dialogs are widgets and need a QApplication. Without one, done runs before this
        // call returns, so callers must be ready for an answer that early.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
            done({false, true, {}});
            return;
        }
        auto* panel = new QFileDialog(window, request.title, request.folder);
        panel->setAttribute(Qt::WA_DeleteOnClose);
        panel->setAcceptMode(mode);
        panel->setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        if (!request.prompt.isEmpty())
            panel->setLabelText(QFileDialog::Accept, request.prompt);
        if (!request.fileName.isEmpty())
            panel->selectFile(request.fileName);
        if (!request.fileTypes.isEmpty()) {
            QStringList patterns;
            for (const QString& type : request.fileTypes)
                patterns << u"*."_s + type;
            // The types "ics" and "vcf" become the single filter "*.ics *.vcf", so files of both
            // kinds are listed together.
            panel->setNameFilter(patterns.join(u' '));
            if (mode == QFileDialog::AcceptSave)
                panel->setDefaultSuffix(request.fileTypes.constFirst());
        }
        if (!window)
            panel->setWindowFlag(Qt::WindowStaysOnTopHint);

        // A sheet that goes with its window still answers whoever waits.
        answerWhenFinished<Choice>(panel, context, std::move(done), [panel](int result) {
            // Runs from the dialog's finished signal, while panel still exists; if it is destroyed
            // unanswered, the empty Choice given below is used instead and panel is not touched.
            const QStringList chosen = panel->selectedFiles();
            if (result == QDialog::Accepted && !chosen.isEmpty())
                return Choice{true, false, chosen.constFirst()};
            return Choice{};
        }, Choice{});
        // Must come before show(): Qt does not apply a changed modality to a window already
        // visible.
        panel->setWindowModality(window ? Qt::WindowModal : Qt::NonModal);
        panel->show();
        panel->raise();
        panel->activateWindow();
    }
};

} // namespace

FilePanel& FilePanel::system()
{
    static WidgetFilePanel panel;
    return panel;
}

} // namespace tovana
