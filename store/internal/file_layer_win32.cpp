// The file layer on Windows: Win32 handles, LockFileEx for the box lock.

#include "store/file_layer.h"

#include <windows.h>

namespace quarn {

namespace {

const wchar_t *wide(const QString &path)
{
    return reinterpret_cast<const wchar_t *>(path.utf16());
}

QString systemMessage(DWORD error)
{
    wchar_t *buffer = nullptr;
    const DWORD size = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                                          | FORMAT_MESSAGE_IGNORE_INSERTS,
                                      nullptr, error, 0, reinterpret_cast<wchar_t *>(&buffer), 0,
                                      nullptr);
    QString text = size ? QString::fromWCharArray(buffer, int(size)).trimmed()
                        : QStringLiteral("Unknown error");
    if (buffer)
        LocalFree(buffer);
    return text;
}

[[noreturn]] void fail(const QString &operation, const QString &path, DWORD error = GetLastError())
{
    throw FileSystemError(operation, path,
                          QStringLiteral("%1, errno = %2").arg(systemMessage(error)).arg(error),
                          int(error));
}

class Win32FileHandle final : public FileHandle {
public:
    Win32FileHandle(QString path, HANDLE handle) : m_path(std::move(path)), m_handle(handle) {}
    ~Win32FileHandle() override
    {
        if (m_handle != INVALID_HANDLE_VALUE)
            CloseHandle(m_handle);
    }

    const QString &path() const override { return m_path; }

    qint64 read(char *data, qint64 maxBytes) override
    {
        checkOpen(QStringLiteral("Could not read file"));
        qint64 total = 0;
        while (total < maxBytes) {
            const DWORD chunk = DWORD(qMin<qint64>(maxBytes - total, 1 << 30));
            DWORD got = 0;
            if (!ReadFile(m_handle, data + total, chunk, &got, nullptr))
                fail(QStringLiteral("Could not read file"), m_path);
            if (got == 0)
                break;
            total += got;
        }
        return total;
    }

    void write(const char *data, qint64 size) override
    {
        checkOpen(QStringLiteral("Could not write to file"));
        qint64 total = 0;
        while (total < size) {
            const DWORD chunk = DWORD(qMin<qint64>(size - total, 1 << 30));
            DWORD written = 0;
            if (!WriteFile(m_handle, data + total, chunk, &written, nullptr))
                fail(QStringLiteral("Could not write to file"), m_path);
            total += written;
        }
    }

    void setPosition(qint64 position) override
    {
        checkOpen(QStringLiteral("Could not set the position in file"));
        LARGE_INTEGER to;
        to.QuadPart = position;
        if (!SetFilePointerEx(m_handle, to, nullptr, FILE_BEGIN))
            fail(QStringLiteral("Could not set the position in file"), m_path);
    }

    qint64 position() override
    {
        checkOpen(QStringLiteral("Could not get the position in file"));
        LARGE_INTEGER zero;
        zero.QuadPart = 0;
        LARGE_INTEGER at;
        if (!SetFilePointerEx(m_handle, zero, &at, FILE_CURRENT))
            fail(QStringLiteral("Could not get the position in file"), m_path);
        return at.QuadPart;
    }

    qint64 length() override
    {
        checkOpen(QStringLiteral("Could not get the length of file"));
        LARGE_INTEGER size;
        if (!GetFileSizeEx(m_handle, &size))
            fail(QStringLiteral("Could not get the length of file"), m_path);
        return size.QuadPart;
    }

    void truncate(qint64 length) override
    {
        // SetEndOfFile cuts at the position; the position is put back, as ftruncate keeps it.
        const qint64 at = position();
        setPosition(length);
        if (!SetEndOfFile(m_handle))
            fail(QStringLiteral("Could not truncate file"), m_path);
        setPosition(at);
    }

    void flush() override
    {
        checkOpen(QStringLiteral("Could not flush file"));
        if (!FlushFileBuffers(m_handle))
            fail(QStringLiteral("Could not flush file"), m_path);
    }

    void lockExclusive() override
    {
        checkOpen(QStringLiteral("Could not lock file"));
        OVERLAPPED whole{};
        if (!LockFileEx(m_handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                        MAXDWORD, &whole)) {
            fail(QStringLiteral("Could not lock file"), m_path);
        }
    }

