#pragma once

#include <QString>

#include <functional>
#include <optional>

class QComboBox;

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

} // namespace SoundPopUps
