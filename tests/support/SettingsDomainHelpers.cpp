/*
 * Helpers that swap the process's standard settings domain for a scope and write a domain's file
 * directly, bypassing its domain object.
 */
#include "SettingsDomainHelpers.h"

#include "plist/PropertyList.h"
#include "settings/SettingsDomain.h"

#include <gtest/gtest.h>

namespace tovana::test {

// The old name is read before the body replaces it, so nested scopes must end in reverse order.
ScopedStandardDomain::ScopedStandardDomain(const QString& name) : m_previous(SettingsDomain::standardDomainName())
{
    SettingsDomain::setStandardDomainName(name);
}

ScopedStandardDomain::~ScopedStandardDomain()
{
    SettingsDomain::setStandardDomainName(m_previous);
}

void writeDomainFileAsAnotherProcess(const QString& domain, const QVariantMap& values)
{
    const Status written = PropertyList::writeFile(SettingsDomain::named(domain).filePath(), values);
    ASSERT_TRUE(written.ok()) << written.error().toStdString();
}

} // namespace tovana::test
