// A box file of a few hundred frames, cut, flipped and grown by a byte at sampled places: every
// open keeps every frame that the damage did not hit, keeps the damaged bytes aside, and
// leaves a file that the next open (after a write) reads clean with the same content. Damage
// behind a repaired CRC decodes to something or is skipped the same way. None crashes, hangs
// or leaks (the suite runs under ASan).

#include "history_workload.h"
#include "kept_copy_support.h"
#include "sweep.h"

#include "store/box.h"
#include "store/debug_service.h"
#include "store/file_layer.h"
#include "store/internal/crc32.h"
#include "store/internal/frame_reader.h"
#include "store/internal/key_index.h"
#include "store/quarn_engine.h"
#include "store/testing/memory_file_layer.h"
#include "tests/support/coro_test.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <random>

using namespace quarn;
using namespace quarn::test;
using ostrel::test::runTask;

namespace {

using Content = std::map<QString, StoreValue>;

class DamageTest : public ::testing::TestWithParam<bool> {
protected:
    DamageTest() : engine(FileLayer::platform(), debug)
    {
        engine.init(dir.path());
        engine.types().registerAdapter(std::make_shared<EntryAdapter>());
        engine.types().registerAdapter(std::make_shared<EntryFileAdapter>());
        cipher = GetParam() ? workload::testCipher() : nullptr;
        writeOriginal();
    }

