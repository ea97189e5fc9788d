#pragma once

#include <QObject>
#include <QPointer>

class QProgressBar;
class QWidget;

// The upload progress window: one bar from 0 to the upload's bytes, shown
// beside the sync window while an upload runs. The controller owns its
// window; the window goes with it.
class UploadProgressWindowController final : public QObject {
    Q_OBJECT

public:
    // parent: the window it stands beside (may be null).
    explicit UploadProgressWindowController(QWidget* parent);
    ~UploadProgressWindowController() override;

    void setContentLength(double bytes);
    void updateProgress(double bytes);
    void showWindow();
    void close();

    // The bar's value as a fraction of the content length, 0 to 1.
    double fraction() const;
    QWidget* window() const;

private:
    QPointer<QWidget> m_window;
    QProgressBar* m_bar;
    double m_length = 0;
    double m_value = 0;
};
