#pragma once

#include "store/internal/compaction.h"

#include <QByteArray>
#include <QCoro/QCoroTask>

#include <vector>

namespace quarn {

class AesCbcCipher;
class FileHandle;
class FileLayer;
class IoThread;
class KeyIndex;
class TypeRegistry;

// How a load spreads the CRC checks, decryption and decoding of the frames over threads. The
// index always takes the frames on the calling thread, in file order.
struct FrameLoadSplit {
    // Threads that decode, the calling one included; 1 decodes everything on the caller.
    int threads = 1;
    // A file smaller than this is decoded on the caller alone: starting threads would cost
    // more than they save.
    qsizetype minParallelBytes = 256 * 1024;
    // A worker takes consecutive frames of at least this many bytes at a time (a frame is
    // never split).
    qsizetype chunkBytes = 64 * 1024;
    // How far decoding may run ahead of the insertion, in file bytes: it bounds the decoded
    // values held back (a file of many overwritten values is not decoded all at once).
    qsizetype maxAheadBytes = 4 * 1024 * 1024;
    // A file that is decoded on several threads is read this much at a time, and the workers
    // decode what is in while the rest is read.
    qsizetype readPieceBytes = 512 * 1024;

    // The machine's cores (QThread::idealThreadCount()), at most four.
    static FrameLoadSplit forThisMachine();
};

// What a load found beside the frames it inserted.
struct FrameLoad {
    // The runs of bytes that hold no frame that passes (a length within the file, a right
    // CRC, a value that decodes and, in an encrypted box, decrypts), in file order. The last
    // one may run to the file's end: a torn write, or damage with nothing sound behind it.
    std::vector<FrameSpan> damaged;
    qint64 fileLength = 0;

    bool clean() const { return damaged.empty(); }
    // Where the file is cut: the start of a damaged span that runs to its end; -1 when none.
    qint64 cut() const
    {
        return !damaged.empty() && damaged.back().offset + damaged.back().length == fileLength
                   ? damaged.back().offset
                   : -1;
    }
    // Whether damage lies between sound frames, so that the file must be written again
    // without it.
    bool damagedWithin() const { return damaged.size() > (cut() == -1 ? 0u : 1u); }
};

// Reads all frames of a box file's bytes into the key index, in file order and without
// change events. A frame that fails (a bad length or CRC, or a value that does not decode or
// decrypt) does not end the load: it goes on at the next offset where a whole frame passes,
// so that one damaged frame costs only its own bytes; the skipped bytes are reported. Errors
// other than the store's own (memory, threads) are raised. The result does not depend on the
// split. A sound file is read as fast as before: the search for the next frame runs only
// behind damage. Called on the GUI thread (the index); the registry and its adapters are
// also read by the decoding threads, which are all done when the call returns, so nothing may
// register an adapter meanwhile. The cipher is used on the calling thread only; the other
// threads decrypt with copies of it.
FrameLoad readFramesInto(const QByteArray &bytes, KeyIndex &keyIndex,
                         const TypeRegistry &typeRegistry, const AesCbcCipher *cipher,
                         const FrameLoadSplit &split = FrameLoadSplit::forThisMachine());

// Loads a box file: reads it on the I/O thread through the box's open read handle and decodes
// it into the key index, on the calling thread alone for a small file, else with the machine's
// other cores, which start on the first pieces while the rest is read. No state beyond its
// split.
class BoxFileLoader {
public:
    explicit BoxFileLoader(const FrameLoadSplit &split = FrameLoadSplit::forThisMachine())
        : m_split(split)
    {
    }

    // `boxFile` is read from its position (the start, for a handle just opened for reading).
    // `flushAlongside`, when given, is flushed on the I/O thread while the frames decode (a
    // synchronous flush costs milliseconds that the decoding hides); its failure is raised in
    // preference to an error of the load. Both handles must stay open until the load
    // completes; `files` gives the buffer.
    QCoro::Task<FrameLoad> loadFrames(FileLayer &files, IoThread &io, FileHandle &boxFile,
                                   KeyIndex &keyIndex, const TypeRegistry &typeRegistry,
                                   const AesCbcCipher *cipher,
                                   FileHandle *flushAlongside = nullptr) const;

private:
    FrameLoadSplit m_split;
};

}  // namespace quarn
