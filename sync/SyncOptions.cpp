/*
 * Keeps the numeric options as decimal texts and reads them back as numbers. value tries an
 * integer, then a text, then defaultOf; setValue stores the text and synchronises at once. The
 * defaults stand both in registerDefaults and in defaultOf, and the two must agree.
 */
#include "SyncOptions.h"

#include "SyncLog.h"

#include "log/Log.h"
#include "settings/SettingsDomain.h"

using namespace Qt::StringLiterals;

namespace SyncOptions {

namespace {

// A key that is not one of the three named here gets 40, so a new option needs its own branch.
int defaultOf(const QString& key)
{
    if (key == optionSyncLocations)
        return 20;
    if (key == optionSyncStock)
        return 10;
    if (key == optionSyncDotMac)
        return dotMacDocuments;
    return volumesPlayersOnly;
}

} // namespace

void registerDefaults(tovana::SettingsDomain& domain)
{
    domain.registerDefaults({
        {optionSyncLocations, u"20"_s},
        {optionSyncStock, u"10"_s},
        {optionSyncDotMac, u"30"_s},
        {optionSyncVolumes, u"40"_s},
        {signUpAddress, u"https://tovana.norvane.example/online-storage/"_s},
    });
}

int value(const tovana::SettingsDomain& domain, const QString& key)
{
    if (const std::optional<qint64> number = domain.integer(key))
        return static_cast<int>(*number);
    // The text up to the first space must be a whole number: " 21 clocks" gives 21, while an empty
    // text is logged and gives the default.
    if (const std::optional<QString> text = domain.string(key)) {
        // Read as the original does: the leading decimal number.
        const QString digits = text->trimmed().section(u' ', 0, 0);
        bool ok = false;
        const int number = digits.toInt(&ok);
        if (ok)
            return number;
        tovana::logLine(lcSync(), u"%1 holds \"%2\", not a number; using %3"_s.arg(key, *text).arg(defaultOf(key)));
    }
    return defaultOf(key);
}

void setValue(tovana::SettingsDomain& domain, const QString& key, int value)
{
    domain.setValue(key, QString::number(value));
    // A failed write is only logged, as the domain has already been given the new value.
    if (const tovana::Status written = domain.synchronise(); !written)
        tovana::debugLine(lcSync(), u"%1 is written later: %2"_s.arg(key, written.error()));
}

} // namespace SyncOptions
