// Placeholder until this module lands: enough for the test support to link.
#include "settings/SettingsDomain.h"

namespace tovana {
void SettingsDomain::forgetAllForTesting() {}
} // namespace tovana
