#pragma once

#include "clipboard/Clipboard.h"

#include <QStringList>

namespace tovana {

// A clipboard for tests: every text put on it, in order, and what it holds
// now (a test sets held to none for a clipboard with only a picture).
class RecordingClipboard final : public Clipboard {
public:
    void setText(const QString& text) override
    {
        texts.append(text);
        held = text;
    }
    std::optional<QString> text() const override { return held; }

    QStringList texts;
    std::optional<QString> held;
};

} // namespace tovana
