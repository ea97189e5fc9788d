#pragma once

#include <QString>
#include <QVariantMap>

namespace tovana::test {

// Makes the process's own store the given domain, as in the main
// application, for its lifetime.
class ScopedStandardDomain {
public:
    explicit ScopedStandardDomain(const QString& name);
    ~ScopedStandardDomain();
    ScopedStandardDomain(const ScopedStandardDomain&) = delete;
    ScopedStandardDomain& operator=(const ScopedStandardDomain&) = delete;

private:
    QString m_previous;
};

// Writes a domain's file (the whole of it: these values and no others) behind
// the back of this process's domain object, as another process would. A
// failed write fails the test (a fatal GoogleTest failure in the caller's
// test, so check HasFatalFailure() where it matters).
void writeDomainFileAsAnotherProcess(const QString& domain, const QVariantMap& values);

} // namespace tovana::test
