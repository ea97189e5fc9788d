#pragma once

#include <QObject>

class QWidget;

// The stock portfolio editor, one per application, made on first use. Until
// the editor is built it has no window, and it logs what it will show.
class TovanaStockController : public QObject {
    Q_OBJECT

public:
    explicit TovanaStockController(QObject* parent = nullptr);

    // The editor's window; none until the editor is built.
    QWidget* window() const { return nullptr; }

    // Reads the portfolio file again into the editor's table.
    void ReloadPortofioNow();
    // Brings the editor's window to the front, whichever application is
    // active, without giving it the keyboard.
    void orderFrontRegardless();
};
