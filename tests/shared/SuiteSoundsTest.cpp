/*
 * Checks which path a sound setting yields when the user has stored a value and when nothing is
 * stored. Everything runs in a temporary home, with TOVANA_SOUNDS_DIR naming a folder that does
 * not exist at first. One lookup is made before the folder is filled, then a table of cases runs
 * against two empty files.
 */
#include "SuiteSounds.h"

#include "Environment.h"
#include "TestSupport.h"

#include "settings/SettingsDomain.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(SuiteSounds, StandInForSoundsTheUserHasNotChosen)
{
    tovana::test::ScopedXdgHome home;
    tovana::test::ScopedEnvironment environment;
    const QString folder = home.root() + u"/sounds"_s;
    environment.set("TOVANA_SOUNDS_DIR", folder.toUtf8());
    tovana::SettingsDomain& domain = tovana::SettingsDomain::named(u"com.norvane.SuiteSoundsTest"_s);

    EXPECT_EQ(soundPathSetting(domain, u"CustomChimeSoundPath"_s), std::nullopt) << "no file of the suite's yet";
    QDir().mkpath(folder);
    for (const char* name : {"Hour Stroke.ogg", "Alarm.ogg"}) {
        QFile file(folder + u'/' + QString::fromLatin1(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const struct {
        const char* name;
        QString key;
        // An empty optional means nothing is stored, while an optional holding an empty QString is
        // a stored choice of silence. The two must give different results.
        std::optional<QVariant> stored;
        std::optional<QString> expected;
    } cases[] = {
        {"nothing chosen: the suite's hour stroke", u"CustomChimeSoundPath"_s, std::nullopt,
         folder + u"/Hour Stroke.ogg"_s},
        {"nothing chosen: the suite's alarm", u"CustomSoundPath"_s, std::nullopt, folder + u"/Alarm.ogg"_s},
        {"the user's choice", u"CustomSoundPath"_s, QVariant(u"/home/u/Gong.wav"_s), u"/home/u/Gong.wav"_s},
        {"no sound is a choice too", u"CustomChimeSoundPath"_s, QVariant(QString()), QString()},
        {"a sound the suite does not have", u"ChimeHalfSoundPath"_s, std::nullopt, std::nullopt},
        {"not a sound setting", u"TimerTitle"_s, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one domain and reuse keys, so a value left by one case would hide the
        // fallback in another.
        domain.remove(c.key);
        if (c.stored)
            domain.setValue(c.key, *c.stored);
        EXPECT_EQ(soundPathSetting(domain, c.key), c.expected);
    }
}

} // namespace
