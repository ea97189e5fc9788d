#pragma once

#include <QObject>
#include <QString>

class AbaxViewEngine;

// The three calculations the calculator offers on text selected in other
// programs (the main application exports them on the session bus, and a
// command-line client serves desktop shortcuts). The text is checked as a
// paste is, so it is bounded and never read as keys. Main thread.
class AbaxService : public QObject {
    Q_OBJECT

public:
    explicit AbaxService(AbaxViewEngine& view, QObject* parent = nullptr);

    // Clears the expression, shows the calculator and types the selection in.
    // False when the selection is empty or refused (the calculator is shown
    // all the same, with an empty expression).
    bool showSelection(const QString& selection);
    // As showSelection(), then "=", so the calculator shows the result.
    // Whether a result came of it.
    bool calculateSelection(const QString& selection);
    // Clears the expression, types the selection in and calculates, without
    // showing the calculator, and answers the result as the display shows it
    // (C locale, at most six decimals). A selection that gives no result
    // (refused, unfinished, a bare number, or an error such as a division by
    // zero) is answered unchanged, so the user's text is never replaced by
    // anything but a result.
    QString calculateSelectionAndReturn(const QString& selection);

private:
    bool typeAndCalculate(const QString& selection);

    AbaxViewEngine& m_view;
};
