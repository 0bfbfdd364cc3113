#pragma once

#include "store/internal/box_file_loader.h"
#include "store/internal/box_io_queue.h"
#include "store/internal/box_storage.h"

#include <memory>
#include <vector>

namespace quarn {

class AesCbcCipher;
class FileHandle;
class FileLayer;
class IoThread;

// The read and append handles of a box file, opened together.
struct BoxFileHandles {
    std::unique_ptr<FileHandle> read;
    std::unique_ptr<FileHandle> append;  // positioned at the end
    qint64 length = 0;

    // Opens both on the box file (I/O thread).
    static BoxFileHandles open(FileLayer &files, const QString &path);
};

// The storage of a box in its folder: the box file of frames, the temporary copy of a
// compaction and the lock file, with the handles that an open box holds. Its fields are
// touched on the GUI thread only; the handles are used by jobs on the I/O thread, which the
// queue runs one at a time.
class BoxFileStorage final : public BoxStorage {
public:
    BoxFileStorage(FileLayer &files, IoThread &io, QString path, QString lockPath,
                   std::shared_ptr<const AesCbcCipher> cipher, BoxFileHandles handles);
    ~BoxFileStorage() override;

    QString path() const override { return m_path; }
    const QString &lockPath() const { return m_lockPath; }
    // The box file's path with ".quarn" replaced by ".quarnc".
    QString compactionPath() const;
    bool supportsCompaction() const override { return true; }
    const AesCbcCipher *cipher() const { return m_cipher.get(); }

    QCoro::Task<void> initialize(const TypeRegistry &typeRegistry, KeyIndex &keyIndex) override;
    QCoro::Task<void> writeFrames(QList<FramePtr> frames) override;
    // Queues the compaction behind all pending file work, unless one is scheduled already.
    // The copy holds the live frames in file order, and also the frames that a pending write
    // would restore if it failed, so that a rollback never points into a dropped frame.
    QCoro::Task<void> compact(const KeyIndex &keyIndex) override;
    QCoro::Task<void> close() override;
    QCoro::Task<void> deleteFiles() override;

    // Where the next frame will start: the end of the last frame written successfully (or the
    // cut of a recovery).
    qint64 writeOffset() const { return m_writeOffset; }
    bool compactionScheduled() const { return m_compactionScheduled; }
    BoxIoQueue &ioQueue() { return m_ioQueue; }

private:
    QCoro::Task<void> writeFramesTask(QList<FramePtr> frames);
    QCoro::Task<void> compactTask(const KeyIndex &keyIndex);
    // Awaits the compaction that leaves the damage found by the load behind; a failure is
    // logged, not raised (nobody waits for it).
    static QCoro::Task<void> rewriteWithoutDamage(QCoro::Task<void> rewrite, KeyIndex *index);
    QCoro::Task<void> closeHandles();
    QCoro::Task<void> deleteFilesTask();
    void adoptHandles(BoxFileHandles handles);

    FileLayer &m_files;
    IoThread &m_io;
    const QString m_path;
    const QString m_lockPath;
    const std::shared_ptr<const AesCbcCipher> m_cipher;
    const BoxFileLoader m_fileLoader{};
    BoxIoQueue m_ioQueue;
    std::unique_ptr<FileHandle> m_readHandle;
    std::unique_ptr<FileHandle> m_appendHandle;
    std::unique_ptr<FileHandle> m_lockHandle;  // holds the lock while the box is open
    qint64 m_writeOffset = 0;
    const TypeRegistry *m_typeRegistry = nullptr;
    bool m_compactionScheduled = false;
};

}  // namespace quarn
