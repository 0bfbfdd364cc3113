// The history's whole life over a damaged box: 200 captures saved by the persistence service
// (plain and encrypted), then one flipped bit, a cut or an inserted byte at sampled places of
// the box file. The next start shows every entry whose frame the damage did not hit, newest
// first; a capture saved then gets a fresh id, and the start after it shows the capture and
// all of them again. The full sweep (every frame) runs with OSTREL_FULL_SWEEPS=1.
#include "core/storage/history_adapters.h"
#include "core/storage/history_box_store.h"
#include "core/storage/history_encryption_key_store.h"
#include "core/storage/persistence_service.h"
#include "core/storage/support_folder.h"
#include "store/aes_cbc_cipher.h"
#include "store/binary_reader.h"
#include "store/box.h"
#include "store/debug_service.h"
#include "store/file_layer.h"
#include "store/internal/frame_reader.h"
#include "store/quarn_engine.h"
#include "tests/core/persistence_run.h"
#include "tests/store/sweep.h"
#include "tests/support/coro_test.h"
#include "tests/support/fake_secure_storage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace ostrel {
namespace {

using test::runTask;

constexpr int kEntries = 200;

QByteArray keyBytes()
{
    QByteArray key;
    for (int i = 0; i < 32; ++i)
        key.append(char(i * 29 + 5));
    return key;
}

ClipboardEntry capture(qint64 id, const QString &text)
{
    return ClipboardEntry{.id = id, .text = text, .hash = id * 31, .appName = QStringLiteral("Editor"),
                          .timestamp = QDateTime::fromMSecsSinceEpoch(1700000000000 + id * 1000, Qt::UTC)};
}

class HistoryDamageTest : public ::testing::TestWithParam<bool>,
                          protected test::PersistenceRun {
protected:
    HistoryDamageTest()
    {
        setSupportFolderOverride(folder.path());
        storage.setItem(QStringLiteral("history_encryption_key_v1"),
                        QString::fromLatin1(keyBytes().toBase64()));
        // Room for the capture after the damage beside the 200.
        QFile settings(folder.filePath(QStringLiteral("settings.json")));
        EXPECT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write(encrypted() ? R"({"ostrel.history_depth": 300})"
                                   : R"({"ostrel.history_encryption": false, "ostrel.history_depth": 300})");
    }
    ~HistoryDamageTest() override
    {
        closeRun();
        setSupportFolderOverride(std::nullopt);
    }

    bool encrypted() const { return GetParam(); }
    QString boxPath() const
    {
        return folder.filePath(encrypted() ? QStringLiteral("quarn/history_enc.quarn")
                                           : QStringLiteral("quarn/history_plain.quarn"));
    }

    PersistenceService &start()
    {
        PersistenceService &p = PersistenceRun::start();
        EXPECT_NE(p.historyBox(), nullptr);
        return p;
    }

    // The program's captures, one save each (the writes that saveHistory makes, without its
    // pause between saves); then the box file's bytes and where each entry's frame lies in it.
    void SetUp() override
    {
        HistoryBoxStore &store = *start().historyBox();
        QList<qint64> order;
        for (int i = 1; i <= kEntries; ++i) {
            const qint64 id = runTask(store.takeNextId());
            order.prepend(id);
            runTask(store.writeChanges({}, order, false,
                                       {capture(id, QStringLiteral("capture %1").arg(id))}));
        }
        closeRun();
        QFile file(boxPath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        original = file.readAll();

        quarn::DebugService readerDebug;
        quarn::Quarn reader(quarn::FileLayer::platform(), readerDebug);
        registerHistoryAdapters(reader.types());
        const quarn::AesCbcCipher cipher{QByteArrayView(keyBytes())};
        quarn::BinaryReader bytes(original, reader.types());
        while (bytes.offset() < bytes.bufferLength()) {
            const qint64 at = bytes.offset();
            const auto frame = quarn::readFrame(bytes, encrypted() ? &cipher : nullptr, at);
            ASSERT_TRUE(frame);
            starts.push_back(at);
            if (frame->key.isInt())
                entryAt[at] = frame->key.intKey();
        }
        starts.push_back(original.size());
        ASSERT_EQ(entryAt.size(), size_t(kEntries));  // every entry once, as captured
    }

    size_t frameAt(qint64 offset) const
    {
        return size_t(std::upper_bound(starts.begin(), starts.end(), offset) - starts.begin()) - 1;
    }

    // The entry ids that stay: all but the one whose frame was hit, and none behind a cut.
    QList<qint64> idsWithout(std::optional<size_t> hitFrame, qint64 cut = -1) const
    {
        QList<qint64> ids;
        for (const auto &[at, id] : entryAt) {
            const size_t frame = frameAt(at);
            if (hitFrame == frame || (cut >= 0 && starts[frame + 1] > cut))
                continue;
            ids.prepend(id);  // newest first
        }
        std::sort(ids.begin(), ids.end(), std::greater<>());
        return ids;
    }

    static QList<qint64> idsOf(const QList<ClipboardEntry> &entries)
    {
        QList<qint64> ids;
        for (const ClipboardEntry &e : entries)
            ids << e.id;
        return ids;
    }

    void expectHistory(const QByteArray &damaged, const QList<qint64> &expected,
                       const std::string &what)
    {
        SCOPED_TRACE(what);
        {
            QFile file(boxPath());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(damaged);
        }
        QList<ClipboardEntry> loaded = start().loadHistory();
        EXPECT_EQ(idsOf(loaded), expected);
        // A capture after the damage: an id above every stored one, and nothing lost on save.
        const qint64 id = runTask(service->nextEntryId());
        EXPECT_GT(id, expected.isEmpty() ? 0 : expected.first());
        const ClipboardEntry entry = capture(id, QStringLiteral("after the damage"));
        loaded.prepend(entry);
        runTask(service->saveHistory(true, loaded, {.changed = {entry}}));
        QList<qint64> after = expected;
        after.prepend(id);
        EXPECT_EQ(idsOf(start().loadHistory()), after);
        closeRun();
    }

    QByteArray original;
    std::vector<qint64> starts;        // of the frames, and the file's end last
    std::map<qint64, qint64> entryAt;  // frame offset -> entry id
};

// Sampled offsets: the first and last byte, the middle of the first entry's frame and of the
// last frame, then seeded places; every frame's middle in the full sweep.
std::vector<qint64> places(const std::vector<qint64> &starts, qint64 size, int sample,
                           unsigned seed)
{
    std::vector<qint64> at{0, size - 1, (starts[0] + starts[1]) / 2,
                           (starts[starts.size() - 2] + size) / 2};
    if (quarn::test::sweep::full()) {
        for (size_t i = 0; i + 1 < starts.size(); ++i)
            at.push_back((starts[i] + starts[i + 1]) / 2);
    }
    std::mt19937 random(seed);
    for (int i = 0; i < sample; ++i)
        at.push_back(qint64(random() % quint64(size)));
    return at;
}

TEST_P(HistoryDamageTest, AFlippedBitCostsAtMostTheEntryItHit)
{
    std::mt19937 random(3);
    for (const qint64 at : places(starts, original.size(), quarn::test::sweep::count(0, 16), 5)) {
        QByteArray damaged = original;
        damaged[at] = char(damaged[at] ^ char(1 << (random() % 8)));
        expectHistory(damaged, idsWithout(frameAt(at)), "flip at " + std::to_string(at));
        if (HasFailure())
            return;
    }
}

TEST_P(HistoryDamageTest, ACutCostsOnlyTheEntriesBehindIt)
{
    for (const qint64 at : places(starts, original.size(), quarn::test::sweep::count(0, 6), 7))
        expectHistory(original.left(at), idsWithout(std::nullopt, at), "cut at " + std::to_string(at));
}

TEST_P(HistoryDamageTest, AnInsertedByteCostsAtMostTheEntryItHit)
{
    std::mt19937 random(11);
    for (const qint64 at : places(starts, original.size(), quarn::test::sweep::count(0, 6), 13)) {
        QByteArray damaged = original;
        damaged.insert(at, char(random() % 256));
        const bool between = std::binary_search(starts.begin(), starts.end(), at);
        expectHistory(damaged, idsWithout(between ? std::nullopt : std::optional(frameAt(at))),
                      "byte inserted at " + std::to_string(at));
        if (HasFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(Boxes, HistoryDamageTest, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "Encrypted" : "Plain"; });

}  // namespace
}  // namespace ostrel
