#include "codec_test_support.h"

#include "store/internal/box_file_loader.h"
#include "store/internal/frame_writer.h"
#include "store/internal/key_index.h"

#include <QCoreApplication>

using namespace quarn;
using namespace quarn::test;

namespace {

struct Written {
    QByteArray bytes;
    QList<qint64> offsets;  // where each frame starts
};

Written framesOf(const TypeRegistry &registry, const QList<Frame> &frames)
{
    BinaryWriter writer(registry);
    Written written;
    for (const Frame &frame : frames) {
        written.offsets.append(writer.offset());
        writeFrame(writer, frame, nullptr);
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

struct DamageCase {
    const char *name;
    std::function<QByteArray(const Written &)> damage;
    qint64 badFrame;  // as an index into the offsets; -1 none, 3 the end of the frames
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

TEST_P(ReadFramesIntoTest, StopsAtTheFirstBadFrame)
{
    const Written written =
        framesOf(*registry, {Frame(1, "a"), Frame("k", 2), Frame(1, "b")});
    const QByteArray bytes = GetParam().damage(written);
    KeyIndex index;
    const qint64 expected = GetParam().badFrame < 0 ? -1
        : GetParam().badFrame == 3                  ? written.bytes.size()
                                                    : written.offsets[GetParam().badFrame];
    EXPECT_EQ(readFramesInto(bytes, index, *registry, nullptr), expected);
    EXPECT_EQ(contents(index, written), GetParam().contents);
    QCoreApplication::processEvents();
}

INSTANTIATE_TEST_SUITE_P(
    Damage, ReadFramesIntoTest,
    ::testing::Values(
        DamageCase{"Sound", [](const Written &w) { return w.bytes; }, -1, {"1=b#2", "k=2#1"}},
        DamageCase{"Empty", [](const Written &) { return QByteArray(); }, -1, {}},
        DamageCase{"ThreeStrayBytes",
                   [](const Written &w) { return w.bytes + QByteArray(3, '\x07'); }, 3,
                   {"1=b#2", "k=2#1"}},
        DamageCase{"LastFrameCut", [](const Written &w) { return w.bytes.chopped(1); }, 2,
                   {"1=a#0", "k=2#1"}},
        DamageCase{"FirstCrcWrong",
                   [](const Written &w) {
                       QByteArray bytes = w.bytes;
                       bytes[w.offsets[1] - 1] = char(bytes[w.offsets[1] - 1] ^ 1);
                       return bytes;
                   },
                   0, {}},
        DamageCase{"LengthBelowEight",
                   [](const Written &w) {
                       QByteArray bytes = w.bytes;
                       bytes[w.offsets[1]] = 7;
                       return bytes;
                   },
                   1, {"1=a#0"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ReadFramesIntoErrorTest, GoodCrcThatDoesNotDecodeRaisesAndKeepsEarlierFrames)
{
    auto full = historyRegistry();
    const Written written =
        framesOf(*full, {Frame(1, "a"), Frame(2, StoreValue::object(EntryFile{"/x", true}))});
    auto bare = startupRegistry();  // no adapter for the record
    KeyIndex index;
    try {
        readFramesInto(written.bytes, index, *bare, nullptr);
        ADD_FAILURE() << "the record decoded without its adapter";
    } catch (const QuarnError &error) {
        EXPECT_TRUE(error.message().startsWith("Cannot read, unknown typeId: 33"))
            << error.what();
    }
    EXPECT_EQ(index.length(), 1);
}

TEST(ReadFramesIntoErrorTest, LoadingCountsDisplacedFramesWithoutEvents)
{
    auto registry = startupRegistry();
    const Written written = framesOf(
        *registry, {Frame(1, "a"), Frame(1, "b"), Frame::deletedFrame(1), Frame(2, "c")});
    KeyIndex index;
    bool posted = false;
    auto subscription = index.watchChanges().listen([&](const BoxChangeEvent &) { posted = true; });
    EXPECT_EQ(readFramesInto(written.bytes, index, *registry, nullptr), -1);
    QCoreApplication::processEvents();
    EXPECT_FALSE(posted);
    EXPECT_EQ(index.deletedEntries(), 2);
    EXPECT_EQ(contents(index, written), QStringList{"2=c#3"});
}

}  // namespace
