#pragma once

#include "ThemeSaver.h"
#include "TovanaThemesServices.h"

#include <QObject>
#include <QString>

class ThemeWindow;

// The theme creation application's one window and what it does: the wells
// take dropped pictures, the pop-up loads an existing theme into them, and
// Save writes the theme (ThemeSaver) with a snapshot of the wells as its
// preview. Closing the window ends the application (terminateRequested()).
// Nothing is kept in any settings domain. Main thread only.
class ThemeWinController : public QObject {
    Q_OBJECT

public:
    explicit ThemeWinController(const TovanaThemesServices& services, QObject* parent = nullptr);
    ~ThemeWinController() override;

    ThemeWindow& window() const { return *m_window; }

    // Sets up the wells (each one's tool tip is its month's name), chooses
    // copying, fills the pop-up with the themes of both theme folders (a
    // theme without all twelve pictures titled "<name> incomplete") and logs
    // the start.
    void awakeFromNib();

    // The pop-up's item at index: the name field takes its title, and each
    // well the theme's picture of its month, whether or not it is there.
    void NewThemes(int index);
    // Saves the theme named in the name field (an alert refuses a name that
    // cannot be a folder of its own); the preview well then shows the new
    // preview. saveFinished() tells when it is done.
    void SaveAs();
    // Opens the user's "Themes" folder in the file manager, made when missing.
    void TestTheme();
    void windowWillClose();
    // A file handed to the application: taken and left alone.
    bool applicationOpenFile(const QString& filename);

    // How many month pictures the folder holds.
    static int HasAllThemePicts(const QString& folder);

signals:
    void terminateRequested();
    void saveFinished(const ThemeSaver::Result& result);

private:
    const TovanaThemesServices& m_services;
    ThemeWindow* m_window; // owned
    ThemeSaver* m_saver;   // child
};
