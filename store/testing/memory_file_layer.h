#pragma once

#include "store/file_layer.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

namespace quarn {

// A file layer that keeps every folder and file in memory, for tests that need no disk. It
// behaves as the POSIX layer does where the store can tell: paths use '/', the root "/" always
// exists, a file's folder must exist, handles keep a file that is renamed or deleted under
// them, writes past the end fill the gap with zero bytes, and the exclusive lock belongs to one
// open handle at a time, freed by unlock or close. Failures are FileSystemErrors with the
// operations and the errno texts of the POSIX layer. Thread-safe; handles follow the seam's
// rule (one thread at a time each).
class MemoryFileLayer final : public FileLayer {
public:
    MemoryFileLayer();
    ~MemoryFileLayer() override;

    // The bytes of a file, or none when there is no such file; for tests to look at.
    std::optional<QByteArray> contents(const QString &path) const;
    // Writes a file whole, creating it (and its folders) or replacing its bytes.
    void setContents(const QString &path, const QByteArray &bytes);

    std::unique_ptr<FileHandle> open(const QString &path, OpenMode mode) override;
    bool fileExists(const QString &path) override;
    bool folderExists(const QString &path) override;
    void createFolder(const QString &path) override;
    void createFile(const QString &path) override;
    void deleteFile(const QString &path) override;
    void rename(const QString &from, const QString &to) override;
    QByteArray readFile(const QString &path) override;
    void syncFolder(const QString &path) override;
    QChar separator() const override;

    // What a file is: its bytes and the handle that holds its lock. Shared with the handles,
    // so that a file renamed or deleted while open stays readable through them.
    struct Node {
        QByteArray bytes;
        const void *lockHolder = nullptr;
    };

    // The state behind one mutex, shared with the handles (they may outlive the layer).
    struct State {
        mutable QMutex mutex;
        QHash<QString, std::shared_ptr<Node>> files;
        QSet<QString> folders;
    };

private:
    std::shared_ptr<State> m_state;
};

}  // namespace quarn
