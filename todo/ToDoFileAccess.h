#pragma once

#include <QString>

namespace ToDoFileAccess {

// Whether a save could replace the file at path: the file (a link's target)
// may be written, and so may the folder it is in, where the replacement is
// made and renamed over it. A path with no file yet needs the folder only
// (or, when folders are missing, the nearest one that exists).
bool canWrite(const QString& path);

} // namespace ToDoFileAccess
