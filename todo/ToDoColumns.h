#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The columns the to-do outline can show, by identifier, and which option
// bit ("TodoPrefsFlag") asks for each.
struct ToDoColumn {
    enum class Cell {
        Text,      // a plain text field
        DoneBox,   // a check box
        Popup,     // a popup of the drawer's items for that field
        SmallText, // not editable, in the small system font
    };

    QString identifier;
    int bit = 0; // 0: always shown
    QString header;
    Cell cell = Cell::Text;
    // Widths in points.
    int minWidth = 0;
    int maxWidth = 0;
    int width = 0;
    bool editable = true;

    static inline const QString name = QStringLiteral("NameColumn");
    static inline const QString done = QStringLiteral("IsCompletedColumn");
    static inline const QString priority = QStringLiteral("PRIORITY");
    static inline const QString sequence = QStringLiteral("SEQUENCE");
    static inline const QString url = QStringLiteral("URL");
    static inline const QString completed = QStringLiteral("COMPLETED");
    static inline const QString status = QStringLiteral("STATUS");

    // Every column, in the order they are added.
    static const QList<ToDoColumn>& all();
    // The column of that identifier, or null.
    static const ToDoColumn* find(const QString& identifier);

    // The columns to show for flags, from those shown now: the name column
    // always; a column whose bit is clear leaves; one whose bit is set and
    // that is missing is added at the end, except the done box, which always
    // goes first.
    static QStringList arrange(const QStringList& shown, int flags);

    // The sort code (ToDoSort) a click on the column's header sorts by:
    // "STATUS" 7, "IsCompletedColumn" 5, "COMPLETED" 6, "SEQUENCE" 3,
    // "PRIORITY" 2, "URL" 4, any other (the name column) 1.
    static int sortCodeForColumn(const QString& identifier);

    // The bit the column menu's item of that tag toggles (7 to 12), or none.
    static std::optional<int> bitForMenuTag(int tag);
};
