/*
 * Fills a combo box whose items carry sound paths as their data, maps stored paths to items and
 * back, and plays one sound at a time as a preview. fill must run first: it fixes the item
 * positions and stores the title that attachToCustomItem builds on.
 */
#include "SoundPopUps.h"

#include "LoadSounds.h"

#include "sound/Sound.h"
#include "sound/SoundService.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace SoundPopUps {

namespace {
const char* otherTitleProperty = "tovanaOtherTitle";
}

void fill(QComboBox* popUp, const std::function<QString(const QString&)>& localized)
{
    popUp->clear();
    popUp->addItem(localized(u"No Sound"_s), QString());
    const QString other = localized(u"Other…"_s);
    popUp->addItem(other, QString());
    // Kept apart because the item's text changes with each picked file; the next title starts from
    // this one, not from the last file's.
    popUp->setProperty(otherTitleProperty, other);
    popUp->insertSeparator(popUp->count());
    TovanaLoadSoundInPopUp(popUp);
}

void attachToCustomItem(QComboBox* popUp, const QString& path)
{
    const QString other = popUp->property(otherTitleProperty).toString();
    popUp->setItemData(customFileItem, path);
    // A file named Ping.aiff gives "Other… (Ping)"; an empty path restores the bare title.
    popUp->setItemText(customFileItem, path.isEmpty() ? other : u"%1 (%2)"_s.arg(other, QFileInfo(path).completeBaseName()));
    popUp->setItemData(customFileItem, path, Qt::ToolTipRole);
}

void select(QComboBox* popUp, const std::optional<QString>& path)
{
    if (!path || path->isEmpty()) {
        popUp->setCurrentIndex(noSoundItem);
        return;
    }
    // Starts after the picked file's item. The separator cannot match, as it holds no path and the
    // wanted one is not empty here.
    for (int i = customFileItem + 1; i < popUp->count(); ++i) {
        if (popUp->itemData(i).toString() == *path) {
            popUp->setCurrentIndex(i);
            return;
        }
    }
    attachToCustomItem(popUp, *path);
    popUp->setCurrentIndex(customFileItem);
}

QString selectedPath(const QComboBox* popUp)
{
    return popUp->currentIndex() < 0 ? QString() : popUp->itemData(popUp->currentIndex()).toString();
}

tovana::FilePanel::Request soundFileRequest(const QString& storedPath, const QString& prompt)
{
    tovana::FilePanel::Request request;
    request.prompt = prompt;
    request.folder = storedPath.isEmpty() ? QDir::homePath() : QFileInfo(storedPath).path();
    return request;
}

Preview::Preview(tovana::SoundService& sound) : m_sound(sound) {}

Preview::~Preview() { stop(); }

void Preview::stop()
{
    if (myTestSound)
        myTestSound->stop();
    myTestSound.reset();
}

void Preview::play(const QString& path)
{
    // Runs even when the new path is empty, so the last sound ends before the beep.
    stop();
    if (!path.isEmpty())
        myTestSound = tovana::Sound::fromFile(path, m_sound);
    if (!myTestSound || !myTestSound->play()) {
        myTestSound.reset();
        m_sound.systemBeep();
    }
}

} // namespace SoundPopUps
