/*
 * Tests sound playing and speech against recording services on a virtual clock, and against real
 * child programs. SoundFiles gives each test a temporary folder, a clock and a recording service;
 * PlayingSound adds one loaded sound and collects its outcomes, while RealPlayer swaps in a
 * service that runs gst-play-1.0. With the recording service a playing lasts until the test ends
 * it through finish(), finishAll() or stop(), so those tests need no waiting. Tests that start a
 * program wait in the event loop for finished() instead. The remaining tests cover the choice of
 * beep file, the cutting of spoken text to a byte limit, and a missing speech engine.
 */
#include "Environment.h"
#include "LogCapture.h"
#include "TestSupport.h"

#include "sound/RecordingSoundService.h"
#include "sound/RecordingSpeechService.h"
#include "sound/Sound.h"
#include "sound/SoundService.h"
#include "sound/SpeechService.h"
#include "time/VirtualClock.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

using namespace tovana;

namespace {

// A mono 16-bit PCM WAV file of `frames` samples of silence at 8 kHz.
QByteArray tinyWav(quint32 frames = 800)
{
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    // Two bytes per mono 16-bit sample: the default 800 frames give 1600 bytes, a tenth of a
    // second at 8 kHz. The RIFF size below is then 1636, which is the whole 1644-byte file less
    // its first 8 bytes.
    const quint32 bytes = frames * 2;
    out.writeRawData("RIFF", 4);
    out << quint32(36 + bytes);
    out.writeRawData("WAVE", 4);
    out.writeRawData("fmt ", 4);
    // In order: format chunk length, PCM, one channel, sample rate, bytes per second (8000 * 2),
    // bytes per frame, bits per sample. The casts matter, because the stream writes each field at
    // the width of its type.
    out << quint32(16) << quint16(1) << quint16(1) << quint32(8000) << quint32(16000) << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << bytes;
    // The samples go straight into the array behind the stream's back. The stream's own position
    // stays at 44, so a later write through it would overwrite samples instead of following them.
    data.append(QByteArray(qsizetype(bytes), '\0'));
    return data;
}

// Runs the event loop until the sound finished, at most a generous bound so
// a stuck player fails the test instead of hanging it.
bool waitForFinished(QSignalSpy& spy)
{
    // The count is checked first because wait() only answers to a signal that arrives during the
    // wait; one already recorded would otherwise cost the full 20 seconds and then count as a
    // failure.
    return spy.count() > 0 || spy.wait(20000);
}

} // namespace

// A folder of sound files for one test.
class SoundFiles : public ::testing::Test {
protected:
    QString write(const QString& name, const QByteArray& content)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        // EXPECT rather than ASSERT, since ASSERT returns without a value and cannot be used in a
        // function that returns one. The file is closed when it leaves scope, so the content is on
        // disk before the caller uses the path.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
        file.write(content);
        return path;
    }

    QTemporaryDir dir;
    // Must stay declared before the service, which is constructed from it.
    VirtualClock clock{QDateTime(QDate(2024, 3, 1), QTime(7, 0), QTimeZone::utc())};
    RecordingSoundService service{clock};
};

