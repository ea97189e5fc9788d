/*
 * Supplies the calculator's default settings and turns stored ones into plain values, whatever
 * type they were stored as. The readers fetch through valueOrDefault() and then go by the type the
 * variant holds. Number readers log what they cannot read and answer 0, so callers get no error to
 * handle. Only the table of defaults is kept between calls, so each read asks the settings domain
 * again.
 */
#include "AbaxSettings.h"

#include "CalculatorLog.h"

#include "settings/SettingsDomain.h"

#include <QMetaType>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

QVariantMap abaxDefaults()
{
    return {
        {AbaxScreenLocationKey, u"center"_s},
        {AbaxTransparencyKey, 0.6},
        {AbaxHideDelayKey, 5},
        {AbaxActivationKeyKey, 24},
        {AbaxActivationStringKey, u"="_s},
        {AbaxActivationModifiersKey, 256},
        {AbaxFirstTimeKey, u"Yes"_s},
        {AbaxClearOnHideKey, u"Yes"_s},
        {AbaxShowMenuIconKey, u"Yes"_s},
        {AbaxStandardCalculationsKey, QVariantMap()},
        {AbaxFadeKey, int(kFadeOnHide)},
        {AbaxHideOnCopyKey, u"No"_s},
        {AbaxHideKeyKey, 27},
        {AbaxClearKeyKey, 99},
        {AbaxLockKeyKey, 108},
        {AbaxGetMemoryKeyKey, 0},
        {AbaxStoreMemoryKeyKey, 0},
        {AbaxClearMemoryKeyKey, 0},
        {AbaxCalculateImmediatelyKey, u"Yes"_s},
    };
}

void registerAbaxDefaults(tovana::SettingsDomain& settings)
{
    settings.registerDefaults(abaxDefaults());
}

namespace {

QVariant valueOrDefault(const tovana::SettingsDomain& settings, const QString& key)
{
    // A stored value of the wrong type is not replaced by the default; it goes to the reader,
    // which judges it.
    if (std::optional<QVariant> value = settings.value(key))
        return *value;
    // A key outside the table gives an invalid variant, which abaxYes() takes as no and the number
    // readers as 0.
    static const QVariantMap defaults = abaxDefaults();
    return defaults.value(key);
}

} // namespace

bool abaxYes(const tovana::SettingsDomain& settings, const QString& key)
{
    const QVariant value = valueOrDefault(settings, key);
    // Case counts and no other type will do: the text "yes" and a stored boolean true both mean
    // no.
    return value.typeId() == QMetaType::QString && value.toString() == u"Yes"_s;
}

qint64 abaxInteger(const tovana::SettingsDomain& settings, const QString& key)
{
    const QVariant value = valueOrDefault(settings, key);
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return value.toLongLong();
    case QMetaType::Double: {
        const double real = value.toDouble();
        // Converting a real beyond the range of qint64 is undefined in C++, so NaN, infinities and
        // magnitudes of 2^63 or more are kept from the cast. -2.9 becomes -2.
        if (std::isfinite(real) && std::fabs(real) < double(std::numeric_limits<qint64>::max()))
            return qint64(real);
        break;
    }
    case QMetaType::QString: {
        // The leading decimal integer: a setting written by hand is a text
        // ("120", or "99 c").
        const QString text = value.toString().trimmed();
        qsizetype end = (text.startsWith(u'-') || text.startsWith(u'+')) ? 1 : 0;
        const qsizetype digits = end;
        // Stopping at 18 digits keeps the number within a qint64. For "99 c" the loop ends at the
        // space with end at 2, so "99" is converted.
        while (end < text.size() && end - digits < 18 && text[end] >= u'0' && text[end] <= u'9')
            ++end;
        bool ok = false;
        // Without a leading digit only an empty text or a lone sign is left, ok stays false and
        // the setting reads as 0.
        const qint64 number = text.left(end).toLongLong(&ok);
        if (ok)
            return number;
        break;
    }
    default:
        break;
    }
    tovana::logLine(lcCalculator(),
                    u"The setting \"%1\" holds no number; it reads as 0"_s.arg(key));
    return 0;
}

char16_t abaxKey(const tovana::SettingsDomain& settings, const QString& key)
{
    // Going through quint64 gives negative numbers a defined bit pattern: -1 becomes 0xFFFF. 65563
    // becomes 27, and 65536 becomes 0, which is no key.
    return char16_t(quint64(abaxInteger(settings, key)) & 0xFFFF);
}

// Unlike in abaxInteger(), a text must be a number as a whole: "0.6 x" reads as 0, not as 0.6.
double abaxReal(const tovana::SettingsDomain& settings, const QString& key)
{
    const QVariant value = valueOrDefault(settings, key);
    bool ok = false;
    double real = 0;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        real = value.toDouble(&ok);
        break;
    case QMetaType::QString:
        // QString's reading of numbers is the C locale's, whatever the user's.
        real = value.toString().trimmed().toDouble(&ok);
        break;
    default:
        break;
    }
    if (ok && std::isfinite(real))
        return real;
    tovana::logLine(lcCalculator(), u"The setting \"%1\" holds no number; it reads as 0"_s.arg(key));
    return 0;
}
