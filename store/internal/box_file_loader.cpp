#include "store/internal/box_file_loader.h"

#include "store/aes_cbc_cipher.h"
#include "store/binary_reader.h"
#include "store/file_layer.h"
#include "store/internal/box_io_thread.h"
#include "store/internal/frame_format.h"
#include "store/internal/frame_reader.h"
#include "store/internal/key_index.h"
#include "store/quarn_error.h"

#include <QThread>
#include <QtEndian>

#include <condition_variable>
#include <cstdlib>
#include <deque>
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

// The frame at `at`; none when no frame passes there: a bad length or CRC, or a value that
// does not decode or decrypt. Only the store's own errors count as damage.
std::optional<Frame> frameAt(BinaryReader &reader, qint64 at, const AesCbcCipher *cipher,
                             std::vector<quint8> &scratch)
{
    reader.setOffset(qsizetype(at));
    try {
        return readFrame(reader, cipher, at, &scratch);
    } catch (const QuarnError &) {
        reader.setOffset(qsizetype(at));
        return std::nullopt;
    }
}

// Whether a frame may start at `at`, from its first bytes alone: a length that fits, a key tag
// and a key that fit, and for an encrypted value whole blocks behind the vector. The search
// behind damage asks this before it spends a CRC over the claimed length (garbage would
// otherwise claim megabytes at many offsets).
bool mayStartFrame(std::span<const quint8> bytes, qint64 at, bool encrypted)
{
    const qint64 left = qint64(bytes.size()) - at;
    if (left < kMinFrameLength + 1)
        return false;
    const quint32 length = qFromLittleEndian<quint32>(bytes.data() + at);
    if (length < kMinFrameLength + 1 || qint64(length) > left)
        return false;
    const quint8 tag = bytes[size_t(at + kLengthSize)];
    qint64 keyLength = 0;
    if (tag == kIntKeyTag)
        keyLength = 1 + 4;
    else if (tag == kStringKeyTag && length >= kMinFrameLength + 2)
        keyLength = 2 + bytes[size_t(at + kLengthSize + 1)];
    else
        return false;
    const qint64 valueLength = qint64(length) - kMinFrameLength - keyLength;
    if (valueLength < 0)
        return false;
    return !encrypted || valueLength == 0
           || (valueLength >= kIvSize + kBlockSize && valueLength % kBlockSize == 0);
}

// From `at` to the end: every frame that passes goes into the index; after one that does
// not, the search goes on byte by byte for the next that does, and the bytes passed over are
// recorded as damaged.
void readFramesFrom(std::span<const quint8> all, qint64 at, KeyIndex &keyIndex,
                    const TypeRegistry &typeRegistry, const AesCbcCipher *cipher, FrameLoad &load)
{
    BinaryReader reader(all, typeRegistry);
    const qint64 end = qint64(all.size());
    // One buffer for every decrypted value of the load.
    std::vector<quint8> scratch;
    while (at < end) {
        std::optional<Frame> frame = frameAt(reader, at, cipher, scratch);
        if (!frame) {
            const qint64 damagedFrom = at;
            for (++at; at < end; ++at) {
                if (!mayStartFrame(all, at, cipher != nullptr))
                    continue;
                frame = frameAt(reader, at, cipher, scratch);
                if (frame)
                    break;
            }
            load.damaged.push_back({damagedFrom, at - damagedFrom});
            if (!frame)
                break;
        }
        at += *frame->length;
        keyIndex.insertFrame(std::make_shared<Frame>(std::move(*frame)), false);
    }
}

// glibc gives each thread a heap of its own that grows a page at a time, every step an
// mprotect under the process's memory-map lock: in a fresh process, threads that decode
// megabytes of values queue on that lock (a fifth of the open). Growing the thread's heap once
// by what its share of the values will take, then freeing it, keeps the grown mapping (freed
// pages are given back, the mapping stays), so that the decoding allocates without those steps.
void growThreadHeap(qsizetype bytes)
{
#ifdef __GLIBC__
    // Below malloc's threshold for blocks of their own mapping, so that they come from the heap.
    constexpr qsizetype kBlock = 64 * 1024;
    constexpr qsizetype kMost = 32 * 1024 * 1024;
    const qsizetype grown = qMin(bytes, kMost);
    std::vector<void *> blocks;
    blocks.reserve(size_t(grown / kBlock + 1));
    for (qsizetype n = 0; n < grown; n += kBlock)
        blocks.push_back(std::malloc(kBlock));
    for (void *block : blocks)
        std::free(block);
#else
    Q_UNUSED(bytes);
#endif
}

