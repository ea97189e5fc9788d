#pragma once

#include "core/Result.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>

class QWidget;

namespace tovana {
class AlertPanel;
} // namespace tovana

// Saves a theme made of up to twelve month pictures as a theme folder in the
// user's theme folder (CalendarThemeFolders::makeUserFolderFor()), and its
// preview picture beside it:
//  1. the name must be one folder name (checkName());
//  2. each month's picture, in month order, is linked or copied to the
//     folder's "<m>.jpg"; a month without a picture, or whose file is gone,
//     or whose picture already is that file, is left as it is;
//  3. a picture already standing at the target is not replaced: that, like
//     any other failure of a link or copy, is logged and put to the user in
//     an alert ("Proceed" goes on with the next month, "Stop" ends the
//     saving of pictures, the ones placed so far staying);
//  4. the preview is written as "<name>4x3.jpg" beside the folder in any
//     case, in one step.
// No widgets: the alerts are sheets of the window handed in (or free-
// standing without one), answered through callbacks; nothing waits. Main
// thread only.
class ThemeSaver : public QObject {
    Q_OBJECT

public:
    enum class Placing { Link, Copy };

    struct Job {
        QString name;
        // Month m's picture file at [m - 1]; empty for an empty well.
        std::array<QString, 12> pictures;
        Placing placing = Placing::Copy;
        // The preview picture's file contents (a JPEG).
        QByteArray preview;
    };

    struct Result {
        QString folder;      // the theme's folder; empty when none could be made
        QString previewPath; // where the preview belongs
        int placed = 0;      // month pictures linked or copied
        bool stopped = false; // the user chose "Stop"
        bool previewWritten = false;
        QString failure;     // why nothing was saved at all (no folder); empty otherwise
    };
    using Done = std::function<void(const Result&)>;

    // The alert title of the application.
    static QString title();

    ThemeSaver(tovana::AlertPanel& alerts, QWidget* window, QObject* parent = nullptr);
    ~ThemeSaver() override;

    // Whether name can be saved as a theme: not empty, no "/", not "." or
    // ".." (and no NUL), so the theme is always a folder of its own in the
    // theme folder and never lands anywhere else.
    static tovana::Status checkName(const QString& name);

    // Saves job (see the class comment); done runs once with what came of
    // it, from the event loop, unless the saver goes first. A name that
    // checkName() refuses saves nothing. One save at a time: a save asked
    // for while one runs is refused.
    void save(const Job& job, Done done);

    bool isSaving() const { return m_saving; }

private:
    void placeFrom(int month);
    tovana::Status place(const QString& source, const QString& target) const;
    void finish();

    tovana::AlertPanel& m_alerts;
    QPointer<QWidget> m_window;
    Job m_job;
    Done m_done;
    Result m_result;
    bool m_saving = false;
};
