#pragma once

#include "store/box.h"

#include <QByteArray>
#include <QCoro/QCoroTask>

#include <functional>
#include <vector>

namespace quarn {

class BoxCore;
class FileHandle;

// More than 60 dead frames, and more than 0.15 dead frames per live key (binary64; an empty
// box has an infinite quotient).
bool defaultCompactionRule(int entries, int deletedEntries);

// Compacts the box when its rule holds for its key index; else completes at once.
QCoro::Task<void> compactIfNeeded(BoxCore &box);

// The streaming reader of a compaction: reads the box file through one buffer of 64000 bytes,
// grown to exactly a request's size when one needs more. I/O thread.
class CompactionReader {
public:
    static constexpr qsizetype kBufferSize = 64000;

    explicit CompactionReader(FileHandle &handle);

    // Makes at least n bytes available from the current position when the file has them;
    // returns how many are available (fewer than n only at the end of the file).
    qsizetype loadBytes(qsizetype n);
    qsizetype available() const { return m_bytesInBuffer - m_position; }
    // The file offset of the next unread byte.
    qint64 fileOffset() const { return m_fileOffset - available(); }
    // Consumes n available bytes; the view is valid until the next loadBytes.
    const char *take(qsizetype n);
    // Moves to a later file offset: within the buffer, or by a seek when it lies beyond (a
    // position past the end shows as a short load afterwards).
    void skipTo(qint64 offset);

private:
    FileHandle &m_handle;
    QByteArray m_buffer;
    qsizetype m_bytesInBuffer = 0;
    qsizetype m_position = 0;
    qint64 m_fileOffset = 0;  // just behind the last byte read into the buffer
};

// The writer of a compaction: collects the copied frames and writes them to the copy in one
// write whenever 64000 bytes or more are pending. I/O thread.
class CompactionWriter {
public:
    static constexpr qsizetype kLimit = 64000;

    explicit CompactionWriter(FileHandle &handle) : m_handle(handle) {}

    void add(const char *data, qsizetype size);
    // Writes everything pending; nothing when nothing is pending.
    void flush();

private:
    FileHandle &m_handle;
    QByteArray m_pending;
};

// Where a live frame lies in the box file.
struct FrameSpan {
    qint64 offset;
    qint64 length;
};

// Copies the spans, sorted by offset, from the box file into the copy, back to back; fails
// with "Could not compact box: Unexpected EOF." when the file ends before a span. Leaves the
// copy's handle open. I/O thread.
void copyFrameSpans(FileHandle &boxFile, FileHandle &copy, const std::vector<FrameSpan> &spans);

}  // namespace quarn
