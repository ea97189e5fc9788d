/*
 * Makes a temporary folder the whole of PATH and fills it with executable scripts that hold only
 * their interpreter line; m_path puts the old PATH back before m_folder is removed.
 */
#include "FakePrograms.h"

#include <QFile>

#include <gtest/gtest.h>

namespace tovana::test {

FakePrograms::FakePrograms()
{
    m_path.set("PATH", QFile::encodeName(m_folder.path()));
}

QString FakePrograms::install(const char* name)
{
    const QString path = m_folder.path() + u'/' + QString::fromUtf8(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("#!/bin/sh\n");
    file.close();
    EXPECT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    return path;
}

} // namespace tovana::test
