// A box file of a few hundred frames, cut and flipped at sampled places: every open either
// recovers exactly the frames before the damage or, where the damaged frame's CRC still holds,
// fails with the store's own error. None crashes, hangs or leaks (the suite runs under ASan).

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

        // The frame boundaries and the content after each prefix of frames.
        BinaryReader reader(original, engine.types());
        Content content;
        prefixContent.push_back(content);
        boundaries.push_back(0);
        while (reader.offset() < reader.bufferLength()) {
            const auto frame = readFrame(reader, cipher.get(), reader.offset());
            ASSERT_TRUE(frame);
            if (frame->deleted)
                content.erase(frame->key.toString());
            else
                content[frame->key.toString()] = frame->value;
            prefixContent.push_back(content);
            boundaries.push_back(reader.offset());
        }
        ASSERT_GE(boundaries.size(), 300u);
    }

    // The number of whole frames in the first `length` bytes.
    size_t framesWithin(qint64 length) const
    {
        return size_t(std::upper_bound(boundaries.begin(), boundaries.end(), length) -
                      boundaries.begin()) - 1;
    }

    enum class Outcome { Recovered, Refused };

    // Opens the damaged bytes. A successful open must hold exactly the frames before the
    // first frame whose CRC no longer holds, and cut the file there.
    Outcome openDamaged(const QByteArray &damaged, size_t intactFrames, const char *what)
    {
        SCOPED_TRACE(what);
        {
            QFile file(dir.filePath("box.quarn"));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(damaged);
        }
        WarningCapture warnings;
        std::shared_ptr<Box> box;
        try {
            box = runTask(engine.openBox("box", cipher));
        } catch (const QuarnError &) {
            // Only a frame whose CRC still holds may refuse the open; the file stays as it was.
            QFile file(dir.filePath("box.quarn"));
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.size(), damaged.size());
            return Outcome::Refused;
        }
        Content content;
        for (const FramePtr &frame : box->keyIndex().frames())
            content[frame->key.toString()] = frame->value;
        const bool cut = qint64(boundaries[intactFrames]) < damaged.size();
        EXPECT_EQ(content, prefixContent[intactFrames]);
        EXPECT_EQ(QFileInfo(dir.filePath("box.quarn")).size(), boundaries[intactFrames]);
        if (cut)
            EXPECT_EQ(keptCutOf(warnings.warnings()), damaged.mid(qsizetype(boundaries[intactFrames])));
        else
            EXPECT_EQ(warnings.warnings(), QStringList{});
        runTask(box->close());
        return Outcome::Recovered;
    }

    // The frame that holds byte `offset`.
    size_t frameAt(qint64 offset) const { return framesWithin(offset); }

    QTemporaryDir dir;
    DebugService debug;
    Quarn engine;
    std::shared_ptr<const AesCbcCipher> cipher;
    QByteArray original;
    std::vector<qint64> boundaries;   // frame starts, and the file's end last
    std::vector<Content> prefixContent;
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
        const std::string what = "cut at " + std::to_string(cut);
        EXPECT_EQ(openDamaged(original.left(cut), framesWithin(cut), what.c_str()),
                  Outcome::Recovered);
        if (HasFailure())
            return;
    }
}

TEST_P(DamageTest, FlippedByteDropsItsFrameAndEverythingBehind)
{
    std::mt19937 random(13);
    // The first and the last byte of the file, then seeded places.
    const int places = sweep::count(700, 120);
    for (int i = 0; i < places + 2; ++i) {
        const qint64 at = i == 0 ? 0
                          : i == 1 ? original.size() - 1
                                   : qint64(random() % quint32(original.size()));
        QByteArray damaged = original;
        damaged[at] = char(damaged[at] ^ char(1 + random() % 255));
        const std::string what = "flip at " + std::to_string(at);
        // A changed length, key, value or CRC: that frame's CRC fails (CRC-32 finds every
        // error within 32 bits).
        EXPECT_EQ(openDamaged(damaged, frameAt(at), what.c_str()), Outcome::Recovered);
        if (HasFailure())
            return;
    }
}

// Damage behind a repaired CRC: the frame reads as good, so its content must either decode
// (to some other value) or fail the open with the codec's or the cipher's error, never
// crash, allocate without bound or read past the frame.
TEST_P(DamageTest, DamageBehindARepairedCrcDecodesOrFailsCleanly)
{
    const quint32 seed = cipher ? cipher->keyCrc() : 0;
    std::mt19937 random(17);
    int refused = 0;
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
        WarningCapture warnings;
        {
            QFile file(dir.filePath("box.quarn"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(damaged);
        }
        try {
            auto box = runTask(engine.openBox("box", cipher));
            EXPECT_TRUE(warnings.warnings().isEmpty());  // every CRC holds: nothing to cut
            runTask(box->close());
        } catch (const QuarnError &) {
            ++refused;
        } catch (const std::exception &error) {
            ADD_FAILURE() << "frame " << frame << ": not the store's error: " << error.what();
            return;
        }
    }
    // Most such damage cannot decode; some (a changed letter of a text) can.
    EXPECT_GT(refused, 0);
}

INSTANTIATE_TEST_SUITE_P(Boxes, DamageTest, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "Encrypted" : "Plain"; });

}  // namespace
