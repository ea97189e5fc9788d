#pragma once

#include "clipboard/Clipboard.h"

#include <QStringList>

namespace tovana {

// A clipboard for tests: every text put on it, in order.
class RecordingClipboard final : public Clipboard {
public:
    void setText(const QString& text) override { texts.append(text); }

    QStringList texts;
};

} // namespace tovana
