#pragma once

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QList>
#include <QLocale>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>

class QAction;
class QMenu;
class QWidgetAction;

// The world-clock rows of the clock menu: one item per location shown in the
// menu, in list order, each tagged -96, showing its title as an image (the
// item's text is the same title, for screen readers), with the weather query
// as its data and the tool tip of its record.
//
// The rows are kept from one opening to the next. Titles are worked out again
// only when the instant moved on to another minute (another second for a
// format that shows seconds, another millisecond for "%F") or something they
// come from changed, and a row is fitted again only when its title, its
// starting size or the drawing style changed. Its image is drawn when it is
// first shown or asked for, once per change: an opening within the same
// minute draws nothing, and rows scrolled out of sight are never drawn.
//
// Sizes are in points of the location font; images carry the device pixel
// ratio they were drawn for.
class LocationMenuSection : public QObject {
    Q_OBJECT

public:
    // How titles are drawn.
    struct Style {
        QFont font; // its point size is where the first row starts
        QColor colour;
        bool shadow = false; // a gray copy one point right and down
        double devicePixelRatio = 1.0;

        friend bool operator==(const Style&, const Style&) = default;
    };

    // A title fitted to its limits, drawn into its image on first use.
    class Title {
    public:
        // The title at `size` points, lowered a point at a time (never below
        // 6) until it fits in 600 by 72.
        Title(const QString& title, const Style& style, double size);

        const QString& text() const { return m_text; }
        // The point size it fits at.
        double size() const { return m_size; }
        // The image's size in device pixels: 3 points wider than the text,
        // and as high as the smaller of the text and the font's line spacing.
        QSize pixelSize() const { return m_pixelSize; }
        double devicePixelRatio() const { return m_style.devicePixelRatio; }
        // The image, transparent where there is no text; drawn on the first
        // call.
        QPixmap image() const;

    private:
        QString m_text;
        Style m_style;
        double m_size = 0;
        double m_ascent = 0;
        QSize m_pixelSize;
        mutable QPixmap m_image;
    };

    explicit LocationMenuSection(QObject* parent = nullptr);
    ~LocationMenuSection() override;

    // Shows one row per record of `shown` right below `anchor` in menu (at the
    // top without one), titled for `now` with the layout bits itemFlags
    // (MenuItemFlags) and the calendar format of the local times. `list`
    // names the list the records come from: a new number whenever it was read
    // again. Each row starts from the size the row above it ended with, the
    // first from the style's font.
    void show(QMenu* menu, QAction* anchor, const QList<QVariantList>& shown, quint64 list, int itemFlags,
              const QDateTime& now, const QString& format, const Style& style);
    // Takes every row out of its menu; they are deleted later (one may be the
    // item being chosen).
    void clear();
    QList<QAction*> rows() const;

    // Puts a title into item: its text, its icon (the title's image) and, for
    // a row, the image and accessible name of the row's label.
    static void showTitle(QAction* item, const std::shared_ptr<const Title>& title);

signals:
    // A row was chosen (clicked or triggered).
    void chosen(QAction* row);

private:
    struct Row {
        QPointer<QWidgetAction> item;
        QString title;
        double startSize = 0;
        double endSize = 0;
        bool fitted = false;
    };

    QWidgetAction* makeRow(QMenu* menu);
    bool rowsFollow(QMenu* menu, QAction* anchor) const;
    void place(QMenu* menu, QAction* anchor);

    QList<Row> m_rows;
    QPointer<QMenu> m_menu;
    // What the rows and titles were made from.
    quint64 m_list = 0;
    int m_itemFlags = -1;
    QString m_format;
    QLocale m_locale;
    qint64 m_moment = 0;
    bool m_titlesValid = false;
    Style m_style;
};