TEST_F(SoundFiles, OnlyExistingReadableFilesThatLookLikeSoundsMakeASound)
{
    const QByteArray mpegFrame("\xFF\xFB\x90\x64", 4);
    // Contents holding NUL bytes are given with their length, as the array would otherwise end at
    // the first NUL. The AIFF literals are split after \x20 because the A that follows would be
    // read as a further hex digit.
    const struct {
        const char* name;
        QByteArray content; // empty with isFolder: a folder of that name
        bool isFolder;
        bool makesSound;
    } cases[] = {
        {"tiny.wav", tinyWav(), false, true},
        {"bell.aiff", QByteArray("FORM\0\0\0\x20" "AIFF", 12), false, true},
        {"bell.aifc", QByteArray("FORM\0\0\0\x20" "AIFC", 12), false, true},
        {"bell.oga", QByteArray("OggS\0\x02", 6), false, true},
        {"tagged.mp3", QByteArray("ID3\x04\0\0", 6), false, true},
        {"frame.mp3", mpegFrame, false, true},
        {"bell.flac", QByteArray("fLaC\0\0\0\x22", 8), false, true},
        {"empty.wav", QByteArray(), false, false},
        {"garbage.wav", QByteArray("this is not a sound at all"), false, false},
        {"riff-but-avi.wav", QByteArray("RIFF\0\0\0\0AVI ", 12), false, false},
        {"cut-short.wav", QByteArray("RIFF\0\0"), false, false},
        {"folder.wav", QByteArray(), true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromUtf8(c.name);
        QString path;
        if (c.isFolder) {
            path = dir.filePath(name);
            ASSERT_TRUE(QDir().mkpath(path));
        } else {
            path = write(name, c.content);
        }
        test::LogCapture log;
        const std::unique_ptr<Sound> sound = Sound::fromFile(path, service);
        EXPECT_EQ(sound != nullptr, c.makesSound);
        // A refusal must also leave a log line naming the file, so that a silent null does not
        // pass.
        if (sound)
            EXPECT_EQ(sound->path(), path);
        else
            EXPECT_TRUE(log.containsPart(path));
    }

    test::LogCapture log;
    EXPECT_EQ(Sound::fromFile(dir.filePath(u"missing.wav"_s), service), nullptr);
    EXPECT_EQ(Sound::fromFile(QString(), service), nullptr);
    // Loading a sound, whether accepted or refused, must not start a playing.
    EXPECT_TRUE(service.plays().isEmpty());
}

TEST_F(SoundFiles, AnUnreadableFileMakesNoSound)
{
    // Root would read the file despite its permissions, and the refusal expected below would not
    // happen.
    if (geteuid() == 0)
        GTEST_SKIP() << "running as root, which can read a file whatever its permissions";
    const QString path = write(u"locked.wav"_s, tinyWav());
    QFile::setPermissions(path, QFile::WriteOwner);
    test::LogCapture log;
    EXPECT_EQ(Sound::fromFile(path, service), nullptr);
}

// A sound on the recording service, and the finished() signals it sent.
class PlayingSound : public SoundFiles {
protected:
    void SetUp() override
    {
        path = write(u"chime.wav"_s, tinyWav());
        sound = Sound::fromFile(path, service);
        ASSERT_TRUE(sound);
        // The connection lasts until the QObject part of the sound is destroyed, so a signal sent
        // from the sound's own destructor would still be recorded in ends.
        QObject::connect(sound.get(), &Sound::finished, sound.get(),
                         [this](Sound* from, bool success) {
                             EXPECT_EQ(from, sound.get());
                             ends.append(success);
                         });
    }

    QString path;
    std::unique_ptr<Sound> sound;
    QList<bool> ends;
};

TEST_F(PlayingSound, EachPlayEndsWithOneFinishedCarryingItsOutcome)
{
    EXPECT_TRUE(sound->play());
    EXPECT_TRUE(sound->isPlaying());
    EXPECT_TRUE(ends.isEmpty());
    ASSERT_EQ(service.plays().size(), 1);
    EXPECT_EQ(service.plays()[0].startedAt, clock.now());

    EXPECT_TRUE(service.finish(path, true));
    EXPECT_FALSE(sound->isPlaying());
    EXPECT_EQ(ends, QList<bool>{true});

    // Once it ended it plays again, and a failed playing says so.
    clock.advance(15min);
    EXPECT_TRUE(sound->play());
    ASSERT_EQ(service.plays().size(), 2);
    EXPECT_EQ(service.plays()[1].startedAt, clock.now());
    // finishAll() returns how many playings it ended: one here, and none when called again, which
    // must not add another outcome to ends.
    EXPECT_EQ(service.finishAll(false), 1);
    EXPECT_EQ(ends, (QList<bool>{true, false}));
    EXPECT_EQ(service.finishAll(true), 0);
    EXPECT_EQ(ends.size(), 2);
}

TEST_F(PlayingSound, AFinishedHandlerMayPlayTheSoundAgainForTheNextStroke)
{
    // Two replays after the first play make three strokes, started at 0, 2 and 4 seconds. The
    // third ending finds the counter at 0 and leaves the sound silent.
    int strokesLeft = 2;
    QObject::connect(sound.get(), &Sound::finished, sound.get(), [&](Sound* from, bool) {
        if (strokesLeft-- > 0) {
            // Succeeds only if the sound already counts as ended when finished() is sent, because
            // play() refuses while a playing is under way.
            EXPECT_TRUE(from->play());
        }
    });
    ASSERT_TRUE(sound->play());
    for (int stroke = 1; stroke <= 3; ++stroke) {
        SCOPED_TRACE(stroke);
        clock.advance(2s);
        // The handler starts a new playing during this call, yet the result must be 1: only the
        // playing that was running beforehand is ended, not the one just begun.
        EXPECT_EQ(service.finishAll(true), 1);
    }
    EXPECT_FALSE(sound->isPlaying());
    EXPECT_EQ(ends, (QList<bool>{true, true, true}));
    ASSERT_EQ(service.plays().size(), 3);
    EXPECT_EQ(service.plays()[2].startedAt.secsTo(clock.now()), 2);
}

TEST_F(PlayingSound, PlayWhilePlayingChangesNothing)
{
    ASSERT_TRUE(sound->play());
    // The refused call returns false, adds no entry to the service's list and sends no signal; the
    // first playing carries on to its normal end.
    EXPECT_FALSE(sound->play());
    EXPECT_EQ(service.plays().size(), 1);
    EXPECT_TRUE(ends.isEmpty());
    service.finishAll(true);
    EXPECT_EQ(ends, QList<bool>{true});
}

TEST_F(PlayingSound, StopEndsThePlayingWithFailureOnceAndTheServiceHearsOfIt)
{
    sound->stop(); // not playing: nothing happens
    EXPECT_TRUE(ends.isEmpty());

    ASSERT_TRUE(sound->play());
    sound->stop();
    EXPECT_FALSE(sound->isPlaying());
    EXPECT_EQ(ends, QList<bool>{false});
    ASSERT_EQ(service.plays().size(), 1);
    EXPECT_TRUE(service.plays()[0].stopped);
    EXPECT_FALSE(service.plays()[0].running);

    // The stopped playing cannot end a second time.
    EXPECT_EQ(service.finishAll(true), 0);
    EXPECT_FALSE(service.finish(path, true));
    EXPECT_EQ(ends, QList<bool>{false});
}

TEST_F(PlayingSound, ASoundDestroyedWhilePlayingStopsItWithoutASignal)
{
    ASSERT_TRUE(sound->play());
    sound.reset();
    ASSERT_EQ(service.plays().size(), 1);
    EXPECT_FALSE(service.plays()[0].running);
    EXPECT_EQ(service.finishAll(true), 0);
    EXPECT_TRUE(ends.isEmpty());
}

TEST_F(SoundFiles, TheRecordingServiceCanAcceptAGivenListOfFilesInstead)
{
    const QString real = write(u"real.wav"_s, tinyWav());
    // This path is never written to disk. With acceptOnly() the list alone decides, so the missing
    // file is accepted and the real one refused.
    const QString imagined = dir.filePath(u"imagined.aiff"_s);
    service.acceptOnly({imagined});
    test::LogCapture log;
    EXPECT_EQ(Sound::fromFile(real, service), nullptr);
    EXPECT_NE(Sound::fromFile(imagined, service), nullptr);
}

TEST(SoundService, TheBeepIsTheThemesBellElseItsWarningSound)
{
    test::ScopedXdgHome home;
    const QString theme = home.systemDataDir() + u"/sounds/freedesktop/stereo"_s;
    ASSERT_TRUE(QDir().mkpath(theme));
    EXPECT_EQ(SoundService::beepFile(), QString()); // the window system's bell then

    // Creates an empty file, which is enough here: beepFile() picks these by name without looking
    // for sound data in them.
    const auto touch = [](const QString& path) { QFile file(path); return file.open(QIODevice::WriteOnly); };
    ASSERT_TRUE(touch(theme + u"/dialog-warning.oga"_s));
    EXPECT_EQ(SoundService::beepFile(), theme + u"/dialog-warning.oga"_s);
    // The warning sound is still there, so this shows that the bell is preferred, and that the
    // earlier answer was not kept.
    ASSERT_TRUE(touch(theme + u"/bell.oga"_s));
    EXPECT_EQ(SoundService::beepFile(), theme + u"/bell.oga"_s);
}

TEST_F(SoundFiles, AMissingPlayerProgramEndsThePlayingWithFailureFromTheEventLoop)
{
    const auto player = SoundService::createPlayerService(u"tovana-no-such-player"_s, {});
    const std::unique_ptr<Sound> sound = Sound::fromFile(write(u"tiny.wav"_s, tinyWav()), *player);
    ASSERT_TRUE(sound);
    QSignalSpy finished(sound.get(), &Sound::finished);
    test::LogCapture log;
    EXPECT_TRUE(sound->play());
    EXPECT_EQ(finished.count(), 0); // never from inside play()
    ASSERT_TRUE(waitForFinished(finished));
    // Argument 0 of finished() is the sound, argument 1 whether it played to its end.
    EXPECT_FALSE(finished.at(0).at(1).toBool());
    EXPECT_TRUE(log.containsPart(u"tovana-no-such-player"_s));

    // Logged once, however often it is tried.
    ASSERT_TRUE(sound->play());
    // waitForFinished() would return at once here, since the spy still holds the first signal;
    // this has to wait for a new one.
    ASSERT_TRUE(finished.wait(20000));
    int mentions = 0;
    for (const QString& line : log.lines())
        mentions += line.contains(u"tovana-no-such-player"_s) ? 1 : 0;
    EXPECT_EQ(mentions, 1);
}

TEST_F(SoundFiles, ThePlayerGetsTheFileAsOneAbsolutePathNeverAnOption)
{
    // A stand-in player that writes down the arguments it was given.
    const QString seen = dir.filePath(u"arguments.txt"_s);
    // Prints each argument on a line of its own, so the test can see where one argument ends and
    // the next begins.
    const QString script = write(u"player.sh"_s, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + seen.toUtf8() + "'\n");
    ASSERT_TRUE(QFile::setPermissions(script, QFile::ReadOwner | QFile::ExeOwner));
    const auto player = SoundService::createPlayerService(script, {u"-q"_s});
    write(u"-v.wav"_s, tinyWav());
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const std::unique_ptr<Sound> sound = Sound::fromFile(u"-v.wav"_s, *player);
    // Restored before the assertion, so a failure cannot leave later tests in the temporary
    // folder. It also means the relative name no longer resolves when play() runs, so the path has
    // to be made absolute while the sound is loaded.
    QDir::setCurrent(previous);
    ASSERT_TRUE(sound);
    QSignalSpy finished(sound.get(), &Sound::finished);
    ASSERT_TRUE(sound->play());
    ASSERT_TRUE(waitForFinished(finished));
    QFile file(seen);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), u"-q\n"_s + dir.filePath(u"-v.wav"_s) + u"\n"_s);
}

