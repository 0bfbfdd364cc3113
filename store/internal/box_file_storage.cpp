#include "store/internal/box_file_storage.h"

#include "store/aes_cbc_cipher.h"
#include "store/binary_writer.h"
#include "store/engine_log.h"
#include "store/file_layer.h"
#include "store/kept_copy.h"
#include "store/internal/box_io_thread.h"
#include "store/internal/compaction.h"
#include "store/internal/frame_writer.h"
#include "store/internal/lock_file.h"
#include "store/quarn_error.h"

#include <algorithm>

namespace quarn {

namespace {

const QString isolatedWarning = QStringLiteral(
    "WARNING: This box is being opened by the ordinary Quarn engine, but it was last opened\n"
    "by the isolate-safe variant of Quarn.\n"
    "Accessing a box from several workers at once can corrupt its data, because each worker\n"
    "keeps its own copy of the box in memory.\n"
    "Always use the isolate-safe variant of Quarn when several workers are involved.");

// The handles of a closed or never opened storage show as this error, not as a crash.
[[noreturn]] void notOpen(const QString &path)
{
    throw FileSystemError(QStringLiteral("Could not write to file"), path,
                          QStringLiteral("the file is not open"));
}

// Closes what is open, keeps going after a failure and reports the first one.
void closeAll(std::initializer_list<FileHandle *> handles)
{
    std::exception_ptr first;
    for (FileHandle *handle : handles) {
        if (!handle)
            continue;
        try {
            handle->close();
        } catch (...) {
            if (!first)
                first = std::current_exception();
        }
    }
    if (first)
        std::rethrow_exception(first);
}

QString currentErrorText()
{
    try {
        throw;
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

QString folderOf(const QString &path, QChar separator)
{
    const qsizetype cut = path.lastIndexOf(separator);
    return cut > 0 ? path.left(cut) : QString(separator);
}

}  // namespace

BoxFileHandles BoxFileHandles::open(FileLayer &files, const QString &path)
{
    BoxFileHandles handles;
    handles.read = files.open(path, OpenMode::Read);
    handles.append = files.open(path, OpenMode::WriteAppend);
    handles.length = handles.append->length();
    return handles;
}

BoxFileStorage::BoxFileStorage(FileLayer &files, IoThread &io, QString path, QString lockPath,
                               std::shared_ptr<const AesCbcCipher> cipher,
                               BoxFileHandles handles)
    : m_files(files), m_io(io), m_path(std::move(path)), m_lockPath(std::move(lockPath)),
      m_cipher(std::move(cipher))
{
    adoptHandles(std::move(handles));
}

BoxFileStorage::~BoxFileStorage() = default;

QString BoxFileStorage::compactionPath() const
{
    QString copy = m_path;
    if (copy.endsWith(QLatin1String(".quarn")))
        copy.chop(6);
    return copy + QStringLiteral(".quarnc");
}

void BoxFileStorage::adoptHandles(BoxFileHandles handles)
{
    m_readHandle = std::move(handles.read);
    m_appendHandle = std::move(handles.append);
    m_writeOffset = handles.length;
}

QCoro::Task<void> BoxFileStorage::initialize(const TypeRegistry &typeRegistry, KeyIndex &keyIndex)
{
    if (m_typeRegistry)
        throw QuarnError(QStringLiteral("The box storage has already been initialized."));
    m_typeRegistry = &typeRegistry;

    FileLayer &files = m_files;
    const QString lockPath = m_lockPath;
    auto locking = m_io.run([&files, lockPath]() { return takeBoxLock(files, lockPath); });
    BoxLock lock = co_await locking;
    m_lockHandle = std::move(lock.handle);
    if (lock.wasIsolated)
        EngineLog::warn(isolatedWarning);

    // The lock is ours: only now is the box file read; the lock record is flushed meanwhile.
    const FrameLoad loaded = co_await m_fileLoader.loadFrames(
        m_files, m_io, *m_readHandle, keyIndex, typeRegistry, m_cipher.get(), m_lockHandle.get());
    if (loaded.clean())
        co_return;
    EngineLog::warn(QStringLiteral("Recovering corrupted box."));
    // The damaged bytes may still be worth something (a frame under another key, a value a
    // later tool can mend): they go into one copy beside the box first, back to back. When that
    // copy cannot be written the box is left as it is, and the open fails.
    FileHandle *append = m_appendHandle.get();
    const QString path = m_path;
    const std::vector<FrameSpan> damaged = loaded.damaged;
    const qint64 cut = loaded.cut();
    auto keeping = m_io.run([&files, path, append, damaged, cut]() {
        const QByteArray bytes = files.readFile(path);
        QByteArray kept;
        for (const FrameSpan &span : damaged)
            kept += QByteArrayView(bytes).sliced(std::min<qint64>(span.offset, bytes.size()))
                        .first(std::min<qint64>(span.length,
                                                qMax<qint64>(0, bytes.size() - span.offset)));
        const QString keptPath = keepCopy(files, path, kept);
        // A torn last write is cut off, so that the next write starts behind the last frame.
        if (cut != -1) {
            append->truncate(cut);
            append->setPosition(cut);
        }
        return keptPath;
    });
    const QString kept = co_await keeping;
    QStringList spans;
    for (const FrameSpan &span : damaged)
        spans << QStringLiteral("%1 bytes at %2").arg(span.length).arg(span.offset);
    EngineLog::warn(QStringLiteral("Kept the damaged bytes of the box (%1) in \"%2\".")
                        .arg(spans.join(QStringLiteral(", ")), kept));
    if (cut != -1)
        m_writeOffset = cut;
    // Damage between sound frames is left behind by writing the box again without it, in the
    // box's queue before any write, so that the next open reads a clean file. The open does
    // not wait for it; a failure leaves the damage for the next open to skip again.
    if (loaded.damagedWithin() && !m_compactionScheduled) {
        m_compactionScheduled = true;
        KeyIndex *index = &keyIndex;
        rewriteWithoutDamage(m_ioQueue.runExclusive([this, index]() { return compactTask(*index); }),
                             index);
    }
}

// A started task runs on by itself; this one only reports how the rewrite ended.
QCoro::Task<void> BoxFileStorage::rewriteWithoutDamage(QCoro::Task<void> rewrite, KeyIndex *index)
{
    try {
        co_await rewrite;
        index->resetDeletedEntries();
    } catch (...) {
        EngineLog::warn(QStringLiteral("Could not write the box again without its damaged bytes: ")
                        + currentErrorText());
    }
}

QCoro::Task<void> BoxFileStorage::writeFrames(QList<FramePtr> frames)
{
    return m_ioQueue.runWrite([this, frames]() { return writeFramesTask(frames); });
}

QCoro::Task<void> BoxFileStorage::writeFramesTask(QList<FramePtr> frames)
{
    BinaryWriter writer(*m_typeRegistry);
    for (const FramePtr &frame : frames)
        frame->length = writeFrame(writer, *frame, m_cipher.get());
    const QByteArray bytes = writer.takeBytes();

    // No handles while the box is open: a compaction could not reopen the file after its
    // swap. Open it again here, so that one failed open does not stop the box for good.
    FileLayer &files = m_files;
    FileHandle *append = m_appendHandle.get();
    const bool reopen = append == nullptr;
    const qint64 start = m_writeOffset;
    const QString path = m_path;
    auto appending = m_io.run([&files, append, reopen, bytes, start, path]() {
        BoxFileHandles reopened;
        FileHandle *target = append;
        qint64 end = start;
        if (reopen) {
            reopened = BoxFileHandles::open(files, path);
            target = reopened.append.get();
            end = reopened.length;
        }
        try {
            target->write(bytes.constData(), bytes.size());
        } catch (...) {
            // A partial write must not leave bytes that a later, shorter write would not
            // cover: cut them off, then write from the old end again.
            try {
                target->truncate(end);
                target->setPosition(end);
            } catch (...) {
            }
            throw;
        }
        return reopened;
    });
    BoxFileHandles reopened = co_await appending;
    if (reopen)
        adoptHandles(std::move(reopened));  // writeOffset: the file's length before the write

    for (const FramePtr &frame : frames) {
        frame->offset = m_writeOffset;
        m_writeOffset += *frame->length;
    }
}

QCoro::Task<void> BoxFileStorage::compact(const KeyIndex &keyIndex)
{
    if (m_compactionScheduled)
        co_return;
    m_compactionScheduled = true;
    const KeyIndex *index = &keyIndex;
    auto compacting = m_ioQueue.runExclusive([this, index]() { return compactTask(*index); });
    co_await compacting;
}

QCoro::Task<void> BoxFileStorage::compactTask(const KeyIndex &keyIndex)
{
    // The live frames now, including those of writes queued behind this task (offset -1),
    // and the frames those writes displaced: a failed write puts them back.
    QList<FramePtr> sorted = keyIndex.frames().toList();
    for (const FramePtr &frame : keyIndex.restorableFrames()) {
        if (!sorted.contains(frame))
            sorted.append(frame);
    }
    std::stable_sort(sorted.begin(), sorted.end(), [](const FramePtr &a, const FramePtr &b) {
        return a->offset < b->offset;
    });
    std::vector<FrameSpan> spans;
    spans.reserve(size_t(sorted.size()));
    for (const FramePtr &frame : sorted) {
        if (frame->offset != -1)
            spans.push_back({frame->offset, qint64(frame->length.value_or(0))});
    }

    FileLayer &files = m_files;
    FileHandle *read = m_readHandle.get();
    FileHandle *append = m_appendHandle.get();
    const QString path = m_path;
    const QString copyPath = compactionPath();
    auto copying = m_io.run([&files, read, path, copyPath, spans]() {
        if (!read)
            notOpen(path);
        auto copy = files.open(copyPath, OpenMode::WriteTruncate);
        try {
            copyFrameSpans(*read, *copy, spans);
            // On the disk before the rename, so that a power loss cannot leave a box file
            // that is empty or partial.
            copy->flush();
        } catch (...) {
            try {
                copy->close();
            } catch (...) {
            }
            throw;
        }
        copy->close();
    });
    co_await copying;

    struct Swap {
        BoxFileHandles handles;
        std::exception_ptr error;      // fails the compaction, after the handles are back
        std::exception_ptr syncError;  // the swap happened; its durability is in doubt
        bool closed = true;            // the old handles closed: the swap was tried
        bool renamed = false;          // the box file is the copy now
    };
    const QChar separator = files.separator();
    auto swapping = m_io.run([&files, read, append, path, copyPath, separator]() {
        Swap swap;
        try {
            closeAll({read, append});
        } catch (...) {
            // No swap under handles in doubt; the box goes on with new ones on its old file.
            swap.error = std::current_exception();
            swap.closed = false;
        }
        if (swap.closed) {
            try {
                files.rename(copyPath, path);
                swap.renamed = true;
            } catch (...) {
                swap.error = std::current_exception();
                try {
                    files.deleteFile(copyPath);
                } catch (...) {
                    swap.error = std::current_exception();
                }
            }
        }
        try {
            swap.handles = BoxFileHandles::open(files, path);
        } catch (...) {
            if (!swap.error)
                swap.error = std::current_exception();
        }
        if (!swap.error) {
            try {
                files.syncFolder(folderOf(path, separator));
            } catch (...) {
                swap.syncError = std::current_exception();
            }
        }
        return swap;
    });
    Swap swap = co_await swapping;
    adoptHandles(std::move(swap.handles));
    // A failure while closing is one before the swap: the copy stays for the next open to
    // delete, and this box is not compacted again until then.
    if (swap.closed)
        m_compactionScheduled = false;

    // Once renamed, the file holds the copy: the frames must move to their new offsets even
    // when the file could not be opened again, or a later compaction would copy wrong bytes.
    if (swap.renamed) {
        qint64 offset = 0;
        for (const FramePtr &frame : sorted) {
            if (frame->offset == -1)
                continue;
            frame->offset = offset;
            offset += *frame->length;
        }
    }
    if (swap.error)
        std::rethrow_exception(swap.error);
    if (swap.syncError)
        std::rethrow_exception(swap.syncError);
}

QCoro::Task<void> BoxFileStorage::close()
{
    return m_ioQueue.runExclusive([this]() { return closeHandles(); });
}

QCoro::Task<void> BoxFileStorage::closeHandles()
{
    FileLayer &files = m_files;
    FileHandle *read = m_readHandle.get();
    FileHandle *append = m_appendHandle.get();
    FileHandle *lock = m_lockHandle.get();
    const QString lockPath = m_lockPath;
    auto closing = m_io.run([&files, read, append, lock, lockPath]() {
        std::exception_ptr failure;
        try {
            closeAll({read, append, lock});
        } catch (...) {
            failure = std::current_exception();
        }
        // Only the holder deletes the lock file: after a failed lock it belongs to the
        // process that holds it.
        if (lock && files.fileExists(lockPath))
            files.deleteFile(lockPath);
        if (failure)
            std::rethrow_exception(failure);
    });
    // Closed or not, the handles are of no further use.
    struct Release {
        BoxFileStorage *storage;
        ~Release()
        {
            storage->m_readHandle.reset();
            storage->m_appendHandle.reset();
            storage->m_lockHandle.reset();
        }
    } release{this};
    co_await closing;
}

QCoro::Task<void> BoxFileStorage::deleteFiles()
{
    return m_ioQueue.runExclusive([this]() { return deleteFilesTask(); });
}

QCoro::Task<void> BoxFileStorage::deleteFilesTask()
{
    co_await closeHandles();
    FileLayer &files = m_files;
    const QString path = m_path;
    auto deleting = m_io.run([&files, path]() {
        if (files.fileExists(path))
            files.deleteFile(path);
    });
    co_await deleting;
}

}  // namespace quarn
