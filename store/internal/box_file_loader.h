#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>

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

// Reads all frames of a box file's bytes into the key index, in file order and without
// change events. Returns the offset of the first bad frame (everything before it is in the
// index), or -1 when every frame is good. A frame with a good CRC that does not decode raises
// its error; the frames before it stay inserted. The result and the errors do not depend on
// the split. Called on the GUI thread (the index); the registry and its adapters are also
// read by the decoding threads, which are all done when the call returns, so nothing may
// register an adapter meanwhile. The cipher is used on the calling thread only; the other
// threads decrypt with copies of it.
qint64 readFramesInto(const QByteArray &bytes, KeyIndex &keyIndex,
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
    // preference to a decoding error. Both handles must stay open until the load completes;
    // `files` gives the buffer.
    QCoro::Task<qint64> loadFrames(FileLayer &files, IoThread &io, FileHandle &boxFile,
                                   KeyIndex &keyIndex, const TypeRegistry &typeRegistry,
                                   const AesCbcCipher *cipher,
                                   FileHandle *flushAlongside = nullptr) const;

private:
    FrameLoadSplit m_split;
};

}  // namespace quarn
