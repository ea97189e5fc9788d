/*
 * Reads single slots of a location record, checking the record's length and the slot's type before
 * converting. A slot that is missing or of an unexpected type falls back to an empty text, 0 or
 * false, so callers get no error to handle.
 */
#include "LocationRecord.h"

#include "plist/PropertyList.h"

#include <QLocale>
#include <QMetaType>

using namespace Qt::StringLiterals;

namespace {

bool isNumber(const QVariant& value)
{
    return tovana::PropertyList::isIntegerType(value.typeId()) || tovana::PropertyList::isRealType(value.typeId());
}

bool isTrue(const QVariantList& record, int slot)
{
    return record.size() > slot && record.at(slot).typeId() == QMetaType::Bool && record.at(slot).toBool();
}

} // namespace

QString LocationRecord::text(const QVariantList& record, Slot slot)
{
    if (record.size() <= slot)
        return {};
    const QVariant& value = record.at(slot);
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    // The shortest digits that read back as the same double, so 5.5 gives "5.5".
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    if (isNumber(value))
        return value.toString();
    return {};
}

int LocationRecord::offsetHours(const QVariantList& record)
{
    if (record.size() <= OffsetHours || !isNumber(record.at(OffsetHours)))
        return 0;
    // The cast cuts toward zero: 5.75 gives 5 and -3.5 gives -3.
    return int(record.at(OffsetHours).toDouble());
}

bool LocationRecord::isShownInMenu(const QVariantList& record)
{
    return isTrue(record, ShownInMenu);
}

bool LocationRecord::isShownFloating(const QVariantList& record)
{
    return isTrue(record, ShownFloating);
}