    void unlock() override
    {
        checkOpen(QStringLiteral("Could not unlock file"));
        OVERLAPPED whole{};
        if (!UnlockFileEx(m_handle, 0, MAXDWORD, MAXDWORD, &whole))
            fail(QStringLiteral("Could not unlock file"), m_path);
    }

    void close() override
    {
        if (m_handle == INVALID_HANDLE_VALUE)
            return;
        const HANDLE handle = m_handle;
        m_handle = INVALID_HANDLE_VALUE;
        if (!CloseHandle(handle))
            fail(QStringLiteral("Could not close file"), m_path);
    }

private:
    void checkOpen(const QString &operation) const
    {
        if (m_handle == INVALID_HANDLE_VALUE)
            fail(operation, m_path, ERROR_INVALID_HANDLE);
    }

    QString m_path;
    HANDLE m_handle;
};

DWORD attributes(const QString &path)
{
    return GetFileAttributesW(wide(path));
}

class Win32FileLayer final : public FileLayer {
public:
    std::unique_ptr<FileHandle> open(const QString &path, OpenMode mode) override
    {
        DWORD access = GENERIC_WRITE;
        DWORD disposition = OPEN_ALWAYS;
        switch (mode) {
        case OpenMode::Read:
            access = GENERIC_READ;
            disposition = OPEN_EXISTING;
            break;
        case OpenMode::WriteTruncate:
            disposition = CREATE_ALWAYS;
            break;
        case OpenMode::WriteAppend:
            break;
        }
        // Others may read, write, rename and delete while the handle is open, as on POSIX.
        const HANDLE handle =
            CreateFileW(wide(path), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                        nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE)
            fail(QStringLiteral("Could not open file"), path);
        auto file = std::make_unique<Win32FileHandle>(path, handle);
        if (mode == OpenMode::WriteAppend)
            file->setPosition(file->length());
        return file;
    }

    bool fileExists(const QString &path) override
    {
        const DWORD found = attributes(path);
        return found != INVALID_FILE_ATTRIBUTES && !(found & FILE_ATTRIBUTE_DIRECTORY);
    }

    bool folderExists(const QString &path) override
    {
        const DWORD found = attributes(path);
        return found != INVALID_FILE_ATTRIBUTES && (found & FILE_ATTRIBUTE_DIRECTORY);
    }

    void createFolder(const QString &path) override
    {
        if (path.isEmpty() || folderExists(path))
            return;
        const qsizetype cut = qMax(path.lastIndexOf(QLatin1Char('\\')),
                                   path.lastIndexOf(QLatin1Char('/')));
        // "C:" and "\\server\share" are not created.
        if (cut > 0 && !path.left(cut).endsWith(QLatin1Char(':')))
            createFolder(path.left(cut));
        if (!CreateDirectoryW(wide(path), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
            fail(QStringLiteral("Could not create folder"), path);
    }

    void createFile(const QString &path) override
    {
        open(path, OpenMode::WriteAppend)->close();
    }

    void deleteFile(const QString &path) override
    {
        if (!DeleteFileW(wide(path)))
            fail(QStringLiteral("Could not delete file"), path);
    }

    void rename(const QString &from, const QString &to) override
    {
        if (!MoveFileExW(wide(from), wide(to), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            fail(QStringLiteral("Could not rename file to '%1'").arg(to), from);
    }

    QByteArray readFile(const QString &path) override
    {
        auto handle = open(path, OpenMode::Read);
        QByteArray bytes(handle->length(), Qt::Uninitialized);
        bytes.truncate(handle->read(bytes.data(), bytes.size()));
        handle->close();
        return bytes;
    }

    // A rename with MOVEFILE_WRITE_THROUGH is on the disk when it returns; Windows has no
    // separate flush of a folder.
    void syncFolder(const QString &) override {}

    QChar separator() const override { return QLatin1Char('\\'); }
};

}  // namespace

FileLayer &FileLayer::platform()
{
    static Win32FileLayer layer;
    return layer;
}

}  // namespace quarn
