#include "store/internal/box_file_loader.h"

#include "store/aes_cbc_cipher.h"
#include "store/binary_reader.h"
#include "store/file_layer.h"
#include "store/internal/box_io_thread.h"
#include "store/internal/frame_format.h"
#include "store/internal/frame_reader.h"
#include "store/internal/key_index.h"

#include <QThread>
#include <QtEndian>

#include <condition_variable>
#include <exception>
#include <limits>
#include <mutex>
#include <optional>
#include <span>
#include <system_error>
#include <thread>
#include <vector>

namespace quarn {

namespace {

using namespace frame_format;

std::span<const quint8> spanOf(const QByteArray &bytes)
{
    return {reinterpret_cast<const quint8 *>(bytes.constData()), size_t(bytes.size())};
}

// The frames' starts, found from their length prefixes alone. `end` is where the walk stopped:
// the end of the bytes, or a frame that cannot be one (fewer than 4 bytes left, a length below
// the minimum or past the end), which readFrame would refuse for the same reasons.
struct FrameWalk {
    std::vector<qsizetype> starts;
    qsizetype end = 0;
};

FrameWalk walkFrames(std::span<const quint8> bytes)
{
    FrameWalk walk;
    const auto size = qsizetype(bytes.size());
    qsizetype at = 0;
    while (size - at >= kLengthSize) {
        const quint32 length = qFromLittleEndian<quint32>(bytes.data() + at);
        if (length < kMinFrameLength || qint64(length) > size - at)
            break;
        walk.starts.push_back(at);
        at += length;
    }
    walk.end = at;
    return walk;
}

qint64 readFramesSerially(const QByteArray &bytes, KeyIndex &keyIndex,
                          const TypeRegistry &typeRegistry, const AesCbcCipher *cipher)
{
    BinaryReader reader(bytes, typeRegistry);
    // One buffer for every decrypted value of the load.
    std::vector<quint8> scratch;
    while (reader.offset() < reader.bufferLength()) {
        const qint64 frameOffset = reader.offset();
        std::optional<Frame> frame = readFrame(reader, cipher, frameOffset, &scratch);
        if (!frame)
            return frameOffset;
        keyIndex.insertFrame(std::make_shared<Frame>(std::move(*frame)), false);
    }
    return -1;
}

// The frames between the walk's starts, checked and decoded in chunks of consecutive frames
// by worker threads and by the calling thread, which inserts the chunks in file order and
// decodes the next free chunk whenever the one it needs is not ready. A chunk stops at its
// first bad frame; no chunk after the first bad one is started.
class ParallelLoad {
public:
    ParallelLoad(const QByteArray &bytes, FrameWalk walk, const TypeRegistry &typeRegistry,
                 const AesCbcCipher *cipher, const FrameLoadSplit &split)
        : m_bytes(spanOf(bytes)), m_walk(std::move(walk)), m_registry(typeRegistry),
          m_cipher(cipher), m_decoded(m_walk.starts.size())
    {
        const qsizetype chunkBytes = qMax<qsizetype>(1, split.chunkBytes);
        qsizetype taken = chunkBytes;
        for (size_t i = 0; i < m_walk.starts.size(); ++i) {
            if (taken >= chunkBytes) {
                m_chunkFirst.push_back(i);
                taken = 0;
            }
            taken += frameEnd(i) - m_walk.starts[i];
        }
        m_chunkFirst.push_back(m_walk.starts.size());
        m_chunkDone.assign(chunkCount(), false);
        m_workerCount = size_t(qMax(0, split.threads - 1));
        m_maxAheadBytes = split.maxAheadBytes;
    }

    ~ParallelLoad()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_room.notify_all();
        for (std::thread &thread : m_threads)
            thread.join();
    }

    ParallelLoad(const ParallelLoad &) = delete;
    ParallelLoad &operator=(const ParallelLoad &) = delete;

    size_t chunkCount() const { return m_chunkFirst.size() - 1; }

