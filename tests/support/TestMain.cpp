/*
 * Supplies the test program's main(), the printers GoogleTest uses for Qt values, and short ways
 * to write UTC times.
 */
#include "TestSupport.h"

#include <QApplication>
#include <QDebug>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <ostream>

// GoogleTest finds these through the argument's namespace, so they must stay global like the Qt
// types.
void PrintTo(const QString& value, std::ostream* os)
{
    *os << '"' << value.toStdString() << '"';
}

void PrintTo(const QByteArray& value, std::ostream* os)
{
    *os << "QByteArray(\"" << value.toStdString() << "\")";
}

void PrintTo(const QDateTime& value, std::ostream* os)
{
    *os << value.toString(Qt::ISODateWithMs).toStdString() << " [" << value.timeZoneAbbreviation().toStdString() << ']';
}

void PrintTo(const QVariant& value, std::ostream* os)
{
    QString text;
    // The temporary QDebug ends with this statement, so text is complete before it is read.
    QDebug(&text) << value;
    *os << text.toStdString();
}

QDateTime utc(int year, int month, int day, int hour, int minute, int second, int ms)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms), QTimeZone::utc());
}

QDateTime utc(const char* iso)
{
    // "2024-03-31T03:00:00+02:00" becomes 01:00 UTC; text without Z or an offset is read as local
    // time first.
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODateWithMs).toUTC();
}

int main(int argc, char** argv)
{
    // Headless: no display is needed, whatever the machine has.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
