#pragma once

#include <QDateTime>
#include <QFrame>
#include <QImage>
#include <QUrl>

// A well that shows the picture of a file address and takes file names
// dropped onto it (the background panes use it for their pictures).
//
// A drop takes the first dropped file name as the well's address and then,
// when the well holds an address, sends activated(). Drops of anything but
// local file names are refused. The picture is shown by reference: it is
// read (as a regular file, bounded) when the well draws, so a missing or
// unreadable file shows nothing. Main thread only.
class ImageFileWell : public QFrame {
    Q_OBJECT

public:
    explicit ImageFileWell(QWidget* parent = nullptr);

    // An address equal to the one held is ignored; an empty one clears the well.
    void setURL(const QUrl& url);
    // The address held; empty when there is none.
    QUrl url() const { return m_url; }

    // A text shown, greyed and centred, while the well shows no picture
    // (empty: none).
    void setPlaceholderText(const QString& text);

    // What a drop of urls does (see the class comment); answers whether the
    // drop was taken.
    bool performDragOperation(const QList<QUrl>& urls);

signals:
    // A drop has given the well an address.
    void activated();

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    const QImage* picture();

    QUrl m_url;
    QString m_placeholder;
    // The picture last read, with the file's state when it was read.
    QImage m_picture;
    QString m_picturePath;
    QDateTime m_pictureModified;
    qint64 m_pictureSize = -1;
};