// Chunks of consecutive frames, formed from the frames' length prefixes as the bytes arrive,
// checked and decoded by worker threads (and by the caller once it inserts), and inserted by
// the caller in file order. The caller decodes the next free chunk itself whenever the one it
// needs is not ready. A chunk stops at its first bad frame; no chunk after the first bad one
// is started.
class ParallelLoad {
public:
    ParallelLoad(std::span<const quint8> bytes, const TypeRegistry &typeRegistry,
                 const AesCbcCipher *cipher, const FrameLoadSplit &split)
        : m_bytes(bytes), m_registry(typeRegistry), m_cipher(cipher),
          m_chunkBytes(qMax<qsizetype>(1, split.chunkBytes)),
          m_workerCount(size_t(qMax(0, split.threads - 1))), m_maxAheadBytes(split.maxAheadBytes),
          m_end(qsizetype(bytes.size()))
    {
        startWorkers();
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

private:
    void startWorkers()
    {
        try {
            for (size_t w = 0; w < m_workerCount; ++w) {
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

public:
    // From the reading thread: the bytes up to `end` are in place. With `last`, no more will
    // come and the file ends at `end` (which may be short of the buffer).
    void arrived(qsizetype end, bool last)
    {
        {
            std::lock_guard lock(m_mutex);
            m_arrived = qMin(end, qsizetype(m_bytes.size()));
            if (last)
                m_end = m_arrived;
            formChunks(last);
        }
        m_room.notify_all();
    }

    // Once the last bytes arrived: inserts every good frame in file order up to the first
    // frame that does not pass (a bad length or CRC, or a value that does not decode). Returns
    // that frame's offset, or -1. Errors other than the store's own are raised.
    qint64 run(KeyIndex &keyIndex)
    {
        std::vector<quint8> scratch;
        for (size_t chunk = 0;; ++chunk) {
            Chunk *current = waitFor(chunk, scratch);
            if (!current)
                break;
            for (size_t i = 0; i < current->starts.size(); ++i) {
                Decoded &decoded = current->decoded[i];
                switch (decoded.state) {
                case Decoded::Good: keyIndex.insertFrame(std::move(decoded.frame), false); break;
                case Decoded::Bad: return current->starts[i];
                case Decoded::Failed:
                    try {
                        std::rethrow_exception(decoded.error);
                    } catch (const QuarnError &) {
                        return current->starts[i];
                    }
                case Decoded::Pending: Q_UNREACHABLE();
                }
            }
            {
                std::lock_guard lock(m_mutex);
                m_inserted = chunk + 1;
                // What the chunk decoded is in the index now.
                current->decoded = {};
            }
            m_room.notify_all();
        }
        std::lock_guard lock(m_mutex);
        return m_walkAt < m_end ? m_walkAt : -1;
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

    struct Chunk {
        std::vector<qsizetype> starts;  // of its frames, in file order
        // Per frame; written by the thread that took the chunk, read by the caller once the
        // chunk is done (the mutex orders the two).
        std::vector<Decoded> decoded;
        bool done = false;  // under the mutex
    };

    // Under the mutex: walks the frames that have wholly arrived, from their length prefixes
    // alone, closing a chunk at every m_chunkBytes. The walk stops for good at a frame that
    // cannot be one (fewer than 4 bytes left at the end, a length below the minimum or past
    // the end), which readFrame would refuse for the same reasons; with the last bytes in, the
    // rest becomes the last chunk.
    void formChunks(bool last)
    {
        while (!m_walkStopped && m_arrived - m_walkAt >= kLengthSize) {
            const quint32 length = qFromLittleEndian<quint32>(m_bytes.data() + m_walkAt);
            if (length < kMinFrameLength || qint64(length) > m_end - m_walkAt) {
                m_walkStopped = true;
                break;
            }
            if (qint64(length) > m_arrived - m_walkAt)
                break;  // not all of it yet
            m_forming.starts.push_back(m_walkAt);
            m_formingBytes += length;
            m_walkAt += length;
            if (m_formingBytes >= m_chunkBytes)
                closeChunk();
        }
        if (last) {
            m_walkStopped = true;
            if (!m_forming.starts.empty())
                closeChunk();
            m_allFormed = true;
        }
    }

    void closeChunk()
    {
        m_forming.decoded.resize(m_forming.starts.size());
        m_chunks.push_back(std::move(m_forming));
        m_forming = Chunk();
        m_formingBytes = 0;
    }

    qsizetype chunkStart(size_t chunk) const { return m_chunks[chunk].starts.front(); }

    // Under the mutex: whether the next chunk may be taken now. Every thread may hold one
    // chunk beyond the ones inserted; more only within the bytes allowed ahead.
    bool mayClaim() const
    {
        if (m_stop || m_nextClaim >= m_chunks.size() || m_nextClaim > m_failedChunk)
            return false;
        return m_nextClaim <= m_inserted + m_workerCount
            || chunkStart(m_nextClaim) - chunkStart(m_inserted) < m_maxAheadBytes;
    }

    // Under the mutex: whether no chunk will ever be free for a worker again.
    bool nothingLeft() const
    {
        return m_stop || m_nextClaim > m_failedChunk
            || (m_allFormed && m_nextClaim >= m_chunks.size());
    }

    void work(const AesCbcCipher *cipher)
    {
        // Text decodes to about twice its bytes (UTF-16), shared among the workers and the
        // caller.
        growThreadHeap(2 * qsizetype(m_bytes.size()) / qsizetype(m_workerCount + 1));
        std::vector<quint8> scratch;
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_room.wait(lock, [this] { return mayClaim() || nothingLeft(); });
            if (!mayClaim())
                return;
            const size_t chunk = m_nextClaim++;
            Chunk &taken = m_chunks[chunk];  // deque elements stay where they are
            lock.unlock();
            const bool sound = decodeChunk(taken, cipher, scratch);
            lock.lock();
            finish(chunk, taken, sound);
            m_progress.notify_one();
        }
    }

    // The caller until `chunk` is decoded: decoding free chunks itself, else waiting. None
    // when there is no such chunk: every byte has arrived, so every chunk is formed.
    Chunk *waitFor(size_t chunk, std::vector<quint8> &scratch)
    {
        std::unique_lock lock(m_mutex);
        if (chunk >= m_chunks.size())
            return nullptr;
        Chunk &wanted = m_chunks[chunk];
        while (!wanted.done) {
            if (mayClaim()) {
                const size_t own = m_nextClaim++;
                Chunk &taken = m_chunks[own];
                lock.unlock();
                const bool sound = decodeChunk(taken, m_cipher, scratch);
                lock.lock();
                finish(own, taken, sound);
            } else {
                m_progress.wait(lock);
            }
        }
        return &wanted;
    }

    // Under the mutex.
    void finish(size_t chunk, Chunk &done, bool sound)
    {
        done.done = true;
        if (!sound)
            m_failedChunk = qMin(m_failedChunk, chunk);
    }

    // Checks and decodes the chunk's frames up to its first bad one; false when there is one.
    // Throws nothing: a frame's error is kept for the caller to raise in file order.
    bool decodeChunk(Chunk &chunk, const AesCbcCipher *cipher, std::vector<quint8> &scratch)
    {
        BinaryReader reader(m_bytes, m_registry);
        for (size_t i = 0; i < chunk.starts.size(); ++i) {
            Decoded &decoded = chunk.decoded[i];
            try {
                const qsizetype start = chunk.starts[i];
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

    // The whole buffer; only the bytes before m_arrived are read, and only once a chunk
    // holding them was formed under the mutex after they arrived.
    const std::span<const quint8> m_bytes;
    const TypeRegistry &m_registry;
    // The caller's; each worker has a copy in m_ciphers.
    const AesCbcCipher *const m_cipher;
    const qsizetype m_chunkBytes;
    const size_t m_workerCount;
    // How far past the first chunk not yet inserted decoding may start.
    const qsizetype m_maxAheadBytes;

    std::mutex m_mutex;
    // A chunk was done (the caller waits for it).
    std::condition_variable m_progress;
    // Bytes arrived, a chunk was inserted, or the load ends (workers wait for these).
    std::condition_variable m_room;
    // Everything below is under m_mutex.
    qsizetype m_arrived = 0;
    qsizetype m_end;  // of the file: the buffer's size until the last bytes say otherwise
    qsizetype m_walkAt = 0;  // the first frame not yet in a chunk
    bool m_walkStopped = false;
    bool m_allFormed = false;
    Chunk m_forming;
    qsizetype m_formingBytes = 0;
    std::deque<Chunk> m_chunks;
    size_t m_nextClaim = 0;
    size_t m_inserted = 0;
    size_t m_failedChunk = std::numeric_limits<size_t>::max();
    bool m_stop = false;

    std::vector<std::unique_ptr<AesCbcCipher>> m_ciphers;
    std::vector<std::thread> m_threads;
};

bool readsSerially(const FrameLoadSplit &split, qsizetype size)
{
    return split.threads <= 1 || size < split.minParallelBytes;
}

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

FrameLoad readFramesInto(const QByteArray &bytes, KeyIndex &keyIndex,
                         const TypeRegistry &typeRegistry, const AesCbcCipher *cipher,
                         const FrameLoadSplit &split)
{
    FrameLoad load;
    load.fileLength = bytes.size();
    qint64 badFrame = 0;
    if (!readsSerially(split, bytes.size())) {
        ParallelLoad spread(spanOf(bytes), typeRegistry, cipher, split);
        spread.arrived(bytes.size(), true);
        badFrame = spread.run(keyIndex);
    }
    // Serially from the start, or behind the first damage the spread load met.
    if (badFrame != -1)
        readFramesFrom(spanOf(bytes), badFrame, keyIndex, typeRegistry, cipher, load);
    return load;
}

QCoro::Task<FrameLoad> BoxFileLoader::loadFrames(FileLayer &files, IoThread &io, FileHandle &boxFile,
                                              KeyIndex &keyIndex,
                                              const TypeRegistry &typeRegistry,
                                              const AesCbcCipher *cipher,
                                              FileHandle *flushAlongside) const
{
    const FrameLoadSplit &split = m_split;
    FileHandle *handle = &boxFile;
    auto sizing = io.run([handle]() { return handle->length(); });
    const qint64 size = co_await sizing;

    QByteArray bytes = files.bufferForFile(size);
    // A large file is decoded by workers, each piece while the next one is read.
    std::optional<ParallelLoad> load;
    if (!readsSerially(split, size))
        load.emplace(spanOf(bytes), typeRegistry, cipher, split);
    ParallelLoad *filling = load ? &*load : nullptr;
    char *into = bytes.data();
    const qint64 piece = filling ? qMax<qint64>(1, split.readPieceBytes) : size;
    auto reading = io.run([handle, filling, into, size, piece]() {
        qint64 got = 0;
        try {
            while (got < size) {
                const qint64 n = handle->read(into + got, qMin(piece, size - got));
                if (n == 0)
                    break;
                got += n;
                if (filling)
                    filling->arrived(got, false);
            }
        } catch (...) {
            // Nothing more comes: the workers finish what they hold and the load is let go.
            if (filling)
                filling->arrived(got, true);
            throw;
        }
        if (filling)
            filling->arrived(got, true);
        return got;
    });
    const qint64 got = co_await reading;
    if (!load)
        bytes.truncate(got);

    std::optional<QCoro::Task<void>> flushing;
    if (flushAlongside)
        flushing.emplace(io.run([flushAlongside]() { flushAlongside->flush(); }));
    FrameLoad result;
    std::exception_ptr decodeError;
    try {
        if (load) {
            result.fileLength = got;
            const qint64 badFrame = load->run(keyIndex);
            load.reset();  // its threads end; what they decoded is in the index
            if (badFrame != -1)
                readFramesFrom(spanOf(bytes).first(size_t(got)), badFrame, keyIndex, typeRegistry, cipher, result);
        } else {
            result = readFramesInto(bytes, keyIndex, typeRegistry, cipher, split);
        }
    } catch (...) {
        decodeError = std::current_exception();
    }
    // Awaited whatever the decoding did: the flush uses the handle until it is done.
    if (flushing)
        co_await *flushing;
    if (decodeError)
        std::rethrow_exception(decodeError);
    co_return result;
}

}  // namespace quarn
