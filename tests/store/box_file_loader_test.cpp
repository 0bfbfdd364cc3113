#include "codec_test_support.h"

#include "store/aes_cbc_cipher.h"
#include "store/internal/box_file_loader.h"
#include "store/internal/frame_reader.h"
#include "store/internal/frame_writer.h"
#include "store/internal/box_io_thread.h"
#include "store/internal/key_index.h"
#include "store/testing/file_layer_faults.h"
#include "tests/support/coro_test.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

using namespace quarn;
using namespace quarn::test;
using ostrel::test::runTask;

namespace {

struct Written {
    QByteArray bytes;
    QList<qint64> offsets;  // where each frame starts
};

Written framesOf(const TypeRegistry &registry, const QList<Frame> &frames,
                 const AesCbcCipher *cipher = nullptr)
{
    BinaryWriter writer(registry);
    Written written;
    for (const Frame &frame : frames) {
        written.offsets.append(writer.offset());
        writeFrame(writer, frame, cipher);
    }
    written.bytes = writer.takeBytes();
    return written;
}

// "key=value#n": n is the frame's place in the file.
QStringList contents(const KeyIndex &index, const Written &written)
{
    QStringList entries;
    for (const FramePtr &frame : index.frames())
        entries << frame->key.toString() + "=" + frame->value.toString() + "#"
                       + QString::number(written.offsets.indexOf(frame->offset));
    return entries;
}

// The damaged spans of a load as (offset, length) pairs.
using Spans = QList<std::pair<qint64, qint64>>;

Spans spansOf(const FrameLoad &load)
{
    Spans spans;
    for (const FrameSpan &span : load.damaged)
        spans.append({span.offset, span.length});
    return spans;
}

struct DamageCase {
    const char *name;
    std::function<QByteArray(const Written &)> damage;
    // The bytes that no frame passes in, from the written frames and the damaged bytes.
    std::function<Spans(const Written &, const QByteArray &)> damaged;
    QStringList contents;
};

void PrintTo(const DamageCase &c, std::ostream *out)
{
    *out << c.name;
}

class ReadFramesIntoTest : public ::testing::TestWithParam<DamageCase> {
protected:
    std::unique_ptr<TypeRegistry> registry = startupRegistry();
};

TEST_P(ReadFramesIntoTest, SkipsOnlyTheBytesOfDamagedFrames)
{
    const Written written =
        framesOf(*registry, {Frame(1, "a"), Frame("k", 2), Frame(1, "b")});
    const QByteArray bytes = GetParam().damage(written);
    KeyIndex index;
    const FrameLoad load = readFramesInto(bytes, index, *registry, nullptr);
    EXPECT_EQ(spansOf(load), GetParam().damaged(written, bytes));
    EXPECT_EQ(load.fileLength, bytes.size());
    EXPECT_EQ(contents(index, written), GetParam().contents);
    QCoreApplication::processEvents();
}

Spans none(const Written &, const QByteArray &)
{
    return {};
}

INSTANTIATE_TEST_SUITE_P(
    Damage, ReadFramesIntoTest,
    ::testing::Values(
        DamageCase{"Sound", [](const Written &w) { return w.bytes; }, none, {"1=b#2", "k=2#1"}},
        DamageCase{"Empty", [](const Written &) { return QByteArray(); }, none, {}},
        DamageCase{"ThreeStrayBytes",
                   [](const Written &w) { return w.bytes + QByteArray(3, '\x07'); },
                   [](const Written &w, const QByteArray &) {
                       return Spans{{w.bytes.size(), 3}};
                   },
                   {"1=b#2", "k=2#1"}},
        DamageCase{"LastFrameCut", [](const Written &w) { return w.bytes.chopped(1); },
                   [](const Written &w, const QByteArray &b) {
                       return Spans{{w.offsets[2], b.size() - w.offsets[2]}};
                   },
                   {"1=a#0", "k=2#1"}},
        // The frames behind a damaged one are found again.
        DamageCase{"FirstCrcWrong",
                   [](const Written &w) {
                       QByteArray bytes = w.bytes;
                       bytes[w.offsets[1] - 1] = char(bytes[w.offsets[1] - 1] ^ 1);
                       return bytes;
                   },
                   [](const Written &w, const QByteArray &) { return Spans{{0, w.offsets[1]}}; },
                   {"1=b#2", "k=2#1"}},
        DamageCase{"LengthBelowEight",
                   [](const Written &w) {
                       QByteArray bytes = w.bytes;
                       bytes[w.offsets[1]] = 7;
                       return bytes;
                   },
                   [](const Written &w, const QByteArray &) {
                       return Spans{{w.offsets[1], w.offsets[2] - w.offsets[1]}};
                   },
                   {"1=b#2"}},
        DamageCase{"ByteInsertedIntoTheFirstFrame",
                   [](const Written &w) {
                       QByteArray bytes = w.bytes;
                       bytes.insert(6, '\x55');
                       return bytes;
                   },
                   [](const Written &w, const QByteArray &) {
                       return Spans{{0, w.offsets[1] + 1}};
                   },
                   {"1=b#-1", "k=2#-1"}},
        DamageCase{"TwoDamagedFrames",
                   [](const Written &w) {
                       QByteArray bytes = w.bytes;
                       bytes[5] = char(bytes[5] ^ 0x40);
                       bytes[w.offsets[2] + 5] = char(bytes[w.offsets[2] + 5] ^ 0x40);
                       return bytes;
                   },
                   [](const Written &w, const QByteArray &b) {
                       return Spans{{0, w.offsets[1]}, {w.offsets[2], b.size() - w.offsets[2]}};
                   },
                   {"k=2#1"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ReadFramesIntoErrorTest, GoodCrcThatDoesNotDecodeIsSkippedLikeDamage)
{
    auto full = historyRegistry();
    const Written written = framesOf(
        *full, {Frame(1, "a"), Frame(2, StoreValue::object(EntryFile{"/x", true})), Frame(3, "c")});
    auto bare = startupRegistry();  // no adapter for the record
    KeyIndex index;
    const FrameLoad load = readFramesInto(written.bytes, index, *bare, nullptr);
    EXPECT_EQ(spansOf(load), (Spans{{written.offsets[1], written.offsets[2] - written.offsets[1]}}));
    EXPECT_EQ(contents(index, written), (QStringList{"1=a#0", "3=c#2"}));
    QCoreApplication::processEvents();
}

TEST(ReadFramesIntoErrorTest, LoadingCountsDisplacedFramesWithoutEvents)
{
    auto registry = startupRegistry();
    const Written written = framesOf(
        *registry, {Frame(1, "a"), Frame(1, "b"), Frame::deletedFrame(1), Frame(2, "c")});
    KeyIndex index;
    bool posted = false;
    auto subscription = index.watchChanges().listen([&](const BoxChangeEvent &) { posted = true; });
    EXPECT_TRUE(readFramesInto(written.bytes, index, *registry, nullptr).clean());
    QCoreApplication::processEvents();
    EXPECT_FALSE(posted);
    EXPECT_EQ(index.deletedEntries(), 2);
    EXPECT_EQ(contents(index, written), QStringList{"2=c#3"});
}

// Every frame on the caller; and spread over four threads in chunks of a few frames with
// little room ahead, so that a box of a few thousand frames makes hundreds of chunks.
const FrameLoadSplit kSerial{.threads = 1};
const FrameLoadSplit kSpread{
    .threads = 4, .minParallelBytes = 0, .chunkBytes = 600, .maxAheadBytes = 2400};

QByteArray testKeyBytes()
{
    QByteArray key(32, 0);
    for (int i = 0; i < key.size(); ++i)
        key[i] = char(i * 11 + 3);
    return key;
}

// A box of `n` frames: texts of several lengths, lists, date-times and big integers, string
// keys written again and again, deletions, and (with `records`) history records through
// their adapters.
QList<Frame> largeBox(int n, bool records)
{
    QList<Frame> frames;
    for (int i = 0; i < n; ++i) {
        switch (i % 6) {
        case 0: frames << Frame(i, QStringLiteral("text %1 ").arg(i).repeated(1 + i % 37)); break;
        case 1:
            frames << Frame(QStringLiteral("key %1").arg(i % 40), StoreList{i, 0.5 * i, true, nullptr});
            break;
        case 2: frames << Frame(i, StoreValue::object(DateTime(qint64(i) * 1000003, i % 4 == 0))); break;
        case 3: frames << Frame::deletedFrame(StoreKey(i - 3)); break;
        case 4: frames << Frame(QStringLiteral("ids"), QList<qint64>(i % 50, i)); break;
        default:
            if (records)
                frames << Frame(i, StoreValue::object(EntryFile{QStringLiteral("/f%1").arg(i), i % 2 == 0}));
            else
                frames << Frame(i, StoreValue::object(BigInteger{qint64(i) * -7919}));
            break;
        }
    }
    return frames;
}

// Every frame of the index in key order, with its length and its offset.
QStringList snapshot(const KeyIndex &index)
{
    QStringList frames;
    for (const FramePtr &frame : index.frames())
        frames << frame->toString() + " @" + QString::number(frame->offset);
    return frames;
}

const FrameLoadSplit kSpreadInPieces{.threads = 4,
                                     .minParallelBytes = 0,
                                     .chunkBytes = 600,
                                     .maxAheadBytes = 2400,
                                     .readPieceBytes = 333};

// The bytes as a box file, loaded as the box's open loads it.
FrameLoad loadFile(const QByteArray &bytes, KeyIndex &index, const TypeRegistry &registry,
                const AesCbcCipher *cipher, FaultyFileLayer &files,
                const FrameLoadSplit &split = kSpreadInPieces)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("box.quarn");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    IoThread io;
    const std::unique_ptr<FileHandle> handle = files.open(path, OpenMode::Read);
    return runTask(BoxFileLoader(split).loadFrames(files, io, *handle, index, registry, cipher));
}

class SpreadLoadTest : public ::testing::TestWithParam<bool> {
protected:
    std::unique_ptr<TypeRegistry> registry = historyRegistry();
    std::unique_ptr<AesCbcCipher> cipher =
        GetParam() ? std::make_unique<AesCbcCipher>(QByteArrayView(testKeyBytes())) : nullptr;
};

TEST_P(SpreadLoadTest, SpreadAndSerialLoadsFillTheSameIndex)
{
    const Written written = framesOf(*registry, largeBox(3000, true), cipher.get());
    KeyIndex serial;
    KeyIndex spread;
    EXPECT_TRUE(readFramesInto(written.bytes, serial, *registry, cipher.get(), kSerial).clean());
    EXPECT_TRUE(readFramesInto(written.bytes, spread, *registry, cipher.get(), kSpread).clean());
    FaultyFileLayer files;
    KeyIndex whileReading;
    EXPECT_TRUE(loadFile(written.bytes, whileReading, *registry, cipher.get(), files).clean());
    EXPECT_GT(serial.length(), 1000);
    EXPECT_EQ(snapshot(spread), snapshot(serial));
    EXPECT_EQ(snapshot(whileReading), snapshot(serial));
    EXPECT_EQ(spread.deletedEntries(), serial.deletedEntries());
    EXPECT_EQ(whileReading.deletedEntries(), serial.deletedEntries());
    QCoreApplication::processEvents();
}

INSTANTIATE_TEST_SUITE_P(Cipher, SpreadLoadTest, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "Encrypted" : "Plain"; });

// Damage to a large box; `undecodable` frames hold a record that the reading registry has no
// adapter for (their CRC is good).
struct LargeDamageCase {
    const char *name;
    QList<int> undecodable;
    std::function<QByteArray(const Written &)> damage;
    // The frames that the damage hits, in file order; every other frame must be loaded.
    QList<int> hit;
};

void PrintTo(const LargeDamageCase &c, std::ostream *out)
{
    *out << c.name;
}

// How the bytes reach the index: on the caller alone, spread over threads all at once, or
// spread while a box file is read in pieces small enough to cut frames and length prefixes.
enum class LoadMode { Serial, Spread, SpreadWhileReading };

using LargeDamageParam = std::tuple<LargeDamageCase, bool /*encrypted*/, LoadMode>;



QByteArray flipCrcOf(const Written &w, int frame)
{
    QByteArray bytes = w.bytes;
    const qsizetype last =
        (frame + 1 < w.offsets.size() ? w.offsets[frame + 1] : bytes.size()) - 1;
    bytes[last] = char(bytes[last] ^ 0x10);
    return bytes;
}

class LargeDamageTest : public ::testing::TestWithParam<LargeDamageParam> {
protected:
    const LargeDamageCase &damageCase() const { return std::get<0>(GetParam()); }
    const AesCbcCipher *cipher() const { return std::get<1>(GetParam()) ? m_cipher.get() : nullptr; }
    LoadMode mode() const { return std::get<2>(GetParam()); }

    std::unique_ptr<TypeRegistry> writing = historyRegistry();
    std::unique_ptr<TypeRegistry> reading = startupRegistry();  // no record adapters

private:
    std::unique_ptr<AesCbcCipher> m_cipher =
        std::make_unique<AesCbcCipher>(QByteArrayView(testKeyBytes()));
};

TEST_P(LargeDamageTest, LoadsEveryFrameThatTheDamageMissed)
{
    constexpr int kFrames = 2500;
    QList<Frame> frames = largeBox(kFrames, false);
    for (int i : damageCase().undecodable)
        frames[i] = Frame(i, StoreValue::object(EntryFile{QStringLiteral("/x"), true}));
    const Written written = framesOf(*writing, frames, cipher());
    const QByteArray bytes = damageCase().damage(written);

    // What the index must hold: every frame not hit, read at its own offset; and the spans of
    // the hit frames (runs of neighbours joined), with bytes behind the last frame.
    const QList<int> &hit = damageCase().hit;
    KeyIndex expected;
    BinaryReader reader(bytes, *reading);
    for (int i = 0; i < kFrames; ++i) {
        if (hit.contains(i))
            continue;
        reader.setOffset(written.offsets[i]);
        std::optional<Frame> frame = readFrame(reader, cipher(), written.offsets[i]);
        ASSERT_TRUE(frame) << i;
        expected.insertFrame(std::make_shared<Frame>(std::move(*frame)), false);
    }
    Spans spans;
    for (int i : hit) {
        const qint64 start = written.offsets[i];
        const qint64 end = i + 1 < kFrames ? written.offsets[i + 1] : bytes.size();
        if (!spans.isEmpty() && spans.back().first + spans.back().second == start)
            spans.back().second += end - start;
        else
            spans.append({start, end - start});
    }
    if (bytes.size() > written.bytes.size())
        spans.append({written.bytes.size(), bytes.size() - written.bytes.size()});

    KeyIndex index;
    FrameLoad result;
    FaultyFileLayer files;
    switch (mode()) {
    case LoadMode::Serial: result = readFramesInto(bytes, index, *reading, cipher(), kSerial); break;
    case LoadMode::Spread: result = readFramesInto(bytes, index, *reading, cipher(), kSpread); break;
    case LoadMode::SpreadWhileReading: result = loadFile(bytes, index, *reading, cipher(), files); break;
    }
    EXPECT_EQ(spansOf(result), spans);
    EXPECT_EQ(snapshot(index), snapshot(expected));
    EXPECT_EQ(index.deletedEntries(), expected.deletedEntries());
    QCoreApplication::processEvents();
}

INSTANTIATE_TEST_SUITE_P(
    Damage, LargeDamageTest,
    ::testing::Combine(
        ::testing::Values(
            LargeDamageCase{"Sound", {}, [](const Written &w) { return w.bytes; }, {}},
            LargeDamageCase{"CrcWrongInTheMiddle", {},
                            [](const Written &w) { return flipCrcOf(w, 1234); }, {1234}},
            LargeDamageCase{"UndecodableInTheMiddle", {1700},
                            [](const Written &w) { return w.bytes; }, {1700}},
            LargeDamageCase{"CrcWrongAndAnUndecodableFrame", {2000},
                            [](const Written &w) { return flipCrcOf(w, 900); }, {900, 2000}},
            LargeDamageCase{"NeighboursDamaged", {601},
                            [](const Written &w) {
                                return flipCrcOf(Written{flipCrcOf(w, 600), w.offsets}, 602);
                            },
                            {600, 601, 602}},
            LargeDamageCase{"FirstFrameDamaged", {},
                            [](const Written &w) { return flipCrcOf(w, 0); }, {0}},
            LargeDamageCase{"LengthBelowEightInTheMiddle", {},
                            [](const Written &w) {
                                QByteArray bytes = w.bytes;
                                qToLittleEndian<quint32>(7, bytes.data() + w.offsets[1500]);
                                return bytes;
                            },
                            {1500}},
            LargeDamageCase{"LengthPastTheEndInTheMiddle", {},
                            [](const Written &w) {
                                QByteArray bytes = w.bytes;
                                qToLittleEndian<quint32>(quint32(bytes.size()),
                                                         bytes.data() + w.offsets[800]);
                                return bytes;
                            },
                            {800}},
            LargeDamageCase{"LastFrameCut", {}, [](const Written &w) { return w.bytes.chopped(1); },
                            {2499}},
            LargeDamageCase{"ThreeStrayBytes", {},
                            [](const Written &w) { return w.bytes + QByteArray(3, '\x07'); }, {}}),
        ::testing::Bool(),
        ::testing::Values(LoadMode::Serial, LoadMode::Spread, LoadMode::SpreadWhileReading)),
    [](const auto &info) {
        const LoadMode mode = std::get<2>(info.param);
        return std::string(std::get<0>(info.param).name)
            + (std::get<1>(info.param) ? "_Encrypted" : "_Plain")
            + (mode == LoadMode::Serial ? "_Serial"
               : mode == LoadMode::Spread ? "_Spread"
                                          : "_SpreadWhileReading");
    });

// A read that fails midway fails the load with the file system's error, before anything is
// inserted, and the workers that were decoding the first pieces stop.
TEST(SpreadWhileReadingTest, FailedReadFailsTheLoadAndInsertsNothing)
{
    auto registry = historyRegistry();
    const Written written = framesOf(*registry, largeBox(2000, true));
    for (const int failing : {1, 2, 40}) {
        SCOPED_TRACE(failing);
        FaultyFileLayer files;
        files.failAt(FileOp::Read, failing, ".quarn");
        KeyIndex index;
        EXPECT_THROW(loadFile(written.bytes, index, *registry, nullptr, files), FileSystemError);
        EXPECT_EQ(index.length(), 0);
        QCoreApplication::processEvents();
    }
}

}  // namespace
