#include "ToDoFileAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace ToDoFileAccess {

bool canWrite(const QString& path)
{
    QFileInfo info(path);
    if (info.isSymLink())
        info = QFileInfo(info.symLinkTarget());
    if (info.exists() && ::access(QFile::encodeName(info.absoluteFilePath()).constData(), W_OK) != 0)
        return false;
    // Missing folders are made on the way: the nearest one that exists decides.
    QDir folder(info.absolutePath());
    while (!folder.exists() && !folder.isRoot())
        if (!folder.cdUp())
            break;
    return ::access(QFile::encodeName(folder.absolutePath()).constData(), W_OK | X_OK) == 0;
}

} // namespace ToDoFileAccess
