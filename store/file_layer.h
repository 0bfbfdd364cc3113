#pragma once

#include <QByteArray>
#include <QString>

#include <exception>
#include <memory>
#include <string>

namespace quarn {

// A failure of the file system, with the operation, the path and the system's reason.
// The store lets these through unchanged; they are not QuarnErrors.
class FileSystemError : public std::exception {
public:
    FileSystemError(QString operation, QString path, QString reason, int osError = 0);

    const QString &operation() const { return m_operation; }
    const QString &path() const { return m_path; }
    const QString &reason() const { return m_reason; }
    int osError() const { return m_osError; }
    // "FileSystemError: " + operation + ", path = '" + path + "' (" + reason + ")".
    QString toString() const;
    const char *what() const noexcept override { return m_what.c_str(); }

private:
    QString m_operation;
    QString m_path;
    QString m_reason;
    int m_osError;
    std::string m_what;
};

enum class OpenMode {
    Read,           // reading from offset 0
    WriteTruncate,  // writing; created when missing, cut to zero length
    WriteAppend,    // writing; created when missing, kept, positioned at its end
};

// One open file. Not thread-safe: a handle is used by one thread at a time (the store's I/O
// thread). Every failure raises FileSystemError. Writes go straight to the operating system
// (no buffering of our own), so a completed write survives a crash of the process.
class FileHandle {
public:
    FileHandle() = default;
    FileHandle(const FileHandle &) = delete;
    FileHandle &operator=(const FileHandle &) = delete;
    virtual ~FileHandle() = default;

    virtual const QString &path() const = 0;
    // Reads up to maxBytes at the position; returns how many were read (0 at the end).
    virtual qint64 read(char *data, qint64 maxBytes) = 0;
    // Writes all bytes at the position, or fails.
    virtual void write(const char *data, qint64 size) = 0;
    virtual void setPosition(qint64 position) = 0;
    virtual qint64 position() = 0;
    virtual qint64 length() = 0;
    virtual void truncate(qint64 length) = 0;
    // Forces the written bytes onto the disk (fsync).
    virtual void flush() = 0;
    // An exclusive lock over the whole file that fails at once when another open file
    // description holds it. Released by unlock or close.
    virtual void lockExclusive() = 0;
    virtual void unlock() = 0;
    // Idempotent; the destructor closes too, ignoring failures.
    virtual void close() = 0;
};

// The one seam through which the store reaches the file system. Implementations must be
// usable from any thread; the store calls them from its I/O thread only.
class FileLayer {
public:
    FileLayer() = default;
    FileLayer(const FileLayer &) = delete;
    FileLayer &operator=(const FileLayer &) = delete;
    virtual ~FileLayer() = default;

    virtual std::unique_ptr<FileHandle> open(const QString &path, OpenMode mode) = 0;
    virtual bool fileExists(const QString &path) = 0;
    virtual bool folderExists(const QString &path) = 0;
    // Creates the folder with all missing parents.
    virtual void createFolder(const QString &path) = 0;
    // Creates an empty file when it does not exist.
    virtual void createFile(const QString &path) = 0;
    virtual void deleteFile(const QString &path) = 0;
    // Renames, replacing an existing file at the target atomically.
    virtual void rename(const QString &from, const QString &to) = 0;
    virtual QByteArray readFile(const QString &path) = 0;
    // Uninitialised memory to read a whole file of `size` bytes into. A platform may back a
    // large one with huge pages: filling fresh memory page by page costs a fault per page.
    virtual QByteArray bufferForFile(qint64 size);
    // Makes the folder's entries (a rename, a new file) durable.
    virtual void syncFolder(const QString &path) = 0;
    // The platform's path separator.
    virtual QChar separator() const = 0;

    // The implementation of this platform; lives for the whole process.
    static FileLayer &platform();
};

}  // namespace quarn
