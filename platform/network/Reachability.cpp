/*
 * Answers reachability queries from Qt's network information through one shared object,
 * translating Qt's states into the class's own.
 */
#include "network/Reachability.h"

#include "network/NetworkLog.h"

#include <QNetworkInformation>

using namespace Qt::StringLiterals;

namespace tovana {

namespace {

class NetworkInformationReachability final : public Reachability {
public:
    State state() const override
    {
        if (!m_loaded) {
            // Set before the attempt, so a failed load is tried and logged once instead of on
            // every query.
            m_loaded = true;
            if (!QNetworkInformation::loadDefaultBackend())
                logLine(lcNetwork(), u"No network information backend: reachability is unknown"_s);
        }
        const QNetworkInformation* information = QNetworkInformation::instance();
        // Without a loaded backend there is no instance to ask.
        if (!information)
            return State::Unknown;
        switch (information->reachability()) {
        case QNetworkInformation::Reachability::Unknown:
            return State::Unknown;
        case QNetworkInformation::Reachability::Disconnected:
            return State::Disconnected;
        case QNetworkInformation::Reachability::Local:
            return State::Local;
        case QNetworkInformation::Reachability::Site:
            return State::Site;
        case QNetworkInformation::Reachability::Online:
            return State::Online;
        }
        // Reached only if Qt reports a value that the switch does not list.
        return State::Unknown;
    }

private:
    mutable bool m_loaded = false;
};

} // namespace

Reachability& Reachability::system()
{
    // Built on the first call; the backend itself loads only at the first state() query.
    static NetworkInformationReachability reachability;
    return reachability;
}

} // namespace tovana