// The real player against GStreamer's null sink, so no sound card is needed.
class RealPlayer : public SoundFiles {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(u"gst-play-1.0"_s).isEmpty())
            GTEST_SKIP() << "gst-play-1.0 is not installed (scripts/deps.sh installs it)";
        // The sink setting holds a space but is one list item and reaches the program as one
        // argument. With sync=false the sink does not wait for the clock, so playing takes less
        // than the sound's length.
        player = SoundService::createPlayerService(
            u"gst-play-1.0"_s, {u"--no-interactive"_s, u"-q"_s, u"--audiosink=fakesink sync=false"_s});
    }

    // Plays the file and gives the outcome finished() reported.
    std::optional<bool> playToTheEnd(const QString& path)
    {
        const std::unique_ptr<Sound> sound = Sound::fromFile(path, *player);
        // No value means that the file was refused, play() failed or no signal came in time.
        // Callers can thus tell these from false, a playing that started and then failed.
        if (!sound)
            return std::nullopt;
        QSignalSpy finished(sound.get(), &Sound::finished);
        if (!sound->play() || !waitForFinished(finished))
            return std::nullopt;
        EXPECT_EQ(finished.count(), 1);
        return finished.at(0).at(1).toBool();
    }

    std::unique_ptr<SoundService> player;
};

