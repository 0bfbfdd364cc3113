#include "core/history/entry_images.h"
#include "tests/support/log_capture.h"
#include "tests/core/history_fixture.h"
#include "tests/support/no_room_for_files.h"

#include <QFileInfo>

namespace ostrel {
namespace {

using test::bmpBytes;
using test::runTask;

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QDateTime moment(QDate(2024, 1, 2), QTime(3, 4, 5));

TEST(EntryImagesTest, TheFileNameIsTheCaptureMomentWithTwoDigitFields)
{
    EXPECT_EQ(imageFileName(QStringLiteral("png"), moment),
              QStringLiteral("Ostrel_2024-01-02_03.04.05.png"));
    EXPECT_EQ(imageFileName(QStringLiteral("jpg"), QDateTime(QDate(987, 11, 30), QTime(23, 59, 9))),
              QStringLiteral("Ostrel_987-11-30_23.59.09.jpg"))
        << "the year is not padded";
}

TEST(EntryImagesTest, NumberingGoesBeforeTheExtensionAndReplacesATrailingNumber)
{
    const struct {
        const char *name;
        int n;
        const char *expected;
    } cases[] = {
        {"Ostrel_2024-01-02_03.04.05.png", 2, "Ostrel_2024-01-02_03.04.05-2.png"},
        {"Ostrel_2024-01-02_03.04.05-2.png", 3, "Ostrel_2024-01-02_03.04.05-3.png"},
        {"a-3.PNG", 4, "a-4.png"},
        {"noext", 2, "noext-2"},
        {"a-.png", 2, "a--2.png"},
        {"x.tar.gz", 2, "x.tar-2.gz"},
        {".hidden", 2, "-2.hidden"},
        {"-7", 3, "-3"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(numberedFileName(QString::fromUtf8(c.name), c.n), QString::fromUtf8(c.expected))
            << c.name;
}

TEST(EntryImagesTest, UniquePathsCreateTheFolderAndSkipTakenNames)
{
    QTemporaryDir scratch;
    const QString folder = scratch.filePath(QStringLiteral("a/b"));
    EXPECT_EQ(uniqueFilePath(folder, QStringLiteral("x.png")), folder + QStringLiteral("/x.png"));
    EXPECT_TRUE(QDir(folder).exists());
    for (const char *taken : {"x.png", "x-2.png"}) {
        QFile file(QDir(folder).filePath(QString::fromUtf8(taken)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(uniqueFilePath(folder, QStringLiteral("x.png")), folder + QStringLiteral("/x-3.png"));
    EXPECT_EQ(uniqueImagePath(QStringLiteral("sub/y.png"), folder),
              folder + QStringLiteral("/sub/y.png"));
    EXPECT_TRUE(QDir(folder + QStringLiteral("/sub")).exists());
}

class SaveEntryImageTest : public ::testing::Test {
protected:
    std::optional<QString> save(std::optional<QByteArray> bytes, ImageFormat format)
    {
        const ClipboardState state{.image = std::move(bytes), .imageFormat = format};
        return runTask(saveEntryImage(state, moment, folder));
    }

    QTemporaryDir scratch;
    QString folder = scratch.filePath(QStringLiteral("images"));
};

TEST_F(SaveEntryImageTest, TwoImagesInOneSecondGetNumberedNames)
{
    EXPECT_EQ(save(QByteArray("one"), ImageFormat::gif), QStringLiteral("Ostrel_2024-01-02_03.04.05.gif"));
    EXPECT_EQ(save(QByteArray("two"), ImageFormat::gif), QStringLiteral("Ostrel_2024-01-02_03.04.05-2.gif"));
    EXPECT_EQ(readFile(folder + QStringLiteral("/Ostrel_2024-01-02_03.04.05-2.gif")), "two");
}

TEST_F(SaveEntryImageTest, ABmpThatDecodesIsStoredAsPng)
{
    const std::optional<QString> name = save(bmpBytes(), ImageFormat::bmp);
    ASSERT_EQ(name, QStringLiteral("Ostrel_2024-01-02_03.04.05.png"));
    const QByteArray stored = readFile(QDir(folder).filePath(*name));
    EXPECT_TRUE(stored.startsWith("\x89PNG\r\n\x1a\n"));
    EXPECT_EQ(QImage::fromData(stored).size(), QSize(4, 3));
}

TEST_F(SaveEntryImageTest, ABmpThatDoesNotDecodeIsStoredAsItCame)
{
    EXPECT_EQ(convertBmpToPng(QByteArray("BMnot really")), std::nullopt);
    const std::optional<QString> name = save(QByteArray("BMnot really"), ImageFormat::bmp);
    ASSERT_EQ(name, QStringLiteral("Ostrel_2024-01-02_03.04.05.bmp"));
    EXPECT_EQ(readFile(QDir(folder).filePath(*name)), "BMnot really");
}

TEST_F(SaveEntryImageTest, NoImageBytesWriteNothing)
{
    EXPECT_EQ(save(std::nullopt, ImageFormat::png), std::nullopt);
    EXPECT_EQ(save(QByteArray(), ImageFormat::png), std::nullopt);
    EXPECT_FALSE(QDir(folder).exists());
}

// A save that fails leaves no file (nor a part of one), and the entry still names the file:
// its card shows the broken-image tile rather than an empty text. The failure is logged.
TEST_F(SaveEntryImageTest, AnUnwritableFolderGivesTheNameAndLeavesNoFile)
{
    QFile blocker(scratch.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    folder = blocker.fileName() + QStringLiteral("/images");  // below a plain file
    test::LogCapture logs;
    EXPECT_EQ(save(QByteArray("x"), ImageFormat::webp), QStringLiteral("Ostrel_2024-01-02_03.04.05.webp"));
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(logs.messages(QStringLiteral("ClipboardInfo")).filter(QStringLiteral("Failed to save the image ")).size(), 1);
}

TEST_F(SaveEntryImageTest, AFullDiskGivesTheNameAndLeavesNoFile)
{
    ASSERT_TRUE(QDir().mkpath(folder));
    std::optional<QString> name;
    {
        test::NoRoomForFiles full;
        name = save(bmpBytes(), ImageFormat::bmp);
    }
    EXPECT_EQ(name, QStringLiteral("Ostrel_2024-01-02_03.04.05.png"));
    EXPECT_TRUE(QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

}  // namespace
}  // namespace ostrel
