#pragma once

#include "core/Result.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace tovana {

class Clock;

// What the file system says about a file's contents without reading them:
// which file it is (device, inode) and when and how it last changed (size,
// modification and status-change times to the nanosecond). Every writer of
// the suite replaces a file through a rename, which gives it a new inode, so
// a stamp that stays the same means nobody wrote the file. (A writer that
// rewrote it in place, to the same size, within one tick of a coarse
// file-system clock would go unseen until the next change.)
struct FileStamp {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;

    bool operator==(const FileStamp&) const = default;
};

// Every file the suite keeps (settings domains, the locations, durations and
// recurring alarms files, strings tables, sound headers, ...) is read and
// replaced through here, so that each format follows the same rules:
//
//  - Only regular files are read (symbolic links are followed). A folder, a
//    named pipe, a device or a socket is Unreadable at once: it is refused
//    before it is opened, and the open itself never blocks and is checked
//    again on the descriptor (something may have been swapped in), so neither
//    a pipe without a writer nor a link to /dev/zero can stall or flood a
//    reader.
//  - What is actually read is bounded (the size the file system reports is
//    never trusted): a file with more than maxBytes is Damaged.
//  - A Damaged file (too large, or bytes its format refuses) is copied to
//    "<path>.damaged-<yyyyMMdd-HHmmss>" beside itself, in the local time of
//    the Clock handed in, before anything replaces it; an Unreadable one is
//    never replaced.
//  - A replacement is atomic: a temporary file beside the target, written,
//    flushed to the disk, then renamed over it (and the folder flushed), so a
//    reader sees the old contents or the new, never part of either.
//
// Reasons name the path. Nothing here logs: the caller says what the file
// was for. Any thread; nothing is shared.
class StoredFile {
public:
    StoredFile() = delete;

    enum class State {
        Good,       // read; the bytes are the contents
        Missing,    // nothing at the path (or a link to nothing)
        Damaged,    // too large, or (said by the format) not readable as what it should hold
        Unreadable, // not a regular file, no permission or an I/O error: leave it alone
    };

    static constexpr qsizetype defaultMaxBytes = 64 * 1024 * 1024;

    struct Read {
        State state = State::Missing;
        QByteArray bytes;               // Good only
        QString reason;                 // Damaged and Unreadable
        std::optional<FileStamp> stamp; // Good and Damaged: of the file the bytes came from
    };

    // Reads the whole of a regular file, up to maxBytes.
    static Read read(const QString& path, qsizetype maxBytes = defaultMaxBytes);

    // At most the first count bytes of a regular file (fewer when it is
    // shorter), under the same rules: for checks of a file's header.
    static Result<QByteArray> readHead(const QString& path, qsizetype count);

    // The stamp of the file at path now (links followed); nothing when there
    // is no file there or it cannot be looked at. Cheap: no file is opened.
    static std::optional<FileStamp> stampOf(const QString& path);

    // Whether path names a regular file (links followed).
    static bool isRegularFile(const QString& path);

    // Copies the file at path to "<path>.damaged-<yyyyMMdd-HHmmss>" (a "-2",
    // "-3", ... after it when that name is taken), flushed to the disk. The
    // copy's path.
    static Result<QString> keepDamagedCopy(const QString& path, const Clock& clock);

    // Replaces the file at path (the target of a link at path) with bytes in
    // one atomic step, creating missing folders. An existing file keeps its
    // permissions; something other than a regular file is refused and left
    // as it is. The stamp of the new file.
    static Result<FileStamp> replace(const QString& path, const QByteArray& bytes);

    // The rule above in one call, for a file whose last read() found
    // `current`: an Unreadable file is refused, a Damaged one is kept as a
    // copy first (no copy, no replacement), anything else is replaced.
    struct Replaced {
        FileStamp stamp;     // of the new file
        QString damagedCopy; // where the damaged file was kept; empty when there was none
    };
    static Result<Replaced> replaceAfterRead(const QString& path, const QByteArray& bytes, State current,
                                             const Clock& clock);
};

} // namespace tovana