    qint64 run(KeyIndex &keyIndex)
    {
        startWorkers();
        std::vector<quint8> scratch;
        for (size_t chunk = 0; chunk < chunkCount(); ++chunk) {
            waitFor(chunk, scratch);
            for (size_t i = m_chunkFirst[chunk]; i < m_chunkFirst[chunk + 1]; ++i) {
                Decoded &decoded = m_decoded[i];
                switch (decoded.state) {
                case Decoded::Good: keyIndex.insertFrame(std::move(decoded.frame), false); break;
                case Decoded::Bad: return m_walk.starts[i];
                case Decoded::Failed: std::rethrow_exception(decoded.error);
                case Decoded::Pending: Q_UNREACHABLE();
                }
            }
            {
                std::lock_guard lock(m_mutex);
                m_inserted = chunk + 1;
            }
            m_room.notify_all();
        }
        return m_walk.end < qsizetype(m_bytes.size()) ? m_walk.end : -1;
    }

private:
    // One frame as decoded: its frame, or where decoding stopped in its chunk.
    struct Decoded {
        enum State : quint8 { Pending, Good, Bad, Failed };
        State state = Pending;
        FramePtr frame;
        // The codec's or the cipher's error of a frame with a good CRC.
        std::exception_ptr error;
    };

    qsizetype frameEnd(size_t i) const
    {
        return i + 1 < m_walk.starts.size() ? m_walk.starts[i + 1] : m_walk.end;
    }

    void startWorkers()
    {
        const size_t workers = qMin(m_workerCount, chunkCount() - 1);
        try {
            for (size_t w = 0; w < workers; ++w) {
                // Made here, so that a worker never fails before it has taken a chunk.
                std::unique_ptr<AesCbcCipher> own = m_cipher ? m_cipher->copyForAnotherThread()
                                                             : nullptr;
                m_threads.emplace_back([this, cipher = own.get()] { work(cipher); });
                m_ciphers.push_back(std::move(own));
            }
        } catch (const std::system_error &) {
            // No more threads to be had: the ones started and the caller do the rest.
        }
    }

    qsizetype chunkStart(size_t chunk) const { return m_walk.starts[m_chunkFirst[chunk]]; }

    // Under the mutex: whether the next chunk may be taken now. Every thread may hold one
    // chunk beyond the ones inserted; more only within the bytes allowed ahead.
    bool mayClaim() const
    {
        if (m_stop || m_nextClaim >= chunkCount() || m_nextClaim > m_failedChunk)
            return false;
        return m_nextClaim <= m_inserted + m_workerCount
            || chunkStart(m_nextClaim) - chunkStart(m_inserted) < m_maxAheadBytes;
    }

    // Under the mutex: whether no chunk will ever be free for a worker again.
    bool nothingLeft() const
    {
        return m_stop || m_nextClaim >= chunkCount() || m_nextClaim > m_failedChunk;
    }

    void work(const AesCbcCipher *cipher)
    {
        std::vector<quint8> scratch;
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_room.wait(lock, [this] { return mayClaim() || nothingLeft(); });
            if (!mayClaim())
                return;
            const size_t chunk = m_nextClaim++;
            lock.unlock();
            const bool sound = decodeChunk(chunk, cipher, scratch);
            lock.lock();
            finish(chunk, sound);
            m_progress.notify_one();
        }
    }

    // The caller until `chunk` is decoded: decoding free chunks itself, else waiting.
    void waitFor(size_t chunk, std::vector<quint8> &scratch)
    {
        std::unique_lock lock(m_mutex);
        while (!m_chunkDone[chunk]) {
            if (mayClaim()) {
                const size_t own = m_nextClaim++;
                lock.unlock();
                const bool sound = decodeChunk(own, m_cipher, scratch);
                lock.lock();
                finish(own, sound);
            } else {
                m_progress.wait(lock);
            }
        }
    }

    // Under the mutex.
    void finish(size_t chunk, bool sound)
    {
        m_chunkDone[chunk] = true;
        if (!sound)
            m_failedChunk = qMin(m_failedChunk, chunk);
    }

