#include "HotKeyCenter.h"

namespace tovana {

namespace {

// Until the desktop's key grabs are wired in, every registration is refused
// with its reason, so callers take their refused-grab path.
class UnavailableHotKeyCenter final : public HotKeyCenter {
public:
    Status registerHotKey(const QString&, KeyCombination, QObject*, Action) override
    {
        return Status::failure(QStringLiteral("global hot keys are not available on this desktop"));
    }
    void unregisterHotKey(const QString&) override {}
};

} // namespace

HotKeyCenter& HotKeyCenter::system()
{
    static UnavailableHotKeyCenter center;
    return center;
}

} // namespace tovana
