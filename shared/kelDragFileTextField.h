#pragma once

#include <QLineEdit>
#include <QList>
#include <QPalette>
#include <QUrl>

#include <optional>

class QMimeData;

// A text field that takes a file or a web address dragged onto it: a drop of
// addresses (text/uri-list) makes the first one the field's text, a local
// file as its path ("a%20b" becomes "a b"), an http or https address as it
// is; drops whose first address is anything else (another scheme, a file on
// another host), drops without addresses and drags that started in the
// field itself are refused. While an accepted drag hovers, the field turns
// grey and cannot be edited. After a drop it tells its delegate, which
// listens to addressDropped() (the alarm options save their settings
// there).
class kelDragFileTextField : public QLineEdit {
    Q_OBJECT

public:
    explicit kelDragFileTextField(QWidget* parent = nullptr);

    // The text a drop of urls gives the field, or nothing when it is refused.
    static std::optional<QString> droppedText(const QList<QUrl>& urls);

    // What a drop of data does; answers whether it was taken.
    bool performDragOperation(const QMimeData* data);

signals:
    // A drop put its address into field.
    void addressDropped(kelDragFileTextField* field);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void showHover(bool hovering);

    bool m_hovering = false;
    // The field's colours while no drag hovers.
    QPalette m_restingPalette;
};