    // Checks and decodes the chunk's frames up to its first bad one; false when there is one.
    // Throws nothing: a frame's error is kept for the caller to raise in file order.
    bool decodeChunk(size_t chunk, const AesCbcCipher *cipher, std::vector<quint8> &scratch)
    {
        BinaryReader reader(m_bytes, m_registry);
        for (size_t i = m_chunkFirst[chunk]; i < m_chunkFirst[chunk + 1]; ++i) {
            Decoded &decoded = m_decoded[i];
            try {
                const qsizetype start = m_walk.starts[i];
                reader.setOffset(start);
                std::optional<Frame> frame = readFrame(reader, cipher, start, &scratch);
                if (!frame) {
                    decoded.state = Decoded::Bad;
                    return false;
                }
                decoded.frame = std::make_shared<Frame>(std::move(*frame));
                decoded.state = Decoded::Good;
            } catch (...) {
                decoded.error = std::current_exception();
                decoded.state = Decoded::Failed;
                return false;
            }
        }
        return true;
    }

    const std::span<const quint8> m_bytes;
    const FrameWalk m_walk;
    const TypeRegistry &m_registry;
    // The caller's; each worker has a copy in m_ciphers.
    const AesCbcCipher *const m_cipher;
    // Per frame; each written by the thread that took its chunk, read by the caller once the
    // chunk is done (the mutex orders the two).
    std::vector<Decoded> m_decoded;
    // The first frame of each chunk, then the number of frames.
    std::vector<size_t> m_chunkFirst;
    size_t m_workerCount = 0;
    // How far past the first chunk not yet inserted decoding may start.
    qsizetype m_maxAheadBytes = 0;

    std::mutex m_mutex;
    // A chunk was done (the caller waits for it).
    std::condition_variable m_progress;
    // A chunk was inserted or the load ends (workers wait for room ahead).
    std::condition_variable m_room;
    // Under m_mutex.
    std::vector<bool> m_chunkDone;
    size_t m_nextClaim = 0;
    size_t m_inserted = 0;
    size_t m_failedChunk = std::numeric_limits<size_t>::max();
    bool m_stop = false;

    std::vector<std::unique_ptr<AesCbcCipher>> m_ciphers;
    std::vector<std::thread> m_threads;
};

}  // namespace

FrameLoadSplit FrameLoadSplit::forThisMachine()
{
    // Beyond four threads a load gains little (measured on history boxes): the caller's
    // insertion and the allocation of the values are then the limit.
    constexpr int kMostThreads = 4;
    FrameLoadSplit split;
    split.threads = qBound(1, QThread::idealThreadCount(), kMostThreads);
    return split;
}

qint64 readFramesInto(const QByteArray &bytes, KeyIndex &keyIndex,
                      const TypeRegistry &typeRegistry, const AesCbcCipher *cipher,
                      const FrameLoadSplit &split)
{
    if (split.threads <= 1 || bytes.size() < split.minParallelBytes)
        return readFramesSerially(bytes, keyIndex, typeRegistry, cipher);
    FrameWalk walk = walkFrames(spanOf(bytes));
    ParallelLoad load(bytes, std::move(walk), typeRegistry, cipher, split);
    if (load.chunkCount() < 2)
        return readFramesSerially(bytes, keyIndex, typeRegistry, cipher);
    return load.run(keyIndex);
}

QCoro::Task<qint64> BoxFileLoader::loadFrames(FileLayer &files, IoThread &io, QString path,
                                              KeyIndex &keyIndex,
                                              const TypeRegistry &typeRegistry,
                                              const AesCbcCipher *cipher,
                                              FileHandle *flushAlongside) const
{
    auto read = io.run([&files, path]() { return files.readFile(path); });
    const QByteArray bytes = co_await read;
    std::optional<QCoro::Task<void>> flushing;
    if (flushAlongside)
        flushing.emplace(io.run([flushAlongside]() { flushAlongside->flush(); }));
    qint64 badFrame = -1;
    std::exception_ptr decodeError;
    try {
        badFrame = readFramesInto(bytes, keyIndex, typeRegistry, cipher);
    } catch (...) {
        decodeError = std::current_exception();
    }
    // Awaited whatever the decoding did: the flush uses the handle until it is done.
    if (flushing)
        co_await *flushing;
    if (decodeError)
        std::rethrow_exception(decodeError);
    co_return badFrame;
}

}  // namespace quarn
