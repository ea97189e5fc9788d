#include "TovanaPrefs.h"

#include "SharedLog.h"
#include "plist/PropertyList.h"
#include "settings/SettingsDomain.h"

#include <QDebug>
#include <QLocale>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QVariant>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The leading decimal number of text, the way the settings' old readers
// converted a text value: blanks before it are skipped, anything after it is
// ignored, and a text that does not start with a number is 0. Only plain
// decimal notation counts (no "inf", "nan" or hexadecimal), in the C locale,
// because the value was written by a program, not typed by a user.
double leadingNumber(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text.at(i).isSpace())
        ++i;
    const qsizetype start = i;
    if (i < n && (text.at(i) == u'+' || text.at(i) == u'-'))
        ++i;
    qsizetype digits = 0;
    while (i < n && text.at(i).isDigit() && text.at(i).unicode() < 128) {
        ++i;
        ++digits;
    }
    if (i < n && text.at(i) == u'.') {
        ++i;
        while (i < n && text.at(i).isDigit() && text.at(i).unicode() < 128) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return 0.0;
    qsizetype end = i;
    if (i < n && (text.at(i) == u'e' || text.at(i) == u'E')) {
        qsizetype j = i + 1;
        if (j < n && (text.at(j) == u'+' || text.at(j) == u'-'))
            ++j;
        const qsizetype exponentStart = j;
        while (j < n && text.at(j).isDigit() && text.at(j).unicode() < 128)
            ++j;
        if (j > exponentStart)
            end = j;
    }
    bool ok = false;
    const double value = QLocale::c().toDouble(QStringView(text).mid(start, end - start), &ok);
    // Only an exponent too large fails here; the old readers gave infinity.
    return ok ? value : (text.at(start) == u'-' ? -qInf() : qInf());
}

// The leading decimal integer of text ("12 px" gives 12, "-3" gives -3),
// or none.
std::optional<qint64> leadingInteger(const QString& text)
{
    static const QRegularExpression number(u"^\\s*([+-]?\\d+)"_s);
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 value = match.captured(1).toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

QString describe(const QVariant& value)
{
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    QString text;
    QDebug(&text).nospace() << value;
    return text;
}

} // namespace

float myCFGetAppFloat(const QString& key, tovana::SettingsDomain& settings)
{
    settings.refresh();
    const std::optional<QVariant> value = settings.value(key);
    if (!value)
        return -1.0f;
    if (value->typeId() == QMetaType::QString) {
        const auto result = static_cast<float>(leadingNumber(value->toString()));
        tovana::debugLine(lcShared(), u"myCFGetAppFloat 1=%1"_s.arg(result, 0, 'f', 6));
        return result;
    }
    if (const std::optional<double> number = settings.real(key)) {
        const auto result = static_cast<float>(*number);
        tovana::debugLine(lcShared(), u"myCFGetAppFloat 2=%1"_s.arg(result, 0, 'f', 6));
        return result;
    }
    return -1.0f;
}

std::optional<qint64> AppPrefInteger(const QString& key, const tovana::SettingsDomain& domain)
{
    const std::optional<QVariant> value = domain.value(key);
    if (!value)
        return std::nullopt;
    const int type = value->typeId();
    if (type == QMetaType::Bool)
        return value->toBool() ? 1 : 0;
    if (tovana::PropertyList::isIntegerType(type))
        return value->toLongLong();
    if (tovana::PropertyList::isRealType(type)) {
        // Beyond that a real holds no exact integer, and the cast would overflow.
        const double real = value->toDouble();
        if (!std::isfinite(real) || std::fabs(real) > 1e15)
            return std::nullopt;
        return qint64(std::trunc(real));
    }
    if (type == QMetaType::QString)
        return leadingInteger(value->toString());
    return std::nullopt;
}

float myCFGetAppFloat(const QString& key, const QString& domain)
{
    return myCFGetAppFloat(key, tovana::SettingsDomain::named(domain));
}

float myCFGetFloat(const QString& key)
{
    return myCFGetAppFloat(key, appTovanaPrefs);
}

std::optional<QString> CopyAppPrefString(const QString& key, tovana::SettingsDomain& suite)
{
    suite.refresh();
    const std::optional<QVariant> value = suite.value(key);
    if (!value) {
        tovana::debugLine(lcShared(), u"CopyAnnotateString: no value for key:%1 "_s.arg(key));
        return std::nullopt;
    }
    tovana::debugLine(lcShared(), u"CopyAnnotateString key=%1 = %2"_s.arg(key, describe(*value)));
    if (value->typeId() == QMetaType::QString)
        return value->toString();
    if (value->typeId() == QMetaType::QByteArray) {
        // The default decoder drops a leading byte-order mark.
        QStringDecoder decoder(QStringDecoder::Utf8);
        QString text = decoder.decode(value->toByteArray());
        if (decoder.hasError()) {
            tovana::logLine(lcShared(), u"CopyAnnotateString: value for key %1 is not UTF-8 text"_s.arg(key));
            return std::nullopt;
        }
        return text;
    }
    return std::nullopt;
}

std::optional<QString> CopyAppPrefString(const QString& key, const QString& /*domain*/)
{
    // Always the suite domain, whatever the caller names: see the header.
    return CopyAppPrefString(key, tovana::SettingsDomain::named(appTovanaPrefs));
}

std::optional<QString> CopyAnnotateString(const QString& key)
{
    return CopyAppPrefString(key, appTovanaPrefs);
}
