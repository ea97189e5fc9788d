/*
 * Turns the protocol's values into D-Bus arguments and back, and converts icons and menu labels
 * between Qt's form and the bus's. The stream operators write and read each structure's fields by
 * position, and Qt finds them through registerTypes(), which has to run before such values travel.
 * Layouts, pixmaps and tool tips from the bus come in through the read functions, which compare
 * the signature first and give nothing on a mismatch. A menu layout contains itself, so it is read
 * by recursion, under a limit on depth and one on entries.
 */
#include "statusnotifier/StatusNotifierTypes.h"

#include <QDBusMetaType>
#include <QtEndian>

#include <algorithm>

using namespace tovana::statusNotifier;

// The order of the fields makes the signature (iiay) that readIconPixmaps() expects inside its
// array; the reading operator has to keep the same order.
QDBusArgument& operator<<(QDBusArgument& argument, const IconPixmap& pixmap)
{
    argument.beginStructure();
    argument << pixmap.width << pixmap.height << pixmap.argb;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, IconPixmap& pixmap)
{
    argument.beginStructure();
    argument >> pixmap.width >> pixmap.height >> pixmap.argb;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const ToolTip& toolTip)
{
    argument.beginStructure();
    argument << toolTip.iconName << toolTip.icon << toolTip.title << toolTip.description;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, ToolTip& toolTip)
{
    argument.beginStructure();
    argument >> toolTip.iconName >> toolTip.icon >> toolTip.title >> toolTip.description;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const MenuLayoutItem& item)
{
    argument.beginStructure();
    argument << item.id << item.properties;
    // Each child travels in a variant because a D-Bus signature cannot describe a type that
    // contains itself. Marshalling the variant comes back to this operator for the child's own
    // submenu; an entry without children still writes an empty array.
    argument.beginArray(qMetaTypeId<QDBusVariant>());
    for (const MenuLayoutItem& child : item.children)
        argument << QDBusVariant(QVariant::fromValue(child));
    argument.endArray();
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, MenuLayoutItem& item)
{
    // An argument that is not a layout leaves item as it was.
    if (std::optional<MenuLayoutItem> read = readMenuLayout(argument))
        item = std::move(*read);
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const MenuItemProperties& item)
{
    argument.beginStructure();
    argument << item.id << item.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, MenuItemProperties& item)
{
    argument.beginStructure();
    argument >> item.id >> item.properties;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const MenuItemPropertyNames& item)
{
    argument.beginStructure();
    argument << item.id << item.names;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, MenuItemPropertyNames& item)
{
    argument.beginStructure();
    argument >> item.id >> item.names;
    argument.endStructure();
    return argument;
}

// On the bus this is (isvu); data stays a variant, as its type depends on the event.
QDBusArgument& operator<<(QDBusArgument& argument, const MenuEvent& event)
{
    argument.beginStructure();
    argument << event.id << event.eventId << event.data << event.timestamp;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, MenuEvent& event)
{
    argument.beginStructure();
    argument >> event.id >> event.eventId >> event.data >> event.timestamp;
    argument.endStructure();
    return argument;
}

namespace tovana::statusNotifier {

namespace {

constexpr int largestExported = 256;
// Bounds the memory one received icon can ask for: 1024 x 1024 pixels of 4 bytes are 4 MiB.
constexpr int largestRead = 1024;
constexpr int exportedSizes[] = {48, 32, 22, 16};

const QString layoutSignature = QStringLiteral("(ia{sv}av)");

// Reads one entry and, by recursion, its submenu. depth is 0 for the menu itself; an entry at
// maxMenuDepth is kept but its children are dropped. budget is shared by the whole recursion, so a
// long submenu early in the layout leaves fewer entries for later ones. False, with nothing read,
// when the argument is not a layout.
bool readLayoutInto(const QDBusArgument& argument, MenuLayoutItem& item, int depth, int& budget)
{
    if (argument.currentSignature() != layoutSignature)
        return false;
    argument.beginStructure();
    argument >> item.id >> item.properties;
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant wrapped;
        argument >> wrapped;
        // Past the limits the rest is read and dropped, so the reply is
        // still taken apart in step.
        if (depth >= maxMenuDepth || budget <= 0)
            continue;
        // A structure inside a variant arrives as a QDBusArgument still to be taken apart. A basic
        // value such as a string arrives as itself, cannot be an entry and is skipped.
        const QVariant inner = wrapped.variant();
        if (inner.metaType() != QMetaType::fromType<QDBusArgument>())
            continue;
        MenuLayoutItem child;
        // Charged before the child is read, so one with the wrong signature uses up budget too.
        --budget;
        if (readLayoutInto(inner.value<QDBusArgument>(), child, depth + 1, budget))
            item.children.append(std::move(child));
    }
    argument.endArray();
    argument.endStructure();
    return true;
}

} // namespace

