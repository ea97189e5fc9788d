/*
 * Reads a whole local file into memory within a size limit, without getting stuck on a FIFO. The
 * path is opened first and the checks are made on the open descriptor, so the file examined is the
 * file read. A path that does not exist gives a default result; other failures go through
 * refused(), which logs the reason and returns it.
 */
#include "core/LocalFileRead.h"

#include "log/Log.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace tovana {

namespace {

// Closes the descriptor on every return path; copying is deleted because two owners would close it
// twice.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

LocalFileRead refused(const QString& path, const QString& reason)
{
    logLine(u"Cannot read %1: %2"_s.arg(path, reason));
    return {LocalFileRead::Outcome::Refused, {}, reason};
}

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

LocalFileRead readLocalFile(const QString& path, qint64 maxBytes)
{
    if (path.isEmpty())
        return {};
    const QByteArray name = QFile::encodeName(path);
    // open() would stop at the NUL and take a shorter path than the one asked for.
    if (name.contains('\0'))
        return refused(path, u"the path holds a NUL"_s);

    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    FileDescriptor fd(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            return {};
        return refused(path, errnoText(error));
    }

    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        return refused(path, errnoText(errno));
    if (!S_ISREG(info.st_mode))
        return refused(path, S_ISDIR(info.st_mode) ? u"it is a folder"_s : u"it is not a regular file"_s);

    QByteArray bytes;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return refused(path, errnoText(errno));
        }
        if (n == 0)
            break;
        // Counted while reading, since a file can grow after fstat(); exactly maxBytes still
        // passes.
        if (qint64(bytes.size()) + n > maxBytes)
            return refused(path, u"it is larger than %1 bytes"_s.arg(maxBytes));
        bytes.append(buffer, n);
    }
    return {LocalFileRead::Outcome::Read, std::move(bytes), {}};
}

} // namespace tovana
