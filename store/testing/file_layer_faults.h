#pragma once

#include "store/file_layer.h"

#include <QMutex>
#include <QString>

#include <functional>
#include <vector>

namespace quarn {

// The calls of the file layer that FaultyFileLayer can make fail.
enum class FileOp { Open, Read, Write, SetPosition, Truncate, Flush, Lock, Close, Delete, Rename,
                    ReadFile, CreateFolder, CreateFile, SyncFolder };

// A file layer over another one that fails chosen calls with a FileSystemError whose reason
// is "Injected failure". Tests use it to reach every failure path of the store. Thread-safe:
// faults are set on the test's thread and met on the store's I/O thread.
class FaultyFileLayer final : public FileLayer {
public:
    explicit FaultyFileLayer(FileLayer &inner = FileLayer::platform());

    // The nth next call of op (1 = the very next one) whose path ends with pathSuffix fails.
    void failAt(FileOp op, int nth = 1, const QString &pathSuffix = {});
    // Every call of op whose path ends with pathSuffix fails until clearFaults.
    void failAlways(FileOp op, const QString &pathSuffix = {});
    // The process kills itself with SIGKILL at the nth next call of op whose path ends with
    // pathSuffix: a crash at an exact point of the work, whatever the machine's speed. The call
    // does not reach the file, except that a write lets its first tornBytes bytes through
    // first (a write torn by the crash); a negative tornBytes, -k, lets the first k whole
    // frames of the write through (a box's write is a run of frames). For child processes of
    // crash tests (POSIX only).
    void killAt(FileOp op, int nth, const QString &pathSuffix = {}, qint64 tornBytes = 0);
    void clearFaults();
    // How many calls of op this layer has seen (failed ones included), optionally only those
    // whose path ends with pathSuffix.
    int calls(FileOp op, const QString &pathSuffix = {}) const;

    // Raises the injected failure when a fault is due for this call; used by the handles too.
    // A kill that is due first hands its torn byte count to beforeKill, when given.
    void check(FileOp op, const QString &path,
               const std::function<void(qint64 tornBytes)> &beforeKill = {});

    std::unique_ptr<FileHandle> open(const QString &path, OpenMode mode) override;
    bool fileExists(const QString &path) override;
    bool folderExists(const QString &path) override;
    void createFolder(const QString &path) override;
    void createFile(const QString &path) override;
    void deleteFile(const QString &path) override;
    void rename(const QString &from, const QString &to) override;
    QByteArray readFile(const QString &path) override;
    QByteArray bufferForFile(qint64 size) override;
    void syncFolder(const QString &path) override;
    QChar separator() const override;

private:
    struct Fault {
        FileOp op;
        int countdown;  // 0 for a fault that fires on every matching call
        QString pathSuffix;
        bool kill = false;  // raise SIGKILL instead of the failure
        qint64 tornBytes = 0;  // of a killed write, the bytes (or -frames) that reach the file
    };

    FileLayer &m_inner;
    mutable QMutex m_mutex;
    std::vector<Fault> m_faults;
    std::vector<std::pair<FileOp, QString>> m_calls;
};

}  // namespace quarn
