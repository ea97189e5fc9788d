#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

namespace tovana {

// Speaks short texts (the hour) in the background, in the default voice.
// A small interface so that speaking code can be tested with
// RecordingSpeechService. Main thread only.
//
// The real service runs the offline engine espeak-ng, started with an
// argument list (never a shell) and given the text on its standard input, so
// no text is ever read as an option. At most maxSpokenBytes of the text's
// UTF-8 are spoken (see spokenUtf8()). A new speak() while one is still
// running replaces it: the earlier text is cut off, so two voices never talk
// over each other. A missing engine is logged once; nothing is spoken then.
class SpeechService {
public:
    virtual ~SpeechService() = default;

    virtual void speak(const QString& text) = 0;

    // The process's real service, made on first use. For main() and the
    // plug-in factories, which hand it on; nothing else asks for it.
    static SpeechService& system();

    // A real service running `program` (espeak-ng for system()), for tests.
    static std::unique_ptr<SpeechService> createEngineService(const QString& program);

    static constexpr qsizetype maxSpokenBytes = 255;
};

// The UTF-8 of text cut to at most maxBytes bytes, never inside a character:
// a character (a surrogate pair counts as one) that does not fit whole is left
// out with everything after it.
QByteArray spokenUtf8(const QString& text, qsizetype maxBytes = SpeechService::maxSpokenBytes);

} // namespace tovana
