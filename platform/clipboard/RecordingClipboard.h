#pragma once

#include "clipboard/Clipboard.h"

#include <QStringList>

namespace tovana {

// A clipboard for tests: every text put on it, in order. It holds what was
// put on it last (or what the test puts in `held`, as another program
// would), and the selection the test sets.
class RecordingClipboard final : public Clipboard {
public:
    void setText(const QString& text) override
    {
        texts.append(text);
        held = text;
    }
    QString text() const override { return held; }
    QString selectionText() const override { return selection; }

    QStringList texts;
    QString held;
    QString selection;
};

} // namespace tovana
