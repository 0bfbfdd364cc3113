#include "store/internal/crc32.h"

#include <QByteArray>
#include <QRandomGenerator>

#include <gtest/gtest.h>
#include <zlib.h>

using quarn::crc32;

namespace {

std::span<const quint8> bytesOf(const QByteArray &bytes)
{
    return {reinterpret_cast<const quint8 *>(bytes.constData()), size_t(bytes.size())};
}

TEST(Crc32Test, CheckValueOfTheStandardCrc)
{
    EXPECT_EQ(crc32(bytesOf(QByteArray("123456789"))), 0xCBF43926u);
    EXPECT_EQ(crc32(bytesOf(QByteArray())), 0u);
    EXPECT_EQ(crc32(bytesOf(QByteArray()), 0x12345678u), 0x12345678u);
}

TEST(Crc32Test, EqualsZlibOverRandomBuffersAndSeeds)
{
    QRandomGenerator random(42);
    for (int round = 0; round < 500; ++round) {
        QByteArray buffer(random.bounded(0, 3000), Qt::Uninitialized);
        for (char &b : buffer)
            b = char(random.bounded(256));
        const quint32 seed = round % 3 == 0 ? 0 : random.generate();
        const quint32 ours = crc32(bytesOf(buffer), seed);
        const uLong theirs = ::crc32(seed, reinterpret_cast<const Bytef *>(buffer.constData()),
                                     uInt(buffer.size()));
        ASSERT_EQ(ours, quint32(theirs)) << "length " << buffer.size() << " seed " << seed;
    }
}

TEST(Crc32Test, ContinuesFromAnEarlierResultAndCoversOnlyItsRange)
{
    QByteArray buffer(1037, Qt::Uninitialized);
    QRandomGenerator random(7);
    for (char &b : buffer)
        b = char(random.bounded(256));
    const auto all = bytesOf(buffer);
    for (qsizetype split : {0, 1, 7, 8, 9, 500, 1036, 1037}) {
        SCOPED_TRACE(split);
        const quint32 first = crc32(all, 0, 0, split);
        EXPECT_EQ(crc32(all, first, split, buffer.size() - split), crc32(all));
    }
    // Unaligned starts take the same path as aligned ones.
    for (qsizetype start = 0; start < 9; ++start) {
        const auto theirs = ::crc32(0, reinterpret_cast<const Bytef *>(buffer.constData()) + start, 100);
        EXPECT_EQ(crc32(all, 0, start, 100), quint32(theirs));
    }
}

}  // namespace
