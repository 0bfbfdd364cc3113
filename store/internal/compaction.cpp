#include "store/internal/compaction.h"

#include "store/box.h"
#include "store/file_layer.h"
#include "store/internal/key_index.h"
#include "store/quarn_error.h"

#include <cstring>
#include <limits>

namespace quarn {

namespace {

[[noreturn]] void unexpectedEof()
{
    throw QuarnError(QStringLiteral("Could not compact box: Unexpected EOF."));
}

}  // namespace

bool defaultCompactionRule(int entries, int deletedEntries)
{
    const double ratio = entries == 0 ? std::numeric_limits<double>::infinity()
                                      : double(deletedEntries) / double(entries);
    return deletedEntries > 60 && ratio > 0.15;
}

QCoro::Task<void> compactIfNeeded(BoxCore &box)
{
    const KeyIndex &index = box.keyIndex();
    if (box.compactionRule()(index.length(), index.deletedEntries()))
        co_await box.compact();
}

CompactionReader::CompactionReader(FileHandle &handle)
    : m_handle(handle), m_buffer(kBufferSize, Qt::Uninitialized)
{
}

qsizetype CompactionReader::loadBytes(qsizetype n)
{
    const qsizetype remaining = available();
    if (remaining >= n)
        return remaining;
    if (m_buffer.size() < n) {
        QByteArray larger(n, Qt::Uninitialized);
        std::memcpy(larger.data(), m_buffer.constData() + m_position, size_t(remaining));
        m_buffer = std::move(larger);
    } else {
        std::memmove(m_buffer.data(), m_buffer.constData() + m_position, size_t(remaining));
    }
    m_position = 0;
    const qint64 read = m_handle.read(m_buffer.data() + remaining, m_buffer.size() - remaining);
    m_bytesInBuffer = remaining + read;
    m_fileOffset += read;
    return m_bytesInBuffer;
}

void CompactionReader::skipTo(qint64 offset)
{
    const qint64 gap = offset - fileOffset();
    if (gap <= available()) {
        m_position += gap;
        return;
    }
    // Dead frames are not read at all: a large gap would otherwise pass through memory.
    m_handle.setPosition(offset);
    m_fileOffset = offset;
    m_bytesInBuffer = 0;
    m_position = 0;
}

const char *CompactionReader::take(qsizetype n)
{
    const char *data = m_buffer.constData() + m_position;
    m_position += n;
    return data;
}

void CompactionWriter::add(const char *data, qsizetype size)
{
    m_pending.append(data, size);
    if (m_pending.size() >= kLimit)
        flush();
}

void CompactionWriter::flush()
{
    if (m_pending.isEmpty())
        return;
    m_handle.write(m_pending.constData(), m_pending.size());
    m_pending.clear();
}

void copyFrameSpans(FileHandle &boxFile, FileHandle &copy, const std::vector<FrameSpan> &spans)
{
    boxFile.setPosition(0);
    CompactionReader reader(boxFile);
    CompactionWriter writer(copy);
    for (const FrameSpan &span : spans) {
        const qint64 gap = span.offset - reader.fileOffset();
        if (gap < 0)
            unexpectedEof();  // overlapping spans: the index does not match the file
        if (gap > 0)
            reader.skipTo(span.offset);
        if (reader.available() < span.length && reader.loadBytes(span.length) < span.length)
            unexpectedEof();
        writer.add(reader.take(span.length), span.length);
    }
    writer.flush();
}

}  // namespace quarn
