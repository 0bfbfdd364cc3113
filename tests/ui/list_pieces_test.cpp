#include "ui/models/entry_image_provider.h"
#include "ui/models/file_type.h"
#include "ui/models/list_change_state.h"
#include "ui/models/list_measures.h"

#include <QCoreApplication>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace ostrel {
namespace {

TEST(FilesPerRow, FitsTilesAndNeverGoesBelowOne)
{
    struct Case { double width, previewHeight; int expected; };
    for (const Case &c : {Case{400, 80, 4}, Case{40, 80, 1}, Case{0, 80, 1}, Case{1000, 0, 120},
                          Case{127, 80, 1}, Case{216, 80, 2}})
        EXPECT_EQ(filesPerRowFor(c.width, c.previewHeight), c.expected) << c.width << " " << c.previewHeight;
}

TEST(PreviewHeight, IsFourLinesOfBodyText)
{
    EXPECT_EQ(previewHeightFor(14, 1), 56);
    EXPECT_EQ(previewHeightFor(0, 0), 80);  // the defaults: 20 and 1
    EXPECT_EQ(previewHeightFor(10, 1.5), 60);
}

TEST(FileTypeOf, ClassifiesByFolderThenExtension)
{
    // The recorded answer decides, whatever the disk holds now (nothing is asked of it).
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("photos.png"));
    QDir().mkpath(folder);
    struct Case { QString path; bool isDirectory; FileType type; QString label; };
    for (const Case &c : {Case{"/gone/photos.png", true, FileType::folder, "PNG"},
                          Case{folder, false, FileType::image, "PNG"},
                          Case{"/a/photo.PNG", false, FileType::image, "PNG"},
                          Case{"/a/movie.mp4", false, FileType::video, "MP4"},
                          Case{"/a/b.JPeG", false, FileType::image, "JPEG"},
                          Case{"/a/doc.pdf", false, FileType::pdf, "PDF"},
                          Case{"/a/readme.txt", false, FileType::text, "TXT"},
                          Case{"/a/notes.backup", false, FileType::other, ""},
                          Case{"/a/Makefile", false, FileType::other, ""}}) {
        EXPECT_EQ(fileTypeOf(c.path, c.isDirectory), c.type) << c.path.toStdString();
        EXPECT_EQ(fileTileLabel(c.path), c.label) << c.path.toStdString();
    }
    EXPECT_EQ(toString(FileType::video), QStringLiteral("FileType.video"));
}

TEST(DecodeImageFile, DecodesAtTheRequestedHeightAndFailsOnDamage)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.png"));
    QImage big(800, 400, QImage::Format_RGB32);
    big.fill(Qt::blue);
    ASSERT_TRUE(big.save(path));
    EXPECT_EQ(decodeImageFile(path, QSize(0, 100)).size(), QSize(200, 100));
    EXPECT_EQ(decodeImageFile(path, QSize(50, 50)).size(), QSize(100, 50));  // covers the box
    EXPECT_EQ(decodeImageFile(path, QSize()).size(), QSize(800, 400));

    const QString broken = dir.filePath(QStringLiteral("broken.png"));
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\x89PNG\r\n\x1a\n not really");
    f.close();
    EXPECT_TRUE(decodeImageFile(broken, QSize(0, 100)).isNull());
    EXPECT_TRUE(decodeImageFile(dir.filePath(QStringLiteral("missing.png")), QSize(0, 100)).isNull());
}

