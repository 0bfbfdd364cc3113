// The file layer on Windows: Win32 handles, LockFileEx for the box lock. The calls themselves
// are in win32_file.cpp, free of Qt; this file turns their error codes into FileSystemErrors.

#include "store/file_layer.h"

#include "win32_file.h"

namespace quarn {

namespace {

std::wstring wide(const QString &path)
{
    return path.toStdWString();
}

[[noreturn]] void fail(const QString &operation, const QString &path, DWORD error)
{
    throw FileSystemError(operation, path,
                          QStringLiteral("%1, errno = %2")
                              .arg(QString::fromStdString(win32::systemMessage(error)))
                              .arg(error),
                          int(error));
}

void check(DWORD error, const QString &operation, const QString &path)
{
    if (error != ERROR_SUCCESS)
        fail(operation, path, error);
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
        const QString operation = QStringLiteral("Could not read file");
        checkOpen(operation);
        std::int64_t got = 0;
        check(win32::readFully(m_handle, data, maxBytes, got), operation, m_path);
        return got;
    }

    void write(const char *data, qint64 size) override
    {
        const QString operation = QStringLiteral("Could not write to file");
        checkOpen(operation);
        check(win32::writeFully(m_handle, data, size), operation, m_path);
    }

    void setPosition(qint64 position) override
    {
        const QString operation = QStringLiteral("Could not set the position in file");
        checkOpen(operation);
        check(win32::setPosition(m_handle, position), operation, m_path);
    }

    qint64 position() override
    {
        const QString operation = QStringLiteral("Could not get the position in file");
        checkOpen(operation);
        std::int64_t at = 0;
        check(win32::position(m_handle, at), operation, m_path);
        return at;
    }

    qint64 length() override
    {
        const QString operation = QStringLiteral("Could not get the length of file");
        checkOpen(operation);
        std::int64_t size = 0;
        check(win32::fileLength(m_handle, size), operation, m_path);
        return size;
    }

    void truncate(qint64 length) override
    {
        const QString operation = QStringLiteral("Could not truncate file");
        checkOpen(operation);
        check(win32::truncateAt(m_handle, length), operation, m_path);
    }

    void flush() override
    {
        const QString operation = QStringLiteral("Could not flush file");
        checkOpen(operation);
        check(win32::flushToDisk(m_handle), operation, m_path);
    }

    void lockExclusive() override
    {
        const QString operation = QStringLiteral("Could not lock file");
        checkOpen(operation);
        check(win32::lockWhole(m_handle), operation, m_path);
    }

    void unlock() override
    {
        const QString operation = QStringLiteral("Could not unlock file");
        checkOpen(operation);
        check(win32::unlockWhole(m_handle), operation, m_path);
    }

    void close() override
    {
        if (m_handle == INVALID_HANDLE_VALUE)
            return;
        const HANDLE handle = m_handle;
        m_handle = INVALID_HANDLE_VALUE;
        if (!CloseHandle(handle))
            fail(QStringLiteral("Could not close file"), m_path, GetLastError());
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

class Win32FileLayer final : public FileLayer {
public:
    std::unique_ptr<FileHandle> open(const QString &path, OpenMode mode) override
    {
        win32::FileOpen how = win32::FileOpen::Read;
        switch (mode) {
        case OpenMode::Read:
            break;
        case OpenMode::WriteTruncate:
            how = win32::FileOpen::WriteTruncate;
            break;
        case OpenMode::WriteAppend:
            how = win32::FileOpen::WriteAppend;
            break;
        }
        HANDLE handle = INVALID_HANDLE_VALUE;
        check(win32::openFile(wide(path), how, handle), QStringLiteral("Could not open file"), path);
        return std::make_unique<Win32FileHandle>(path, handle);
    }

    bool fileExists(const QString &path) override { return win32::fileExists(wide(path)); }

    bool folderExists(const QString &path) override { return win32::folderExists(wide(path)); }

    void createFolder(const QString &path) override
    {
        check(win32::createFolders(wide(path)), QStringLiteral("Could not create folder"), path);
    }

    void createFile(const QString &path) override
    {
        open(path, OpenMode::WriteAppend)->close();
    }

    void deleteFile(const QString &path) override
    {
        check(win32::deleteFile(wide(path)), QStringLiteral("Could not delete file"), path);
    }

    void rename(const QString &from, const QString &to) override
    {
        check(win32::replaceFile(wide(from), wide(to)),
              QStringLiteral("Could not rename file to '%1'").arg(to), from);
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
