// The file layer on POSIX systems: plain descriptors, flock for the box lock.

#include "store/file_layer.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quarn {

namespace {

QByteArray nativePath(const QString &path)
{
    return QFile::encodeName(path);
}

[[noreturn]] void fail(const QString &operation, const QString &path, int error = errno)
{
    throw FileSystemError(operation, path,
                          QStringLiteral("%1, errno = %2")
                              .arg(QString::fromLocal8Bit(std::strerror(error)))
                              .arg(error),
                          error);
}

// A box file is read whole into fresh memory, and in a new process every 4 KiB page of it
// costs a page fault (~5 ms for 10 MB on a virtual machine). Where the kernel backs memory
// with transparent huge pages on request, the buffer's 2 MiB-aligned inside asks for them:
// one fault per 2 MiB. Only advice: memory stays as it is where the kernel says no.
void adviseHugePages(char *data, qint64 size)
{
#ifdef MADV_HUGEPAGE
    constexpr quintptr kHugePage = 2 * 1024 * 1024;
    if (size < qint64(2 * kHugePage))
        return;
    const auto begin = (quintptr(data) + kHugePage - 1) & ~(kHugePage - 1);
    const auto end = (quintptr(data) + quintptr(size)) & ~(kHugePage - 1);
    if (end > begin)
        ::madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
#else
    Q_UNUSED(data);
    Q_UNUSED(size);
#endif
}

class PosixFileHandle final : public FileHandle {
public:
    PosixFileHandle(QString path, int fd) : m_path(std::move(path)), m_fd(fd) {}
    ~PosixFileHandle() override
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    const QString &path() const override { return m_path; }

    qint64 read(char *data, qint64 maxBytes) override
    {
        checkOpen(QStringLiteral("Could not read file"));
        qint64 total = 0;
        while (total < maxBytes) {
            const ssize_t n = ::read(m_fd, data + total, size_t(maxBytes - total));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                fail(QStringLiteral("Could not read file"), m_path);
            }
            if (n == 0)
                break;
            total += n;
        }
        return total;
    }

    void write(const char *data, qint64 size) override
    {
        checkOpen(QStringLiteral("Could not write to file"));
        qint64 total = 0;
        while (total < size) {
            const ssize_t n = ::write(m_fd, data + total, size_t(size - total));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                fail(QStringLiteral("Could not write to file"), m_path);
            }
            total += n;
        }
    }

    void setPosition(qint64 position) override
    {
        checkOpen(QStringLiteral("Could not set the position in file"));
        if (::lseek(m_fd, off_t(position), SEEK_SET) < 0)
            fail(QStringLiteral("Could not set the position in file"), m_path);
    }

    qint64 position() override
    {
        checkOpen(QStringLiteral("Could not get the position in file"));
        const off_t at = ::lseek(m_fd, 0, SEEK_CUR);
        if (at < 0)
            fail(QStringLiteral("Could not get the position in file"), m_path);
        return at;
    }

    qint64 length() override
    {
        checkOpen(QStringLiteral("Could not get the length of file"));
        struct stat info {};
        if (::fstat(m_fd, &info) != 0)
            fail(QStringLiteral("Could not get the length of file"), m_path);
        return info.st_size;
    }

    void truncate(qint64 length) override
    {
        checkOpen(QStringLiteral("Could not truncate file"));
        if (::ftruncate(m_fd, off_t(length)) != 0)
            fail(QStringLiteral("Could not truncate file"), m_path);
    }

    void flush() override
    {
        checkOpen(QStringLiteral("Could not flush file"));
        if (::fsync(m_fd) != 0)
            fail(QStringLiteral("Could not flush file"), m_path);
    }

    void lockExclusive() override
    {
        checkOpen(QStringLiteral("Could not lock file"));
        while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EINTR)
                fail(QStringLiteral("Could not lock file"), m_path);
        }
    }

    void unlock() override
    {
        checkOpen(QStringLiteral("Could not unlock file"));
        if (::flock(m_fd, LOCK_UN) != 0)
            fail(QStringLiteral("Could not unlock file"), m_path);
    }

    void close() override
    {
        if (m_fd < 0)
            return;
        const int fd = m_fd;
        m_fd = -1;
        if (::close(fd) != 0 && errno != EINTR)
            fail(QStringLiteral("Could not close file"), m_path);
    }

private:
    void checkOpen(const QString &operation) const
    {
        if (m_fd < 0)
            fail(operation, m_path, EBADF);
    }

    QString m_path;
    int m_fd;
};

class PosixFileLayer final : public FileLayer {
public:
    std::unique_ptr<FileHandle> open(const QString &path, OpenMode mode) override
    {
        int flags = O_CLOEXEC;
        switch (mode) {
        case OpenMode::Read:
            flags |= O_RDONLY;
            break;
        case OpenMode::WriteTruncate:
            flags |= O_WRONLY | O_CREAT | O_TRUNC;
            break;
        case OpenMode::WriteAppend:
            flags |= O_WRONLY | O_CREAT;
            break;
        }
        int fd;
        do {
            fd = ::open(nativePath(path).constData(), flags, 0600);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0)
            fail(QStringLiteral("Could not open file"), path);
        auto handle = std::make_unique<PosixFileHandle>(path, fd);
        if (mode == OpenMode::WriteAppend && ::lseek(fd, 0, SEEK_END) < 0)
            fail(QStringLiteral("Could not open file"), path);
        return handle;
    }

    bool fileExists(const QString &path) override
    {
        struct stat info {};
        return ::stat(nativePath(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
    }

    bool folderExists(const QString &path) override
    {
        struct stat info {};
        return ::stat(nativePath(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
    }

    void createFolder(const QString &path) override
    {
        if (path.isEmpty() || folderExists(path))
            return;
        const int cut = path.lastIndexOf(QLatin1Char('/'));
        if (cut > 0)
            createFolder(path.left(cut));
        if (::mkdir(nativePath(path).constData(), 0700) != 0 && errno != EEXIST)
            fail(QStringLiteral("Could not create folder"), path);
    }

    void createFile(const QString &path) override
    {
        const int fd = ::open(nativePath(path).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0)
            fail(QStringLiteral("Could not create file"), path);
        ::close(fd);
    }

    void deleteFile(const QString &path) override
    {
        if (::unlink(nativePath(path).constData()) != 0)
            fail(QStringLiteral("Could not delete file"), path);
    }

    void rename(const QString &from, const QString &to) override
    {
        if (::rename(nativePath(from).constData(), nativePath(to).constData()) != 0)
            fail(QStringLiteral("Could not rename file to '%1'").arg(to), from);
    }

    QByteArray readFile(const QString &path) override
    {
        auto handle = open(path, OpenMode::Read);
        const qint64 size = handle->length();
        QByteArray bytes = bufferForFile(size);
        const qint64 got = handle->read(bytes.data(), size);
        bytes.truncate(got);
        handle->close();
        return bytes;
    }

    QByteArray bufferForFile(qint64 size) override
    {
        QByteArray bytes(size, Qt::Uninitialized);
        adviseHugePages(bytes.data(), size);
        return bytes;
    }

    void syncFolder(const QString &path) override
    {
        const int fd = ::open(nativePath(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            fail(QStringLiteral("Could not open folder"), path);
        const int result = ::fsync(fd);
        const int error = errno;
        ::close(fd);
        if (result != 0)
            fail(QStringLiteral("Could not flush folder"), path, error);
    }

    QChar separator() const override { return QLatin1Char('/'); }
};

}  // namespace

FileLayer &FileLayer::platform()
{
    static PosixFileLayer layer;
    return layer;
}

}  // namespace quarn
