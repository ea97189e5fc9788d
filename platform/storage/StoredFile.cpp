/*
 * Reads files with a size limit and replaces them through a temporary file, using POSIX calls for
 * the steps where order matters. Both read paths and the damaged-file copy go through
 * openRegular(), which classifies the path and hands over an open descriptor together with the
 * status of what was opened. replaceAfterRead() takes the state an earlier read() found, makes the
 * copy if that state calls for one, and only then calls replace(). Failures travel as text built
 * from errno, so errno has to be picked up before a later call can change it.
 */
#include "storage/StoredFile.h"

#include "time/Clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace tovana {
namespace {

QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

FileStamp stampFrom(const struct stat& info)
{
    FileStamp stamp;
    stamp.device = quint64(info.st_dev);
    stamp.inode = quint64(info.st_ino);
    stamp.size = qint64(info.st_size);
    // Seconds and nanoseconds are joined into one count: 2 s and 5 ns become 2000000005. This
    // keeps two changes within the same second apart.
    stamp.modifiedNs = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    stamp.changedNs = qint64(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
    return stamp;
}

// Expects a mode from stat() or fstat() that has already failed S_ISREG. Those calls follow links,
// so a link shows up here as whatever it points to.
QString kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return u"a folder"_s;
    if (S_ISFIFO(mode))
        return u"a named pipe"_s;
    if (S_ISSOCK(mode))
        return u"a socket"_s;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return u"a device"_s;
    return u"not a regular file"_s;
}

QString notRegular(const QString& path, mode_t mode)
{
    return u"%1 is %2, not a file that can be read"_s.arg(path, kindOf(mode));
}

// ENOTDIR counts as absent too: for "a/b" where "a" is a plain file, nothing can exist at that
// path. Other errors, such as a refused permission, say nothing about absence and lead to
// Unreadable.
bool isAbsent(int error)
{
    return error == ENOENT || error == ENOTDIR;
}

// A descriptor closed with its owner.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    // Takes ownership of fd and closes the one held before. Called without an argument it closes
    // early, and the destructor then finds -1 and does nothing.
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

// Opens a regular file for reading. A first stat() keeps devices from being
// opened at all (opening some has effects); O_NONBLOCK keeps a pipe swapped
// in between from blocking the open, and fstat() on the descriptor settles
// what was really opened.
struct OpenedFile {
    StoredFile::State state = StoredFile::State::Missing;
    QString reason;
    Descriptor fd;
    // Filled by fstat() on the descriptor, not by the earlier stat(), so size, mode and stamp
    // belong to the file whose bytes are read.
    struct stat info {};
};

void openRegular(const QString& path, OpenedFile& out)
{
    using State = StoredFile::State;
    const QByteArray name = encoded(path);
    struct stat before {};
    if (path.isEmpty() || ::stat(name.constData(), &before) != 0) {
        // An empty path never reaches stat(), so errno would be left over from some other call;
        // ENOENT is put in its place and the result is Missing.
        const int error = path.isEmpty() ? ENOENT : errno;
        out.state = isAbsent(error) ? State::Missing : State::Unreadable;
        out.reason = u"cannot look at %1: %2"_s.arg(path, errorText(error));
        return;
    }
    if (!S_ISREG(before.st_mode)) {
        out.state = State::Unreadable;
        out.reason = notRegular(path, before.st_mode);
        return;
    }
    int fd;
    do {
        // O_NOCTTY keeps a terminal swapped in after the stat() from becoming the process's
        // controlling terminal, and O_CLOEXEC keeps the descriptor out of programs started
        // meanwhile.
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int error = errno;
        // The file can vanish between stat() and open(), so absence is sorted out again here and
        // is still reported as Missing.
        out.state = isAbsent(error) ? State::Missing : State::Unreadable;
        out.reason = u"cannot read %1: %2"_s.arg(path, errorText(error));
        return;
    }
    out.fd.reset(fd);
    if (::fstat(fd, &out.info) != 0) {
        out.state = State::Unreadable;
        out.reason = u"cannot read %1: %2"_s.arg(path, errorText(errno));
        return;
    }
    if (!S_ISREG(out.info.st_mode)) {
        out.state = State::Unreadable;
        out.reason = notRegular(path, out.info.st_mode);
        return;
    }
    out.state = State::Good;
}

// Reads up to limit bytes; false (with errno set) on an error.
bool readUpTo(int fd, qsizetype limit, qsizetype sizeHint, QByteArray& into)
{
    into.resize(std::clamp<qsizetype>(sizeHint + 1, 4096, limit));
    qsizetype filled = 0;
    while (filled < limit) {
        // The buffer is full but the limit is not reached, so the file is longer than the hint
        // said. Doubling keeps the number of reallocations small, and the limit caps the last
        // step.
        if (filled == into.size())
            into.resize(std::min<qsizetype>(limit, into.size() * 2));
        const ssize_t got = ::read(fd, into.data() + filled, size_t(into.size() - filled));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // Only a read of zero bytes marks the end of the file. A short read just goes round again,
        // which is why filled, not the requested size, decides the final length.
        if (got == 0)
            break;
        filled += got;
    }
    into.resize(filled);
    return true;
}

bool writeAll(int fd, const char* data, qsizetype size)
{
    while (size > 0) {
        // write() may take less than it was given: if 60 of 100 bytes go out, the next round
        // starts at byte 60 with 40 left.
        const ssize_t put = ::write(fd, data, size_t(size));
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += put;
        size -= put;
    }
    return true;
}

// The rename is only durable once the folder's entry is on disk too.
void syncFolder(const QString& folder)
{
    // A folder can be opened only for reading, which is enough for fsync(). The outcome is not
    // reported, because by now the rename has already taken effect.
    const Descriptor fd(::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid())
        ::fsync(fd.get());
}

// Where a write to path lands: the final target of a chain of links (a
// dangling link included), so that a replacement keeps the link.
QString writeTarget(const QString& path)
{
    QString target = QFileInfo(path).absoluteFilePath();
    // Each round follows one link, so a -> b -> c ends at c even when c does not exist yet. The
    // count ends the walk when links form a circle.
    for (int hops = 0; hops < 40; ++hops) {
        const QFileInfo info(target);
        if (!info.isSymLink())
            break;
        target = info.symLinkTarget();
    }
    return target;
}

// A new file beside target that no one else has, opened for writing.
int createTemporary(const QString& target, QString& temporary)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Setting the top bit keeps the number at 2147483648 or more, so the suffix has at least
        // six base-36 digits.
        temporary = target + u'.' + QString::number(QRandomGenerator::global()->generate() | 0x80000000u, 36);
        const int fd = ::open(encoded(temporary).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Only a taken name is worth another attempt. Any other error would meet the next name as
        // well, so it goes back at once with errno intact for the caller's message.
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

} // namespace

StoredFile::Read StoredFile::read(const QString& path, qsizetype maxBytes)
{
    Read result;
    OpenedFile file;
    openRegular(path, file);
    result.state = file.state;
    result.reason = file.reason;
    if (file.state != State::Good)
        return result;
    // Taken before the bytes are read: if the file changes during the read, a later stamp is
    // compared with the older one and the change can show.
    result.stamp = stampFrom(file.info);
    // One byte past the limit tells a file that is too large, however its
    // size is reported.
    const qsizetype limit = maxBytes < std::numeric_limits<qsizetype>::max() ? maxBytes + 1 : maxBytes;
    QByteArray bytes;
    if (!readUpTo(file.fd.get(), limit, std::min<qsizetype>(qsizetype(file.info.st_size), maxBytes), bytes)) {
        result.state = State::Unreadable;
        result.reason = u"cannot read %1: %2"_s.arg(path, errorText(errno));
        result.stamp.reset();
        return result;
    }
    // The stamp stays set and bytes stays empty, so a caller can recognise the same oversized file
    // later without receiving part of its contents.
    if (bytes.size() > maxBytes) {
        result.state = State::Damaged;
        result.reason = u"%1 is larger than %2 bytes"_s.arg(path).arg(maxBytes);
        return result;
    }
    result.bytes = std::move(bytes);
    return result;
}

Result<QByteArray> StoredFile::readHead(const QString& path, qsizetype count)
{
    OpenedFile file;
    openRegular(path, file);
    if (file.state != State::Good)
        return Result<QByteArray>::failure(file.reason);
    QByteArray bytes;
    // The limit is count itself, with no extra byte, because a file longer than the head is normal
    // here and not an error.
    if (!readUpTo(file.fd.get(), std::max<qsizetype>(count, 0), count, bytes))
        return Result<QByteArray>::failure(u"cannot read %1: %2"_s.arg(path, errorText(errno)));
    return bytes;
}

std::optional<FileStamp> StoredFile::stampOf(const QString& path)
{
    struct stat info {};
    if (path.isEmpty() || ::stat(encoded(path).constData(), &info) != 0)
        return std::nullopt;
    // There is no check of the kind: a folder or a device gets a stamp as well. isRegularFile() is
    // the one that tells them apart.
    return stampFrom(info);
}

bool StoredFile::isRegularFile(const QString& path)
{
    struct stat info {};
    return !path.isEmpty() && ::stat(encoded(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

Result<QString> StoredFile::keepDamagedCopy(const QString& path, const Clock& clock)
{
    using R = Result<QString>;
    OpenedFile source;
    // The copy is made from the file as it is now, opened afresh, and not from bytes an earlier
    // read() returned; for a file that was too large there are none.
    openRegular(path, source);
    if (source.state != State::Good)
        return R::failure(u"cannot keep a copy of the damaged file: "_s + source.reason);

    const QString stem = path + u".damaged-"_s + clock.localNow().toString(u"yyyyMMdd-HHmmss"_s);
    QString target = stem;
    Descriptor copy;
    // A taken name leads to "-2", "-3" and so on up to "-999"; if that is taken too, the copy
    // fails. O_EXCL makes the check and the creation one step, so an earlier copy is never
    // overwritten.
    for (int n = 2; !copy.valid(); ++n) {
        const int fd =
            ::open(encoded(target).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, source.info.st_mode & 0777);
        if (fd >= 0) {
            copy.reset(fd);
        } else if (errno == EEXIST && n < 1000) {
            target = stem + u'-' + QString::number(n);
        } else {
            return R::failure(u"cannot keep a copy of the damaged file %1 as %2: %3"_s.arg(path, target, errorText(errno)));
        }
    }
    // The whole of it, however large: this is what the user had.
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(source.fd.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        // After a failed read the write is skipped, so errno is still the read's. At the end of
        // the file got is 0, writeAll() has nothing to do and returns true, and the loop ends
        // below.
        if (got < 0 || !writeAll(copy.get(), buffer, got)) {
            // The text is fetched first, since closing and unlinking may change errno. The unlink
            // keeps a partial copy from passing for a complete one.
            const QString reason = errorText(errno);
            copy.reset();
            ::unlink(encoded(target).constData());
            return R::failure(u"cannot keep a copy of the damaged file %1 as %2: %3"_s.arg(path, target, reason));
        }
        if (got == 0)
            break;
    }
    // Success must mean the copy is on disk, because replaceAfterRead() goes on to replace the
    // original on the strength of it.
    if (::fsync(copy.get()) != 0) {
        const QString reason = errorText(errno);
        copy.reset();
        ::unlink(encoded(target).constData());
        return R::failure(u"cannot keep a copy of the damaged file %1 as %2: %3"_s.arg(path, target, reason));
    }
    return target;
}

Result<FileStamp> StoredFile::replace(const QString& path, const QByteArray& bytes)
{
    using R = Result<FileStamp>;
    if (path.isEmpty())
        return R::failure(u"no path to write to"_s);
    const QString target = writeTarget(path);
    const QString folder = QFileInfo(target).absolutePath();
    struct stat existing {};
    // The mode is kept for two uses: refusing anything but a regular file, and giving the new file
    // the old permissions. When stat() fails, the target is treated as new.
    const bool exists = ::stat(encoded(target).constData(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode))
        return R::failure(u"%1: not written: %2"_s.arg(path, notRegular(path, existing.st_mode)));
    if (!QDir().mkpath(folder))
        return R::failure(u"%1: not written: cannot create the folder %2"_s.arg(path, folder));

    QString temporary;
    Descriptor fd(createTemporary(target, temporary));
    if (!fd.valid())
        return R::failure(u"%1: not written: %2"_s.arg(path, errorText(errno)));
    // For use between creating the temporary file and renaming it. The error is passed by value,
    // so the caller's errno is read before close and unlink run.
    const auto fail = [&](int error) {
        fd.reset();
        ::unlink(encoded(temporary).constData());
        return R::failure(u"%1: not written: %2"_s.arg(path, errorText(error)));
    };
    if (!writeAll(fd.get(), bytes.constData(), bytes.size()))
        return fail(errno);
    // fchmod() is not subject to the umask, so the old permissions carry over exactly. It comes
    // after the writing because a write can clear the set-user-ID and set-group-ID bits.
    if (exists && ::fchmod(fd.get(), existing.st_mode & 07777) != 0)
        return fail(errno);
    // The contents must be on disk before the name points to them; otherwise a crash after the
    // rename could leave an empty or partial file in place of the old one.
    if (::fsync(fd.get()) != 0)
        return fail(errno);
    // A rename works only within one file system, which is why the temporary file was made beside
    // the link's final target and not beside the link.
    if (::rename(encoded(temporary).constData(), encoded(target).constData()) != 0)
        return fail(errno);
    // The descriptor still names the file just put in place; its status
    // after the rename is the stamp a later look at the path will see.
    struct stat written {};
    const bool stamped = ::fstat(fd.get(), &written) == 0;
    fd.reset();
    syncFolder(folder);
    // The new contents are already in place, so a missing status is no failure. The path is looked
    // at instead, and if that fails too the stamp is all zeros.
    if (!stamped) {
        const std::optional<FileStamp> stamp = stampOf(target);
        return stamp ? R(*stamp) : R(FileStamp{});
    }
    return stampFrom(written);
}

Result<StoredFile::Replaced> StoredFile::replaceAfterRead(const QString& path, const QByteArray& bytes,
                                                          State current, const Clock& clock)
{
    using R = Result<Replaced>;
    if (current == State::Unreadable)
        return R::failure(u"%1 could not be read, so it is not replaced"_s.arg(path));
    Replaced replaced;
    // A damaged file that went away meanwhile needs no copy.
    if (current == State::Damaged && isRegularFile(path)) {
        Result<QString> copy = keepDamagedCopy(path, clock);
        if (!copy)
            return R::failure(copy.error() + u"; not replacing it"_s);
        replaced.damagedCopy = std::move(copy).value();
    }
    const Result<FileStamp> stamp = replace(path, bytes);
    if (!stamp) {
        // The message names the copy, since it remains on disk although the replacement failed and
        // the caller gets no Replaced to learn its path from.
        if (!replaced.damagedCopy.isEmpty())
            return R::failure(stamp.error() + u" (the damaged file stays, and is kept as "_s + replaced.damagedCopy
                              + u" too)"_s);
        return R::failure(stamp.error());
    }
    replaced.stamp = *stamp;
    return replaced;
}

} // namespace tovana