void registerTypes()
{
    // The initialiser of a static runs once, so calling registerTypes() again is harmless.
    static const bool registered = [] {
        qDBusRegisterMetaType<IconPixmap>();
        qDBusRegisterMetaType<IconPixmaps>();
        qDBusRegisterMetaType<ToolTip>();
        qDBusRegisterMetaType<MenuLayoutItem>();
        qDBusRegisterMetaType<MenuItemProperties>();
        qDBusRegisterMetaType<MenuItemPropertiesList>();
        qDBusRegisterMetaType<MenuItemPropertyNames>();
        qDBusRegisterMetaType<MenuItemPropertyNamesList>();
        qDBusRegisterMetaType<MenuEvent>();
        qDBusRegisterMetaType<MenuEvents>();
        return true;
    }();
    Q_UNUSED(registered);
}

IconPixmaps pixmapsFromImage(const QImage& image)
{
    IconPixmaps pixmaps;
    if (image.isNull())
        return pixmaps;
    QImage largest = image.convertToFormat(QImage::Format_ARGB32);
    if (largest.width() > largestExported || largest.height() > largestExported)
        largest = largest.scaled(largestExported, largestExported, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QList<QImage> sizes{largest};
    // Only sides below the image's longer side are used, so no copy is enlarged or repeated: 40 x
    // 20 gives 40 x 20, 32 x 16, 22 x 11 and 16 x 8.
    for (const int side : exportedSizes) {
        if (side < std::max(largest.width(), largest.height()))
            sizes.append(largest.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    for (const QImage& size : std::as_const(sizes)) {
        IconPixmap pixmap{size.width(), size.height(), QByteArray(qsizetype(size.width()) * size.height() * 4, 0)};
        auto* out = reinterpret_cast<quint32*>(pixmap.argb.data());
        for (int y = 0; y < size.height(); ++y) {
            // Fetched line by line, since an image's lines need not follow each other in memory,
            // while the bytes for the bus have no gaps.
            const auto* line = reinterpret_cast<const quint32*>(size.constScanLine(y));
            for (int x = 0; x < size.width(); ++x)
                *out++ = qToBigEndian(line[x]);
        }
        pixmaps.append(std::move(pixmap));
    }
    return pixmaps;
}

QImage imageFromPixmaps(const IconPixmaps& pixmaps, int size)
{
    const IconPixmap* best = nullptr;
    for (const IconPixmap& pixmap : pixmaps) {
        // Width, height and bytes arrive independently of each other, and the copy below reads
        // width x height x 4 bytes without further checks, so a pixmap that does not add up is
        // passed over here.
        if (pixmap.width < 1 || pixmap.height < 1 || pixmap.width > largestRead || pixmap.height > largestRead
            || pixmap.argb.size() != qsizetype(pixmap.width) * pixmap.height * 4)
            continue;
        // With sides 48, 32, 22 and 16 and size 24, 48 is taken first, 32 replaces it, and 22 and
        // 16 are too small to replace 32. With size 64, 48 stays and is scaled up.
        const int side = std::max(pixmap.width, pixmap.height);
        const int bestSide = best ? std::max(best->width, best->height) : 0;
        // The smallest that is large enough, else the largest.
        const bool better = !best || (bestSide < size ? side > bestSide : side >= size && side < bestSide);
        if (better)
            best = &pixmap;
    }
    if (!best)
        return {};
    QImage image(best->width, best->height, QImage::Format_ARGB32);
    const auto* in = reinterpret_cast<const quint32*>(best->argb.constData());
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qFromBigEndian(*in++);
    }
    // The longer side becomes size and the shape is kept without padding: 32 x 16 for size 64
    // gives 64 x 32.
    if (std::max(image.width(), image.height()) != size)
        image = image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

QString convertMnemonics(const QString& text, QChar from, QChar to)
{
    QString converted;
    converted.reserve(text.size());
    // Both markers are handled in one pass, so a marker just written is not converted again: from
    // '&' to '_', "&Save_As && Go" becomes "_Save__As & Go". A single marker at the end of the
    // text is converted like any other.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == from) {
            const bool doubled = i + 1 < text.size() && text.at(i + 1) == from;
            converted += doubled ? from : to;
            if (doubled)
                ++i;
        } else {
            converted += c;
            if (c == to)
                converted += to;
        }
    }
    return converted;
}

std::optional<MenuLayoutItem> readMenuLayout(const QDBusArgument& argument)
{
    MenuLayoutItem item;
    // The menu itself is not charged, so up to maxMenuItems entries come besides it.
    int budget = maxMenuItems;
    if (!readLayoutInto(argument, item, 0, budget))
        return std::nullopt;
    return item;
}

std::optional<IconPixmaps> readIconPixmaps(const QVariant& value)
{
    if (value.metaType() != QMetaType::fromType<QDBusArgument>())
        return std::nullopt;
    const auto argument = value.value<QDBusArgument>();
    // Compared before streaming, because operator>> takes the fields by position and checks
    // nothing itself.
    if (argument.currentSignature() != u"a(iiay)")
        return std::nullopt;
    IconPixmaps pixmaps;
    argument >> pixmaps;
    return pixmaps;
}

std::optional<ToolTip> readToolTip(const QVariant& value)
{
    if (value.metaType() != QMetaType::fromType<QDBusArgument>())
        return std::nullopt;
    const auto argument = value.value<QDBusArgument>();
    if (argument.currentSignature() != u"(sa(iiay)ss)")
        return std::nullopt;
    ToolTip toolTip;
    argument >> toolTip;
    return toolTip;
}

} // namespace tovana::statusNotifier
