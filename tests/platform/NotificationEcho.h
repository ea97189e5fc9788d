#pragma once

// The conversation between the distributed-notification tests and their
// helper process, which is started with a name prefix of its own:
//   helper -> "<prefix>.Ready", object "helper", sampleUserInfo()  once it listens
//   test   -> "<prefix>.Ping", any object and dictionary
//   helper -> prints "ping <typedText of what arrived>" on stdout, then posts
//             "<prefix>.Echo" with the ping's object and dictionary unchanged
//   test   -> "<prefix>.Quit"                                       it exits 0

#include "notify/Notification.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace tovana::test::echo {

inline QString ready(const QString& prefix) { return prefix + QStringLiteral(".Ready"); }
inline QString ping(const QString& prefix) { return prefix + QStringLiteral(".Ping"); }
inline QString echo(const QString& prefix) { return prefix + QStringLiteral(".Echo"); }
inline QString quit(const QString& prefix) { return prefix + QStringLiteral(".Quit"); }

// Every property-list type, with values that a lax encoding would turn into
// one another: 1 beside true, 0 beside false, a whole real beside an integer.
inline QVariantMap sampleUserInfo()
{
    const QDateTime leapEvening(QDate(2024, 2, 29), QTime(23, 59, 30), Qt::UTC);
    return {
        {QStringLiteral("date"), leapEvening},
        {QStringLiteral("flag"), true},
        {QStringLiteral("off"), false},
        {QStringLiteral("one"), qlonglong(1)},
        {QStringLiteral("zero"), qlonglong(0)},
        {QStringLiteral("big"), qlonglong(-1234567890123)},
        {QStringLiteral("ratio"), 0.1},
        {QStringLiteral("whole"), 2.0},
        {QStringLiteral("text"), QStringLiteral("Z\u00fcrich <&> \u2713")},
        {QStringLiteral("bytes"), QByteArray("\x00\x01\xfe\xff", 4)},
        {QStringLiteral("nested"),
         QVariantMap{
             {QStringLiteral("inner"), true},
             {QStringLiteral("when"), leapEvening.addSecs(-86400)},
             {QStringLiteral("list"), QVariantList{qlonglong(1), QStringLiteral("two"), 3.5, false, QVariantMap()}},
         }},
    };
}

// A text that differs whenever a value or its type differs: QVariant's own
// comparison takes true for 1.
inline QString typedText(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return QStringLiteral("none");
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("bool:true") : QStringLiteral("bool:false");
    case QMetaType::LongLong:
        return QStringLiteral("integer:") + QString::number(value.toLongLong());
    case QMetaType::ULongLong:
        return QStringLiteral("unsigned:") + QString::number(value.toULongLong());
    case QMetaType::Double:
        return QStringLiteral("real:") + QString::number(value.toDouble(), 'g', 17);
    case QMetaType::QString:
        return QStringLiteral("string:\"") + value.toString() + QLatin1Char('"');
    case QMetaType::QDateTime: {
        const QDateTime when = value.toDateTime();
        return QStringLiteral("date:") + when.toUTC().toString(Qt::ISODateWithMs) +
               (when.timeSpec() == Qt::UTC ? QString() : QStringLiteral("(not UTC)"));
    }
    case QMetaType::QByteArray:
        return QStringLiteral("data:") + QString::fromLatin1(value.toByteArray().toHex());
    case QMetaType::QVariantList: {
        QStringList items;
        for (const QVariant& item : value.toList())
            items << typedText(item);
        return QLatin1Char('[') + items.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    case QMetaType::QVariantMap: {
        QStringList items;
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            items << it.key() + QLatin1Char('=') + typedText(it.value());
        return QLatin1Char('{') + items.join(QLatin1Char(';')) + QLatin1Char('}');
    }
    default:
        return QStringLiteral("other:") + QString::fromLatin1(value.typeName());
    }
}

inline QString typedText(const NotificationObject& object, const QVariant& userInfo)
{
    const QString objectText = object.isText() ? QStringLiteral("text:\"") + *object.text() + QLatin1Char('"')
                                               : (object.isNone() ? QStringLiteral("none") : QStringLiteral("address"));
    return QStringLiteral("object=") + objectText + QStringLiteral(" userInfo=") + typedText(userInfo);
}

inline QString typedText(const Notification& n) { return typedText(n.object, n.userInfo); }

inline QString typedText(const std::optional<QString>& object, const std::optional<QVariantMap>& userInfo)
{
    return typedText(NotificationObject::fromText(object), userInfo ? QVariant(*userInfo) : QVariant());
}

} // namespace tovana::test::echo
