/*
 * Keeps a block of menu rows in step with a list of locations while redoing as little as possible.
 * Each opening goes through the same stages in order: drop rows that are lost or belong to another
 * menu, match the number of rows to the records, renew the titles, fit them from top to bottom,
 * and put the rows in place. Fitting only measures text; a title object shared by the row's icon
 * and label draws the pixmap once, when either needs it. The remembered list number, flags,
 * moment, format, locale and style decide which stages have work to do.
 */
#include "LocationMenuSection.h"

#include "MenuRowClick.h"

#include "LocationItems.h"

#include "calendar/CalendarFormat.h"
#include "menubar/MenuItemTag.h"

#include <QFontMetricsF>
#include <QIcon>
#include <QIconEngine>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWidgetAction>
#include <QtMath>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int locationItemTag = -96;
constexpr double smallestSize = 6.0;
constexpr double widestImage = 600.0;
constexpr double highestImage = 72.0;

// A title's image as an icon, drawn when it is first asked for. Until then
// it only knows its size.
class TitleIconEngine : public QIconEngine {
public:
    explicit TitleIconEngine(std::shared_ptr<const LocationMenuSection::Title> title) : m_title(std::move(title)) {}

    QIconEngine* clone() const override { return new TitleIconEngine(m_title); }
    QString key() const override { return QStringLiteral("TovanaLocationTitle"); }
    // Answers without drawing: there is always an image to be had, and testing the icon for null
    // must not force it into being.
    bool isNull() override { return false; }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {m_title->pixelSize()}; }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return drawn().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return drawn().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return drawn().pixmap(size, scale, mode, state);
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        drawn().paint(painter, rect, Qt::AlignCenter, mode, state);
    }

private:
    // The same icon as one made from the image itself.
    const QIcon& drawn()
    {
        // The pixmap is implicitly shared, so this icon, the label and the title use the same
        // pixels.
        if (m_icon.isNull())
            m_icon = QIcon(m_title->image());
        return m_icon;
    }

    std::shared_ptr<const LocationMenuSection::Title> m_title;
    QIcon m_icon;
};

// The image of a row, taken from its title when the row is first painted.
// Choosing it triggers its item and closes the menus it sits in, as a plain
// item would.
class LocationItemLabel : public QLabel {
public:
    explicit LocationItemLabel(QAction* item) : item(item) { setContentsMargins(20, 1, 12, 1); }

    void setTitle(std::shared_ptr<const LocationMenuSection::Title> title)
    {
        m_title = std::move(title);
        // Dropping the old pixmap is what makes the next paint fetch the new title's image, and
        // makes sizeHint work from the new title until then.
        setPixmap(QPixmap());
        setAccessibleName(m_title->text());
        updateGeometry();
        update();
    }

    // What the label will take once its image is drawn.
    QSize sizeHint() const override
    {
        if (!m_title || !pixmap().isNull())
            return QLabel::sizeHint();
        // Device pixels become device-independent ones before the margins are added: 240 by 36 at
        // ratio 2 is 120 by 18, and with the margins 152 by 20.
        const QSizeF image = QSizeF(m_title->pixelSize()) / m_title->devicePixelRatio();
        return image.toSize().grownBy(contentsMargins());
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // The pixmap has to be set before QLabel paints, or the row would come out blank this
        // time.
        if (m_title && pixmap().isNull())
            setPixmap(m_title->image());
        QLabel::paintEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent* event) override { chooseMenuRow(*this, *event, item); }

private:
    QPointer<QAction> item;
    std::shared_ptr<const LocationMenuSection::Title> m_title;
};

} // namespace

LocationMenuSection::LocationMenuSection(QObject* parent) : QObject(parent) {}

LocationMenuSection::~LocationMenuSection()
{
    clear();
}

QList<QAction*> LocationMenuSection::rows() const
{
    QList<QAction*> items;
    // The items are children of their menu and can be deleted with it, which leaves null pointers
    // here.
    for (const Row& row : m_rows)
        if (row.item)
            items << row.item;
    return items;
}