TEST_F(RealPlayer, ATinyWavPlaysToItsEnd)
{
    // A name the player must get as one argument.
    EXPECT_EQ(playToTheEnd(write(u"a tiny 'sound' & more.wav"_s, tinyWav())), std::optional<bool>(true));
}

TEST_F(RealPlayer, TheFileIsReadAtPlayTimeSoAFileRemovedSinceEndsWithFailure)
{
    const QString path = write(u"tiny.wav"_s, tinyWav());
    const std::unique_ptr<Sound> sound = Sound::fromFile(path, *player);
    ASSERT_TRUE(sound);
    // The sound already exists, so only the player can notice the loss: play() still returns true
    // and the failure arrives through finished().
    ASSERT_TRUE(QFile::remove(path));
    QSignalSpy finished(sound.get(), &Sound::finished);
    test::LogCapture log;
    ASSERT_TRUE(sound->play());
    ASSERT_TRUE(waitForFinished(finished));
    EXPECT_FALSE(finished.at(0).at(1).toBool());
    EXPECT_TRUE(log.containsPart(path));
}

TEST_F(RealPlayer, AFileThePlayerCannotDecodeEndsWithFailure)
{
    // The first twelve bytes are a valid RIFF/WAVE start, enough for Sound::fromFile() to accept
    // the file; the filler after them holds no usable chunks. The result is therefore false rather
    // than no value.
    QByteArray broken("RIFF\x24\0\0\0WAVE", 12);
    broken.append(QByteArray(64, '\x7f'));
    test::LogCapture log;
    EXPECT_EQ(playToTheEnd(write(u"broken.wav"_s, broken)), std::optional<bool>(false));
}

