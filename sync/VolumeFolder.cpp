/*
 * Finds, makes, fills and reads the sync folder on a volume. Writing goes through prepare() and
 * then copyInto(), which fails when the folder is not there; reading goes through sourceFolder(),
 * whose path is then given to readCopy() for each file. Errors come back as results carrying a
 * sentence with the path, and the system's reason where there is one.
 */
#include "VolumeFolder.h"

#include "storage/StoredFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace VolumeFolder {

namespace {

QString why(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// A descriptor closed when it goes.
class Descriptor {
public:
    // Takes over the descriptor, which may be negative after a failed open; ok() tells, and
    // nothing is closed then.
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would close the same number twice, and by then it could belong to another file.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    bool ok() const { return m_fd >= 0; }

private:
    int m_fd;
};

bool entryExists(const QString& volumePath, const QString& name)
{
    struct stat info {};
    // lstat looks at the entry itself, so a link counts even when its target is gone. Any failure,
    // such as a refused permission, reads as no entry.
    return ::lstat(QFile::encodeName(QDir(volumePath).filePath(name)).constData(), &info) == 0;
}

// The folder opened without following a link at its place.
tovana::Result<int> openFolder(const QString& volumePath)
{
    const QString path = folderPath(volumePath);
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // Kept at once, because the calls made while building the message may change errno.
        const int error = errno;
        // A link or a plain file at the folder's place gives one of these two errors, so they
        // share a message of their own.
        if (error == ELOOP || error == ENOTDIR)
            return tovana::Result<int>::failure(u"%1 is not a folder of its own (a link or a file stands there)"_s.arg(path));
        return tovana::Result<int>::failure(u"%1 cannot be opened: %2"_s.arg(path, why(error)));
    }
    // The caller now owns the descriptor and must close it.
    return fd;
}

bool writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        // write may take fewer bytes than it is offered: of 10 bytes it may take 4, and the next
        // round offers the remaining 6.
        const ssize_t wrote = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (wrote < 0) {
            // A signal came before anything was written, so the same piece is offered again.
            if (errno == EINTR)
                continue;
            return false;
        }
        done += wrote;
    }
    return true;
}

} // namespace

QString folderPath(const QString& volumePath)
{
    return QDir(volumePath).filePath(folderName);
}

bool holdsSyncFolder(const QString& volumePath)
{
    return entryExists(volumePath, folderName);
}

bool isPlayer(const QString& volumePath)
{
    return entryExists(volumePath, playerMarker);
}

tovana::Result<bool> prepare(const QString& volumePath)
{
    // Held open through the whole function, so that making the folder and checking it happen in
    // the same directory even if the path comes to mean another.
    const Descriptor volume(::open(QFile::encodeName(volumePath).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!volume.ok())
        return tovana::Result<bool>::failure(u"%1 cannot be opened: %2"_s.arg(volumePath, why(errno)));
    const QByteArray name = QFile::encodeName(folderName);
    bool made = false;
    // Making it first and sorting out EEXIST afterwards leaves no gap between a check and the
    // making. EEXIST does not say what stands there, so it goes on to the check below.
    if (::mkdirat(volume.get(), name.constData(), 0755) == 0)
        made = true;
    else if (errno != EEXIST)
        return tovana::Result<bool>::failure(u"%1 cannot be made: %2"_s.arg(folderPath(volumePath), why(errno)));
    struct stat info {};
    // Asked about the entry itself, since following a link to a folder would make the link pass
    // for one.
    if (::fstatat(volume.get(), name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(info.st_mode))
        return tovana::Result<bool>::failure(
            u"%1 is not a folder of its own (a link or a file stands there)"_s.arg(folderPath(volumePath)));
    return made;
}

tovana::Status copyInto(const QString& volumePath, const QString& localPath)
{
    // The whole file is read before the volume is touched, so an unreadable source leaves nothing
    // behind there.
    const tovana::StoredFile::Read local = tovana::StoredFile::read(localPath);
    if (local.state != tovana::StoredFile::State::Good)
        return tovana::Status::failure(local.state == tovana::StoredFile::State::Missing
                                           ? u"%1 is missing"_s.arg(localPath)
                                           : local.reason);
    const tovana::Result<int> opened = openFolder(volumePath);
    if (!opened)
        return tovana::Status::failure(opened.error());
    const Descriptor folder(*opened);
    const QString name = QFileInfo(localPath).fileName();
    const QByteArray finalName = QFile::encodeName(name);
    // A file "a.plist" with the random number 31 gets ".a.plist.tovana-0000001f". It is in the
    // same folder as the final name because a rename cannot cross file systems.
    const QByteArray temporary =
        QFile::encodeName(u".%1.tovana-%2"_s.arg(name).arg(static_cast<qulonglong>(QRandomGenerator::system()->generate()), 8, 16, QLatin1Char('0')));
    // O_EXCL makes the open fail when anything, even a link, already has the temporary name.
    const Descriptor file(::openat(folder.get(), temporary.constData(),
                                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (!file.ok())
        return tovana::Status::failure(u"%1 cannot be written: %2"_s.arg(folderPath(volumePath), why(errno)));
    // The flush comes before the rename, so the final name is not given to bytes that may still be
    // missing from the disk.
    if (!writeAll(file.get(), local.bytes) || ::fsync(file.get()) != 0) {
        // Saved before unlinkat, which may set errno to something else.
        const int error = errno;
        ::unlinkat(folder.get(), temporary.constData(), 0);
        return tovana::Status::failure(
            u"%1 cannot be written: %2"_s.arg(QDir(folderPath(volumePath)).filePath(name), why(error)));
    }
    // Both names are looked up from the open folder, not from its path. The old copy is replaced
    // in one step, so a reader finds either the old file or the new one.
    if (::renameat(folder.get(), temporary.constData(), folder.get(), finalName.constData()) != 0) {
        const int error = errno;
        ::unlinkat(folder.get(), temporary.constData(), 0);
        return tovana::Status::failure(
            u"%1 cannot be replaced: %2"_s.arg(QDir(folderPath(volumePath)).filePath(name), why(error)));
    }
    ::fsync(folder.get());
    return {};
}

tovana::Result<QString> sourceFolder(const QString& volumePath)
{
    // Opened only to learn whether it is a real folder; the caller gets the path.
    const tovana::Result<int> opened = openFolder(volumePath);
    if (!opened)
        return tovana::Result<QString>::failure(opened.error());
    ::close(*opened);
    return folderPath(volumePath);
}

Copy readCopy(const QString& folder, const QString& name, qsizetype maxBytes)
{
    const QString path = QDir(folder).filePath(name);
    struct stat info {};
    // lstat does not follow a link, which is how the next test can see one.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || S_ISDIR(info.st_mode))
        return {Copy::State::Missing, {}, {}};
    if (S_ISLNK(info.st_mode))
        return {Copy::State::Refused, {}, u"%1 is a link; it is not read"_s.arg(path)};
    const tovana::StoredFile::Read read = tovana::StoredFile::read(path, maxBytes);
    switch (read.state) {
    case tovana::StoredFile::State::Good:
        return {Copy::State::Read, read.bytes, {}};
    case tovana::StoredFile::State::Missing:
        return {Copy::State::Missing, {}, {}};
    // Every other state, such as a file over maxBytes, is refused with the reader's own reason.
    default:
        return {Copy::State::Refused, {}, read.reason};
    }
}

} // namespace VolumeFolder
