// Prints the key-repeat delay of the X server it runs on, in milliseconds
// ("none" when there is none), as the suite's tables read it.

#include "input/KeyRepeatSettings.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    const std::optional<std::chrono::milliseconds> delay = tovana::KeyRepeatSettings::system().initialDelay();
    if (delay)
        std::printf("%lld\n", static_cast<long long>(delay->count()));
    else
        std::printf("none\n");
    return 0;
}
