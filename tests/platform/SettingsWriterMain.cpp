// Writes <count> keys "<prefix><i>" = i to one settings domain, synchronising
// after each, so that two of these started together contend for the file.
// Waits for a line on standard input before it starts, which lets the test
// release both at the same moment.
//
//   platform_settings_writer <domain> <prefix> <count>
//
// Exit status: 0 when every synchronise succeeded, 1 otherwise, 2 for bad
// arguments.

#include "settings/SettingsDomain.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    bool countOk = false;
    const int count = args.size() == 4 ? args.at(3).toInt(&countOk) : 0;
    if (!countOk || count < 0) {
        std::fprintf(stderr, "usage: platform_settings_writer <domain> <prefix> <count>\n");
        return 2;
    }
    std::string go;
    std::getline(std::cin, go);

    tovana::SettingsDomain& domain = tovana::SettingsDomain::named(args.at(1));
    for (int i = 0; i < count; ++i) {
        domain.setValue(args.at(2) + QString::number(i), qlonglong(i));
        const tovana::Status status = domain.synchroniseBlocking();
        if (!status) {
            std::fprintf(stderr, "synchronise failed: %s\n", qPrintable(status.error()));
            return 1;
        }
    }
    return 0;
}