// Every format that the capture stores decodes for its preview (TIFF and WebP through the
// image format plugins that the program depends on); HEIC and HEIF, which this toolkit cannot
// decode, fail, and their cards show the broken-image tile.
TEST(DecodeImageFile, DecodesEveryStoredFormatButHeic)
{
    QTemporaryDir dir;
    QImage image(64, 32, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    for (const char *format : {"tiff", "jpg", "webp", "gif", "bmp", "png"}) {
        SCOPED_TRACE(format);
        const QString path = dir.filePath(QStringLiteral("Ostrel_2024-01-02_03.04.05.") + QLatin1String(format));
        if (QLatin1String(format) == QLatin1String("gif")) {
            // No GIF writer in the toolkit: a 1×1 GIF of its own.
            QFile gif(path);
            ASSERT_TRUE(gif.open(QIODevice::WriteOnly));
            gif.write(QByteArray::fromBase64("R0lGODlhAQABAIAAAP///wAAACwAAAAAAQABAAACAkQBADs="));
            gif.close();
            EXPECT_FALSE(decodeImageFile(path, QSize(0, 10)).isNull());
            continue;
        }
        ASSERT_TRUE(image.save(path, format)) << "no writer for " << format;
        EXPECT_EQ(decodeImageFile(path, QSize(0, 16)).size(), QSize(32, 16));
    }
    const QString heic = dir.filePath(QStringLiteral("photo.heic"));
    QFile file(heic);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("\0\0\0\x18" "ftypheic\0\0\0\0mif1heic", 24));
    file.close();
    EXPECT_TRUE(decodeImageFile(heic, QSize(0, 16)).isNull());
}

TEST(DecodedImageCache, KeepsItsBytesWithinTheBound)
{
    DecodedImageCache cache(1000);  // bytes
    QImage tile(10, 10, QImage::Format_ARGB32);  // 400 bytes
    tile.fill(Qt::red);
    cache.insert("a", tile);
    cache.insert("b", tile);
    cache.insert("c", tile);
    EXPECT_LE(cache.totalBytes(), 1000);
    EXPECT_TRUE(cache.find("c").has_value());
    EXPECT_FALSE(cache.find("a").has_value());
    EXPECT_EQ(DecodedImageCache::defaultMaxBytes, 200 * 1024 * 1024);
}

TEST(DecodedImageCache, KeepAtMostDropsTheLeastRecentlyUsedAndKeepsTheBound)
{
    DecodedImageCache cache(2000);  // bytes
    QImage tile(10, 10, QImage::Format_ARGB32);  // 400 bytes
    tile.fill(Qt::red);
    for (const char *key : {"a", "b", "c", "d"})
        cache.insert(key, tile);
    ASSERT_TRUE(cache.find("a").has_value());  // now the most recently used
    cache.keepAtMost(800);
    EXPECT_LE(cache.totalBytes(), 800);
    EXPECT_TRUE(cache.find("a").has_value());
    EXPECT_TRUE(cache.find("d").has_value());
    EXPECT_FALSE(cache.find("b").has_value());
    // The bound itself stays: the window shown again fills the cache as before.
    for (const char *key : {"e", "f", "g"})
        cache.insert(key, tile);
    EXPECT_EQ(cache.totalBytes(), 2000);
}

}  // namespace
}  // namespace ostrel

namespace ostrel {
namespace {

TEST(ListChangeState, OnlyACountOrFirstIdChangeAfterTheFirstBuildStartsThePeriod)
{
    ListChangeState state;
    const auto settle = [] { QCoreApplication::processEvents(); };
    state.observe(2, 5);  // the first build
    settle();
    EXPECT_FALSE(state.listAnimating());
    state.observe(2, 5);  // a favourite toggled further down
    settle();
    EXPECT_FALSE(state.listAnimating());
    state.observe(2, 6);  // a capture into a full history: same count, new first id
    EXPECT_FALSE(state.listAnimating());  // not within the build itself
    settle();
    EXPECT_TRUE(state.listAnimating());
    EXPECT_EQ(state.lastEntryCount(), 2);
    EXPECT_EQ(state.lastFirstId(), 6);
    EXPECT_GT(state.remainingMilliseconds(), 0);
}

TEST(ListChangeState, EmptyingTheListCounts)
{
    ListChangeState state;
    state.observe(1, 3);
    state.observe(0, std::nullopt);
    QCoreApplication::processEvents();
    EXPECT_TRUE(state.listAnimating());
}

}  // namespace
}  // namespace ostrel