TEST(SpokenUtf8, CutsToTheByteLimitOnACharacterBoundary)
{
    const QString euro = u"\u20AC"_s;        // 3 bytes
    const QString clock = u"\U0001F552"_s;   // 4 bytes, a surrogate pair
    // Limits count UTF-8 bytes, not characters. 254 letters and a two-byte one make 256 bytes, so
    // the last character goes whole and 254 bytes remain; 100 euro signs make 300 bytes, of which
    // 85 signs fill 255 exactly.
    const struct {
        const char* name;
        QString text;
        qsizetype maxBytes;
        QString want;
    } cases[] = {
        {"short text stays whole", u"Noon"_s, 255, u"Noon"_s},
        {"exactly the limit", QString(255, u'a'), 255, QString(255, u'a')},
        {"one byte over", QString(256, u'a'), 255, QString(255, u'a')},
        {"two-byte letter that fits", QString(253, u'a') + u"\u00E9"_s, 255, QString(253, u'a') + u"\u00E9"_s},
        {"two-byte letter across the limit", QString(254, u'a') + u"\u00E9"_s, 255, QString(254, u'a')},
        {"three-byte sign across the limit", QString(253, u'a') + euro + u"b"_s, 255, QString(253, u'a')},
        {"four-byte character across the limit", QString(252, u'a') + clock, 255, QString(252, u'a')},
        {"four-byte character that fits", QString(251, u'a') + clock + u"b"_s, 255, QString(251, u'a') + clock},
        {"only multibyte", euro.repeated(100), 255, euro.repeated(85)},
        {"no room at all", u"x"_s, 0, QString()},
        {"empty", QString(), 255, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray cut = spokenUtf8(c.text, c.maxBytes);
        EXPECT_LE(cut.size(), c.maxBytes);
        // Decoding exposes a character cut in half, which would come back as a replacement
        // character and differ from the wanted text.
        EXPECT_EQ(QString::fromUtf8(cut), c.want);
    }
}

TEST(SpeechService, TheRecorderKeepsTheTextAsItWouldBeSpokenWithItsTime)
{
    VirtualClock clock(QDateTime(QDate(2024, 3, 1), QTime(12, 0), QTimeZone::utc()));
    RecordingSpeechService speech(clock);
    speech.speak(u"Noon"_s);
    clock.advance(1h);
    speech.speak(u"\u00E9"_s.repeated(200));
    ASSERT_EQ(speech.spoken().size(), 2);
    EXPECT_EQ(speech.spoken()[0].at, QDateTime(QDate(2024, 3, 1), QTime(12, 0), QTimeZone::utc()));
    EXPECT_EQ(speech.spoken()[1].at, clock.now());
    // 200 two-byte letters are 400 bytes. The recorder keeps 127 of them, 254 bytes, since one
    // more would make 256 and pass the 255-byte limit.
    EXPECT_EQ(speech.spoken()[1].text, u"\u00E9"_s.repeated(127));
}

TEST(SpeechService, AMissingEngineIsLoggedOnceAndNothingBreaks)
{
    const auto speech = SpeechService::createEngineService(u"tovana-no-such-speaker"_s);
    test::LogCapture log;
    speech->speak(u"1 oClock"_s);
    speech->speak(u"2 oClock"_s);
    int mentions = 0;
    for (const QString& line : log.lines())
        mentions += line.contains(u"tovana-no-such-speaker"_s) ? 1 : 0;
    // The test runs no event loop between speaking and counting, so the failure has to be logged
    // by the time speak() returns, and the second call must stay quiet.
    EXPECT_EQ(mentions, 1);
}
