#pragma once

#include "dialogs/FilePanel.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QComboBox;

namespace tovana {
class Sound;
class SoundService;
} // namespace tovana

// The sound pop-ups of the alarms and chimes panes: item 0 is no sound (it
// holds no path), item 1 the file the user picked ("Other…", which holds
// that path once there is one), then the suite's sound list
// (TovanaLoadSoundInPopUp), whose items hold their paths.
namespace SoundPopUps {

inline constexpr int noSoundItem = 0;
inline constexpr int customFileItem = 1;

// Fills popUp as above.
void fill(QComboBox* popUp, const std::function<QString(const QString&)>& localized);

// Shows a stored path: none or an empty one selects item 0, a path an item
// holds selects that item, any other path is put on item 1, which is then
// selected.
void select(QComboBox* popUp, const std::optional<QString>& path);
// Puts path on item 1 (its title then names the file).
void attachToCustomItem(QComboBox* popUp, const QString& path);

// The path the selected item holds; empty for none.
QString selectedPath(const QComboBox* popUp);

// The open panel for a sound file: the prompt, starting in the folder of the
// stored path, or the home folder without one.
tovana::FilePanel::Request soundFileRequest(const QString& storedPath, const QString& prompt);

// The preview of a chosen sound, one at a time: a new one stops the last.
// No path, or a file the service cannot play, gives the system beep. Main
// thread only; the service must outlive it.
class Preview {
public:
    explicit Preview(tovana::SoundService& sound);
    ~Preview();
    Preview(const Preview&) = delete;
    Preview& operator=(const Preview&) = delete;

    void play(const QString& path);
    void stop();

private:
    tovana::SoundService& m_sound;
    std::unique_ptr<tovana::Sound> myTestSound;
};

} // namespace SoundPopUps
