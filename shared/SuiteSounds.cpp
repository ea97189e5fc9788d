/*
 * Resolves a sound setting to a file path: a stored key decides by itself, otherwise a fixed table
 * names the suite's own file, which must exist on disk.
 */
#include "SuiteSounds.h"

#include "paths/Paths.h"
#include "settings/SettingsDomain.h"

#include <QFileInfo>
#include <QHash>

using namespace Qt::StringLiterals;

QString suiteSoundFor(const QString& key)
{
    static const QHash<QString, QString> files{
        {u"CustomChimeSoundPath"_s, u"Hour Stroke.ogg"_s},
        {u"ChimeQuarterSoundPath"_s, u"Quarter Chime.ogg"_s},
        {u"ChimeHalfSoundPath"_s, u"Half Chime.ogg"_s},
        {u"Chime3QuarterSoundPath"_s, u"Three Quarter Chime.ogg"_s},
        {u"CustomSoundPath"_s, u"Alarm.ogg"_s},
    };
    const QString file = files.value(key);
    return file.isEmpty() ? QString() : tovana::Paths::suiteSounds() + u'/' + file;
}

std::optional<QString> soundPathSetting(const tovana::SettingsDomain& domain, const QString& key)
{
    // Presence is tested apart from the value, so a stored key never falls through to the suite's
    // own sound, whatever string returns for it.
    if (domain.contains(key))
        return domain.string(key);
    const QString own = suiteSoundFor(key);
    if (own.isEmpty() || !QFileInfo(own).isFile())
        return std::nullopt;
    return own;
}