LocationMenuSection::Title::Title(const QString& title, const Style& style, double size)
    : m_text(title), m_style(style)
{
    QFont font = style.font;
    const auto measure = [&] {
        font.setPointSizeF(size);
        const QFontMetricsF metrics(font);
        return QSizeF(metrics.horizontalAdvance(title), metrics.height());
    };
    QSizeF measured = measure();
    // The test looks one step ahead, so size stops before it would pass below the limit: from 12.5
    // the last size tried is 6.5. A title still too large then stays too large, and a starting
    // size already under 6 is left as it is. measure reads size by reference and leaves font set
    // to the size last measured.
    while ((measured.height() > highestImage || measured.width() > widestImage) && size - 1.0 >= smallestSize) {
        size -= 1.0;
        measured = measure();
    }
    m_size = size;
    m_style.font = font;
    const QFontMetricsF metrics(font);
    m_ascent = metrics.ascent();
    const double height = std::min(measured.height(), metrics.lineSpacing());
    const double ratio = style.devicePixelRatio > 0 ? style.devicePixelRatio : 1.0;
    m_style.devicePixelRatio = ratio;
    // Rounded up so that no part of a pixel is lost: a text 100.2 wide and 17 high at ratio 2
    // gives 207 by 34. The lower bound of 1 keeps the QImage from being null.
    m_pixelSize = QSize(qMax(1, qCeil((measured.width() + 3.0) * ratio)), qMax(1, qCeil(height * ratio)));
}

