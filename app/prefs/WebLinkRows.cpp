/*
 * Shows the top-level rows of a web-link list as a table of check box, icon and title. Each row is
 * kept as a QVariant; WebLinkList tells its kind, reads its fields and returns a changed row,
 * which setData() stores in place. Only setData() emits edited(): loading, inserting, removing and
 * moving rows do not, so a caller that counts those as changes must note them itself.
 */
#include "WebLinkRows.h"

#include "RowIndexDrag.h"
#include "WebLinkList.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A folder's icon: the ascending sort indicator, a small triangle pointing up.
QIcon folderIcon()
{
    // Drawn once, at the first call, since a pixmap needs the running application. y grows
    // downwards, so the corner at y 4 is the tip above the base at y 11.
    static const QIcon icon = [] {
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x55, 0x55, 0x55));
        painter.drawPolygon(QPolygonF({QPointF(3, 11), QPointF(13, 11), QPointF(8, 4)}));
        return QIcon(pixmap);
    }();
    return icon;
}

// A link's icon: the desktop's icon of a web address.
QIcon linkIcon()
{
    // The style's icon stands in when the icon theme has no text-html.
    return QIcon::fromTheme(u"text-html"_s, QApplication::style()->standardIcon(QStyle::SP_FileLinkIcon));
}

} // namespace

WebLinkRows::WebLinkRows(QObject* parent) : QAbstractTableModel(parent) {}

void WebLinkRows::setRows(const QVariantList& rows)
{
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

void WebLinkRows::insertRowAt(int index, const QVariant& row)
{
    // In a list of three, -1 becomes 0 and 9 becomes 3, which appends.
    index = std::clamp(index, 0, int(m_rows.size()));
    beginInsertRows({}, index, index);
    m_rows.insert(index, row);
    endInsertRows();
}

void WebLinkRows::removeRowsAt(QList<int> indices)
{
    // From the last row up, so each removal leaves the lower indices valid; a repeated index would
    // otherwise take out a second row.
    std::sort(indices.begin(), indices.end(), std::greater<>());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    for (const int index : indices) {
        if (index < 0 || index >= m_rows.size())
            continue;
        beginRemoveRows({}, index, index);
        m_rows.removeAt(index);
        endRemoveRows();
    }
}

bool WebLinkRows::moveRow(int from, int to)
{
    if (!RowIndexDrag::acceptsDrop(from, to, int(m_rows.size())))
        return false;
    beginMoveRows({}, from, from, {}, to);
    // Going down, the gap and the final index differ by one, because the row leaves its old place:
    // row 0 moved to gap 2 ends at 1.
    m_rows.move(from, RowIndexDrag::destination(from, to));
    endMoveRows();
    return true;
}

int WebLinkRows::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int WebLinkRows::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant WebLinkRows::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const QVariant& row = m_rows.at(index.row());
    const WebLinkList::RowKind kind = WebLinkList::kindOf(row);
    switch (index.column()) {
    case OnOff:
        if (role == Qt::CheckStateRole)
            return WebLinkList::enabledOf(row) ? Qt::Checked : Qt::Unchecked;
        return {};
    case Icon:
        if (role != Qt::DecorationRole)
            return {};
        if (kind == WebLinkList::RowKind::Folder)
            return folderIcon();
        if (kind == WebLinkList::RowKind::Link)
            return linkIcon();
        return {};
    case Title:
        if (role == Qt::DisplayRole || role == Qt::EditRole) {
            const QString title = WebLinkList::titleOf(row);
            // The n/a is for display only; the editor opens with the real, empty title, so it is
            // not stored by accident.
            return title.isEmpty() && role == Qt::DisplayRole ? u"n/a"_s : title;
        }
        return {};
    default:
        return {};
    }
}

bool WebLinkRows::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return false;
    QVariant& row = m_rows[index.row()];
    // A damaged row takes no edits and stays as it was loaded.
    if (WebLinkList::kindOf(row) == WebLinkList::RowKind::Damaged)
        return false;
    if (index.column() == OnOff && role == Qt::CheckStateRole) {
        // The box clicked is the row flipped, whatever the selection.
        row = WebLinkList::withEnabledFlipped(row);
    } else if (index.column() == Title && role == Qt::EditRole) {
        row = WebLinkList::withTitle(row, value.toString());
    } else {
        return false;
    }
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), ColumnCount - 1));
    emit edited();
    return true;
}

Qt::ItemFlags WebLinkRows::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    // A damaged row can still be selected and dragged; it only loses its check box and title
    // editor.
    const bool damaged = WebLinkList::kindOf(m_rows.value(index.row())) == WebLinkList::RowKind::Damaged;
    if (index.column() == OnOff && !damaged)
        flags |= Qt::ItemIsUserCheckable;
    if (index.column() == Title && !damaged)
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant WebLinkRows::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The base class would number the rows in a vertical header; returning nothing leaves it
    // blank.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case OnOff: return tr("On");
    case Icon: return QString();
    case Title: return tr("Title");
    default: return {};
    }
}
