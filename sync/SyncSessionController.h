#pragma once

#include "SessionController.h"

// The controller that tries every path of an upload: each failure gets its
// own error sheet, and the upload goes on (see SessionController). Every
// answer it receives is handled, in the order the storage gives them.
class SyncSessionController final : public SessionController {
    Q_OBJECT

public:
    SyncSessionController(tovana::OnlineStorage& session, QObject* parent);

    void requestPath(const QString& path) override;
    void requestAttributesForPath(const QString& path) override;
    void deletePath(const QString& path) override;
    void copyFiles(const QStringList& paths, const QString& folder, Copied done) override;
    void refreshQuota() override;

private:
    void copyNext(QStringList paths, const QString& folder, bool failed, Copied done);
};