QPixmap LocationMenuSection::Title::image() const
{
    if (!m_image.isNull())
        return m_image;
    QImage image(m_pixelSize, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(m_style.devicePixelRatio);
    image.fill(Qt::transparent);
    {
        // The painter lives in its own block because it must have finished before the image is
        // moved from. It works in device-independent units, and the shadow goes first so that the
        // text covers it.
        QPainter painter(&image);
        painter.setFont(m_style.font);
        if (m_style.shadow) {
            painter.setPen(Qt::gray);
            painter.drawText(QPointF(1.0, m_ascent + 1.0), m_text);
        }
        painter.setPen(m_style.colour);
        painter.drawText(QPointF(0.0, m_ascent), m_text);
    }
    // The pixmap takes the image's pixels over instead of copying them.
    m_image = QPixmap::fromImage(std::move(image));
    return m_image;
}

void LocationMenuSection::showTitle(QAction* item, const std::shared_ptr<const Title>& title)
{
    item->setText(title->text());
    item->setIcon(QIcon(new TitleIconEngine(title)));
    if (auto* action = qobject_cast<QWidgetAction*>(item)) {
        // A dynamic_cast because LocationItemLabel has no Q_OBJECT macro for qobject_cast to use.
        // Such a label draws later by itself; another QLabel is given its image here, which draws
        // it at once.
        if (auto* label = dynamic_cast<LocationItemLabel*>(action->defaultWidget())) {
            label->setTitle(title);
        } else if (auto* other = qobject_cast<QLabel*>(action->defaultWidget())) {
            other->setPixmap(title->image());
            other->setAccessibleName(title->text());
        }
    }
}

QWidgetAction* LocationMenuSection::makeRow(QMenu* menu)
{
    // The menu owns the item but does not list it yet; place inserts it.
    auto* item = new QWidgetAction(menu);
    item->setDefaultWidget(new LocationItemLabel(item));
    tovana::setMenuTag(item, locationItemTag);
    connect(item, &QAction::triggered, this, [this, item] { emit chosen(item); });
    return item;
}

void LocationMenuSection::clear()
{
    for (const Row& row : std::as_const(m_rows)) {
        if (!row.item)
            continue;
        if (m_menu)
            m_menu->removeAction(row.item);
        row.item->deleteLater();
    }
    m_rows.clear();
    m_titlesValid = false;
}

bool LocationMenuSection::rowsFollow(QMenu* menu, QAction* anchor) const
{
    const QList<QAction*> items = menu->actions();
    // An anchor missing from the menu makes first 0, which the next test tells apart from having
    // no anchor. With the anchor at index 1 and two rows, the rows must be at 2 and 3.
    const qsizetype first = anchor ? items.indexOf(anchor) + 1 : 0;
    if ((anchor && first == 0) || first + m_rows.size() > items.size())
        return false;
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        if (items.at(first + i) != m_rows.at(i).item)
            return false;
    return true;
}

void LocationMenuSection::place(QMenu* menu, QAction* anchor)
{
    if (rowsFollow(menu, anchor))
        return;
    QList<QAction*> items;
    for (const Row& row : std::as_const(m_rows)) {
        // The rows come out first so that the position is worked out among the other items only. A
        // missing anchor puts them at the top, and a null "before" action appends them at the end.
        menu->removeAction(row.item);
        items << row.item;
    }
    const QList<QAction*> existing = menu->actions();
    const qsizetype at = anchor ? existing.indexOf(anchor) + 1 : 0;
    menu->insertActions(at < existing.size() ? existing.at(at) : nullptr, items);
}

void LocationMenuSection::show(QMenu* menu, QAction* anchor, const QList<QVariantList>& shown, quint64 list,
                               int itemFlags, const QDateTime& now, const QString& format, const Style& style)
{
    // One deleted item is enough to start over, since the code below uses the items without
    // testing them for null.
    const bool rowsLost = std::any_of(m_rows.begin(), m_rows.end(), [](const Row& row) { return !row.item; });
    if (menu != m_menu || rowsLost) {
        clear();
        m_menu = menu;
    }
    if (!menu)
        return;

    // The count also covers the case after clear(): list and flags may be unchanged, but new rows
    // still need their data and tool tips. From here on there is one row per record, so both can
    // share an index.
    const bool recordsChanged = list != m_list || itemFlags != m_itemFlags || m_rows.size() != shown.size();
    if (recordsChanged) {
        while (m_rows.size() > shown.size()) {
            const Row row = m_rows.takeLast();
            menu->removeAction(row.item);
            row.item->deleteLater();
        }
        while (m_rows.size() < shown.size())
            m_rows.append({makeRow(menu)});
        for (qsizetype i = 0; i < shown.size(); ++i) {
            QWidgetAction* item = m_rows.at(i).item;
            item->setData(LocationItems::weatherQuery(shown.at(i)));
            const QString tip = LocationItems::toolTip(shown.at(i), itemFlags);
            item->setToolTip(tip);
            item->defaultWidget()->setToolTip(tip);
        }
        m_list = list;
        m_itemFlags = itemFlags;
        m_titlesValid = false;
    }

    const QLocale locale;
    const qint64 moment = tovana::CalendarFormat::momentOf(format, now);
    if (!m_titlesValid || moment != m_moment || format != m_format || locale != m_locale) {
        const QStringList titles = LocationItems::titles(shown, itemFlags, now, format, locale);
        for (qsizetype i = 0; i < m_rows.size(); ++i) {
            Row& row = m_rows[i];
            // A row whose title reads the same keeps its fit and its image, even though all titles
            // were worked out again.
            if (row.title != titles.at(i)) {
                row.title = titles.at(i);
                row.fitted = false;
            }
        }
        m_moment = moment;
        m_format = format;
        m_locale = locale;
        m_titlesValid = true;
    }

    // Compared before m_style is overwritten, or a new style would go unnoticed.
    const bool restyled = !(style == m_style);
    m_style = style;
    // Each row starts where the row above it ended, so a long title makes the
    // rows below it smaller too.
    double size = style.font.pointSizeF();
    for (Row& row : m_rows) {
        // A changed start size passes down the list: if the first row used to end at 12 and now
        // ends at 14, the second no longer matches its startSize of 12 and is fitted again. The
        // exact comparison works because sizes are copied, not recomputed. The style's font needs
        // a point size, as pointSizeF gives -1 for one set in pixels.
        if (restyled || !row.fitted || row.startSize != size) {
            const auto title = std::make_shared<const Title>(row.title, style, size);
            showTitle(row.item, title);
            row.startSize = size;
            row.endSize = title->size();
            row.fitted = true;
        }
        size = row.endSize;
    }

    place(menu, anchor);
}
