#pragma once

#include <QObject>
#include <QString>

// The web-link list editor, one per application. Until it is built, it logs
// what it will show.
class URLEditorWinController : public QObject {
    Q_OBJECT

public:
    explicit URLEditorWinController(QObject* parent = nullptr);

    // Shows the editor on the list of that base name ("MenuURL", "StocksURL").
    void showPanel(const QString& listName);
};
