#pragma once

#include "SessionController.h"

#include <memory>

class UploadProgressWindowController;

// The controller that stops an upload at its first failure and shows its
// progress in a window (see SessionController). It keeps the latest request
// of each kind (listing, attributes, quota, delete): an answer to one that a
// newer request of its kind replaced changes nothing but the status line.
// One upload runs at a time; another asked for meanwhile is refused.
class AsyncSessionController final : public SessionController {
    Q_OBJECT

public:
    AsyncSessionController(tovana::OnlineStorage& session, QObject* parent);
    ~AsyncSessionController() override;

    void requestPath(const QString& path) override;
    void requestAttributesForPath(const QString& path) override;
    void deletePath(const QString& path) override;
    void copyFiles(const QStringList& paths, const QString& folder, Copied done) override;
    void refreshQuota() override;

    bool isUploading() const { return m_uploading; }
    // The progress window of the upload running now, else null.
    UploadProgressWindowController* progressWindow() const { return m_progress.get(); }

private:
    enum Kind { Listing, Attributes, Quota, Delete, KindCount };
    // Makes a request of that kind the latest one; its answer is current
    // while isCurrent() says so.
    quint64 replace(Kind kind) { return m_latest[kind] = ++m_serial; }
    bool isCurrent(Kind kind, quint64 request) const { return m_latest[kind] == request; }
    void clearStatusLine();

    void copyNext(QStringList paths, const QString& folder, Copied done);
    void finishUpload(bool succeeded, Copied done);

    quint64 m_serial = 0;
    quint64 m_latest[KindCount] = {};
    bool m_uploading = false; // a flag, not a lock: a second upload is refused, never waited for
    double m_currentUploadTotal = 0;
    double m_uploadBytes = 0;
    std::unique_ptr<UploadProgressWindowController> m_progress;
};
