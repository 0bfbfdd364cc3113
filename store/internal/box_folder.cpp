#include "store/internal/box_folder.h"

#include "store/aes_cbc_cipher.h"
#include "store/engine_log.h"
#include "store/file_layer.h"
#include "store/internal/box_file_storage.h"
#include "store/internal/box_io_thread.h"
#include "store/quarn_error.h"

namespace quarn {

namespace {

const QString boxExtension = QStringLiteral(".quarn");
const QString copyExtension = QStringLiteral(".quarnc");
const QString lockExtension = QStringLiteral(".lock");

[[noreturn]] void noFolder()
{
    throw QuarnError(
        QStringLiteral("You need to initialize Quarn or provide a path to store the box."));
}

}  // namespace

QChar BoxFolder::separator() const
{
    return m_files.separator();
}

QString BoxFolder::folderWithoutTrailingSeparator(const QString &folder) const
{
    QString path = folder;
    if (path.size() > 1 && path.endsWith(separator()))
        path.chop(1);
    return path;
}

QString BoxFolder::filePath(const QString &folder, const QString &name,
                            const QString &extension) const
{
    return folderWithoutTrailingSeparator(folder) + separator() + name + extension;
}

bool BoxFolder::findBoxFile(const QString &boxPath, const QString &copyPath) const
{
    if (m_files.fileExists(boxPath)) {
        // A compaction that did not reach its swap: the box file is whole.
        if (m_files.fileExists(copyPath))
            m_files.deleteFile(copyPath);
        return false;
    }
    if (m_files.fileExists(copyPath)) {
        // A compaction that stopped between closing the old file and the swap.
        m_files.rename(copyPath, boxPath);
        return true;
    }
    m_files.createFile(boxPath);
    return false;
}

void BoxFolder::deleteIfExists(FileLayer &files, const QString &path)
{
    if (files.fileExists(path))
        files.deleteFile(path);
}

QCoro::Task<std::unique_ptr<BoxFileStorage>>
BoxFolder::openStorage(QString name, std::optional<QString> folder,
                       std::shared_ptr<const AesCbcCipher> cipher)
{
    if (!folder)
        noFolder();
    const QString folderPath = folderWithoutTrailingSeparator(*folder);
    const QString boxPath = filePath(folderPath, name, boxExtension);
    const QString copyPath = filePath(folderPath, name, copyExtension);
    const QString lockPath = filePath(folderPath, name, lockExtension);

    struct Found {
        bool restored = false;
        BoxFileHandles handles;
    };
    FileLayer &files = m_files;
    const BoxFolder *self = this;
    auto finding = m_io.run([&files, self, folderPath, boxPath, copyPath]() {
        if (!files.folderExists(folderPath))
            files.createFolder(folderPath);
        Found found;
        found.restored = self->findBoxFile(boxPath, copyPath);
        found.handles = BoxFileHandles::open(files, boxPath);
        return found;
    });
    Found found = co_await finding;
    if (found.restored)
        EngineLog::warn(QStringLiteral("Restoring compacted file."));
    co_return std::make_unique<BoxFileStorage>(m_files, m_io, boxPath, lockPath,
                                               std::move(cipher), std::move(found.handles));
}

QCoro::Task<void> BoxFolder::deleteStorageFiles(QString name, std::optional<QString> folder)
{
    if (!folder)
        throw ArgumentError(QStringLiteral("Invalid argument (path): Must not be null"));
    const QString folderPath = folderWithoutTrailingSeparator(*folder);
    const QString boxPath = filePath(folderPath, name, boxExtension);
    const QString copyPath = filePath(folderPath, name, copyExtension);
    const QString lockPath = filePath(folderPath, name, lockExtension);
    FileLayer &files = m_files;
    auto deleting = m_io.run([&files, boxPath, copyPath, lockPath]() {
        // A box that another process holds open keeps its files: its lock is tried first.
        std::unique_ptr<FileHandle> lock;
        if (files.fileExists(lockPath)) {
            lock = files.open(lockPath, OpenMode::WriteAppend);
            lock->lockExclusive();
        }
        deleteIfExists(files, boxPath);
        deleteIfExists(files, copyPath);
        if (lock) {
            files.deleteFile(lockPath);
            lock->close();
        }
    });
    co_await deleting;
}

}  // namespace quarn
