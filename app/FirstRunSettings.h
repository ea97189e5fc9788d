#pragma once

#include <QList>
#include <QString>
#include <QVariant>

namespace tovana {
class SettingsDomain;
} // namespace tovana

// What a new user's suite domain starts with, written by the main
// application when "MenuItemOptBits" is missing (and after a reset).
namespace FirstRunSettings {

struct Setting {
    QString key;
    // A bool, a qint64 or a QString: the type the readers of the key expect.
    QVariant value;
};

// Every first-run setting, in the order it is written.
const QList<Setting>& table();

// writeMyDefaults: logs "WriteDefaults", then sets every setting of table(),
// in order, without synchronising the domain.
void writeMyDefaults(tovana::SettingsDomain& suite);

} // namespace FirstRunSettings