    // 300 frames of every shape the history writes: records, order lists, the schema
    // value, deletions, and a few other kinds of value. Written in memory (the same bytes as
    // on disk, without 300 waits for the disk), then put in the folder.
    void writeOriginal()
    {
        MemoryFileLayer memory;
        DebugService writerDebug;
        Quarn writer(memory, writerDebug);
        writer.init(QStringLiteral("/original"));
        writer.types().registerAdapter(std::make_shared<EntryAdapter>());
        writer.types().registerAdapter(std::make_shared<EntryFileAdapter>());
        auto box = runTask(writer.openBox("box", cipher));
        std::mt19937 random(7);
        for (qint64 n = 1; box->keyIndex().deletedEntries() + box->length() < 300; ++n) {
            Entry entry = workload::entryOf(n);
            entry.text = entry.text->left(int(random() % 300));
            runTask(box->put(n, StoreValue::object(entry)));
            if (n % 4 == 0)
                runTask(box->put(workload::kOrderKey, workload::orderAfter(n).mid(0, 20)));
            if (n % 9 == 0)
                runTask(box->deleteAll({n - 5}));
            if (n % 13 == 0)
                runTask(box->put(QStringLiteral("k%1").arg(n),
                                 StoreValue(StoreList{n, "x", 1.5, true, QByteArray("\x01\x02")})));
        }
        runTask(box->put(workload::kSchemaKey, 3));
        runTask(box->close());
        original = memory.contents(QStringLiteral("/original/box.quarn")).value_or(QByteArray());
        ASSERT_FALSE(original.isEmpty());
        QFile file(dir.filePath("box.quarn"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(original), original.size());

        // The frame boundaries and every frame's change.
        BinaryReader reader(original, engine.types());
        boundaries.push_back(0);
        while (reader.offset() < reader.bufferLength()) {
            const auto frame = readFrame(reader, cipher.get(), reader.offset());
            ASSERT_TRUE(frame);
            changes.emplace_back(frame->key.toString(),
                                 frame->deleted ? std::nullopt : std::optional(frame->value));
            boundaries.push_back(reader.offset());
        }
        ASSERT_GE(boundaries.size(), 300u);
    }

    // The content that the first `count` frames give without the one that was hit.
    Content contentOf(size_t count, std::optional<size_t> hit = std::nullopt) const
    {
        Content content;
        for (size_t i = 0; i < count; ++i) {
            if (hit == i)
                continue;
            if (changes[i].second)
                content[changes[i].first] = *changes[i].second;
            else
                content.erase(changes[i].first);
        }
        return content;
    }
    Content contentWithout(std::optional<size_t> hit) const { return contentOf(changes.size(), hit); }

    // The frame that holds byte `offset` of the original.
    size_t frameAt(qint64 offset) const
    {
        return size_t(std::upper_bound(boundaries.begin(), boundaries.end(), offset)
                      - boundaries.begin()) - 1;
    }
    bool isBoundary(qint64 offset) const
    {
        return std::binary_search(boundaries.begin(), boundaries.end(), offset);
    }

    static Content contentOf(const Box &box)
    {
        Content content;
        for (const FramePtr &frame : box.keyIndex().frames())
            content[frame->key.toString()] = frame->value;
        return content;
    }

    void writeBox(const QByteArray &bytes)
    {
        QFile file(dir.filePath("box.quarn"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    // Opens the damaged bytes: the content must be `expected`, the bytes of `span` (offset
    // and length in the damaged bytes; none when no byte needed passing over) must be kept
    // aside and, at the file's end, cut. Then a write and a second open: no recovery, the same
    // content and the written value.
    void openDamaged(const QByteArray &damaged, Content expected,
                     std::optional<std::pair<qint64, qint64>> span, const std::string &what)
    {
        SCOPED_TRACE(what);
        writeBox(damaged);
        {
            WarningCapture warnings;
            auto box = runTask(engine.openBox("box", cipher));
            EXPECT_EQ(contentOf(*box), expected);
            if (span) {
                EXPECT_EQ(keptCutOf(warnings.warnings()), damaged.mid(span->first, span->second));
                if (span->first + span->second == damaged.size()) {
                    EXPECT_EQ(QFileInfo(dir.filePath("box.quarn")).size(), span->first);
                }
            } else {
                EXPECT_EQ(warnings.warnings(), QStringList{});
            }
            runTask(box->put(QStringLiteral("after"), 1));
            runTask(box->close());
        }
        expected[QStringLiteral("after")] = StoreValue(1);
        WarningCapture warnings;
        auto box = runTask(engine.openBox("box", cipher));
        EXPECT_EQ(warnings.warnings(), QStringList{});
        EXPECT_EQ(contentOf(*box), expected);
        runTask(box->close());
    }

    QTemporaryDir dir;
    DebugService debug;
    Quarn engine;
    std::shared_ptr<const AesCbcCipher> cipher;
    QByteArray original;
    std::vector<qint64> boundaries;  // frame starts, and the file's end last
    // Per frame: its key, and its value (none for a deletion).
    std::vector<std::pair<QString, std::optional<StoreValue>>> changes;
};

TEST_P(DamageTest, CutAnywhereKeepsTheWholeFramesBeforeTheCut)
{
    std::mt19937 random(11);
    std::vector<qint64> cuts;
    // At, just before and just after frames: every third frame in the full sweep, every
    // fifteenth in the sample, and always the first and the last frames and the file's end.
    const size_t step = sweep::full() ? 3 : 15;
    std::vector<size_t> frames;
    for (size_t i = 0; i < boundaries.size(); i += step)
        frames.push_back(i);
    for (size_t i : {size_t(1), boundaries.size() - 2, boundaries.size() - 1})
        frames.push_back(i);
    for (const size_t i : frames)
        for (qint64 delta : {-1, 0, 1, 4})
            cuts.push_back(std::clamp<qint64>(boundaries[i] + delta, 0, original.size()));
    for (int i = 0; i < sweep::count(250, 40); ++i)
        cuts.push_back(qint64(random() % quint32(original.size())));
    for (const qint64 cut : cuts) {
        const size_t frame = frameAt(cut);
        const std::string what = "cut at " + std::to_string(cut);
        if (isBoundary(cut))  // whole frames only: nothing to recover
            openDamaged(original.left(cut), contentOf(frame), std::nullopt, what);
        else
            openDamaged(original.left(cut), contentOf(frame),
                        std::pair(boundaries[frame], cut - boundaries[frame]), what);
        if (HasFailure())
            return;
    }
}

TEST_P(DamageTest, FlippedBitCostsOnlyItsFrame)
{
    std::mt19937 random(13);
    // The first and the last byte of the file, then seeded places.
    const int places = sweep::count(700, 70);
    for (int i = 0; i < places + 2; ++i) {
        const qint64 at = i == 0 ? 0
                          : i == 1 ? original.size() - 1
                                   : qint64(random() % quint32(original.size()));
        QByteArray damaged = original;
        damaged[at] = char(damaged[at] ^ char(1 << (random() % 8)));
        const size_t frame = frameAt(at);
        // A changed length, key, value or CRC: that frame's CRC fails (CRC-32 finds every
        // error within 32 bits), and the load goes on at the next frame.
        openDamaged(damaged, contentWithout(frame),
                    std::pair(boundaries[frame], boundaries[frame + 1] - boundaries[frame]),
                    "flip at " + std::to_string(at));
        if (HasFailure())
            return;
    }
}

TEST_P(DamageTest, InsertedByteCostsOnlyItsFrame)
{
    std::mt19937 random(19);
    // Before the first frame, at the file's end, at a boundary in the middle, then seeded
    // places.
    const int places = sweep::count(400, 30);
    for (int i = 0; i < places + 3; ++i) {
        const qint64 at = i == 0   ? 0
                          : i == 1 ? original.size()
                          : i == 2 ? boundaries[boundaries.size() / 2]
                                   : qint64(random() % quint32(original.size()));
        QByteArray damaged = original;
        damaged.insert(at, char(random() % 256));
        const std::string what = "byte inserted at " + std::to_string(at);
        if (isBoundary(at)) {
            // Between two frames: only the stray byte is passed over.
            openDamaged(damaged, contentWithout(std::nullopt), std::pair(at, qint64(1)), what);
        } else {
            const size_t frame = frameAt(at);
            openDamaged(damaged, contentWithout(frame),
                        std::pair(boundaries[frame], boundaries[frame + 1] - boundaries[frame] + 1),
                        what);
        }
        if (HasFailure())
            return;
    }
}

// Damage behind a repaired CRC: the frame reads as good, so its content must either decode
// (to some other value) or be skipped like any damaged frame, never crash, allocate without
// bound or read past the frame.
TEST_P(DamageTest, DamageBehindARepairedCrcDecodesOrIsSkipped)
{
    const quint32 seed = cipher ? cipher->keyCrc() : 0;
    std::mt19937 random(17);
    int skipped = 0;
    for (int i = 0; i < sweep::count(400, 80); ++i) {
        const size_t frame = random() % (boundaries.size() - 1);
        const qint64 start = boundaries[frame];
        const qint64 length = boundaries[frame + 1] - start;
        QByteArray damaged = original;
        for (int flips = 1 + int(random() % 3); flips > 0; --flips) {
            const qint64 at = start + 4 + qint64(random() % quint32(length - 8));
            damaged[at] = char(damaged[at] ^ char(1 << (random() % 8)));
        }
        const auto bytes = std::span(reinterpret_cast<const quint8 *>(damaged.constData()),
                                     size_t(damaged.size()));
        const quint32 crc = crc32(bytes, seed, start, length - 4);
        for (int b = 0; b < 4; ++b)
            damaged[start + length - 4 + b] = char(crc >> (8 * b));
        writeBox(damaged);
        WarningCapture warnings;
        auto box = runTask(engine.openBox("box", cipher));
        if (!warnings.warnings().isEmpty()) {
            ++skipped;
            EXPECT_EQ(keptCutOf(warnings.warnings()), damaged.mid(start, length)) << frame;
            EXPECT_EQ(contentOf(*box), contentWithout(frame)) << frame;
        }
        runTask(box->close());
        if (HasFailure())
            return;
    }
    // Most such damage cannot decode; some (a changed letter of a text) can.
    EXPECT_GT(skipped, 0);
}

INSTANTIATE_TEST_SUITE_P(Boxes, DamageTest, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "Encrypted" : "Plain"; });

}  // namespace
