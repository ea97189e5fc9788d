#include "FilePanel.h"

#include <QApplication>
#include <QFileDialog>
#include <QPointer>

#include <memory>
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
            panel->setNameFilter(patterns.join(u' '));
            if (mode == QFileDialog::AcceptSave)
                panel->setDefaultSuffix(request.fileTypes.constFirst());
        }
        if (!window)
            panel->setWindowFlag(Qt::WindowStaysOnTopHint);

        // Shared by the ways the panel can end, so exactly one of them answers.
        struct Pending {
            Done done;
            QPointer<QObject> context;
            bool hadContext = false;
            void answer(const Choice& choice)
            {
                auto once = std::exchange(done, nullptr);
                if (once && (!hadContext || context))
                    once(choice);
            }
        };
        auto pending = std::make_shared<Pending>(Pending{std::move(done), context, context != nullptr});
        QObject::connect(panel, &QFileDialog::finished, panel, [panel, pending](int result) {
            const QStringList chosen = panel->selectedFiles();
            if (result == QDialog::Accepted && !chosen.isEmpty())
                pending->answer({true, false, chosen.constFirst()});
            else
                pending->answer({});
        });
        // A sheet goes with its window; whoever waits still hears back.
        QObject::connect(panel, &QObject::destroyed, QCoreApplication::instance(), [pending] { pending->answer({}); });
        if (context) {
            QPointer<QFileDialog> guarded(panel);
            QObject::connect(context, &QObject::destroyed, panel, [guarded, pending] {
                // Nobody is left to take the choice.
                pending->done = nullptr;
                if (guarded)
                    guarded->close();
            });
        }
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
