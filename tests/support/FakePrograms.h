#pragma once

#include "Environment.h"

#include <QString>
#include <QTemporaryDir>

namespace tovana::test {

// A folder of the test's own that is all of PATH while the object lives.
// The test puts in it the programs it pretends are installed: empty shell
// scripts, so whatever starts one by mistake starts nothing.
class FakePrograms {
public:
    FakePrograms();

    // Puts an executable program of that name into the folder; its full path.
    QString install(const char* name);
    QString folder() const { return m_folder.path(); }

private:
    QTemporaryDir m_folder;
    ScopedEnvironment m_path;
};

} // namespace tovana::test
