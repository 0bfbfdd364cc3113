#include "core/records/clipboard_entry.h"
#include "core/support/display_format.h"
#include "i18n/app_translations.h"
#include "i18n/locale_settings.h"
#include "tests/support/coro_test.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace ostrel {
namespace {

using test::runTask;

struct AgeCase {
    qint64 seconds;
    const char *english;  // or the language the test names
};

TEST(RelativeTimeTest, AgesInEnglishTruncateToWholeUnits)
{
    constexpr qint64 minute = 60, hour = 3600, day = 86400;
    const AgeCase cases[] = {
        {0, "1 minute"},
        {30, "1 minute"},
        {-3 * hour, "1 minute"},  // a timestamp in the future
        {2 * minute - 1, "1 minute"},
        {2 * minute, "2 minutes"},
        {59 * minute, "59 minutes"},
        {60 * minute, "1 hour"},
        {23 * hour + 59 * minute, "23 hours"},
        {day, "1 day"},
        {6 * day, "6 days"},
        {7 * day, "1 week"},
        {13 * day, "1 week"},
        {29 * day, "4 weeks"},
        {30 * day, "1 month"},
        {59 * day, "1 month"},
        {364 * day, "12 months"},
        {365 * day, "1 year"},
        {729 * day, "1 year"},
        {800 * day, "2 years"},
    };
    const AppTranslations english;
    const QDateTime now = QDateTime::fromString(QStringLiteral("2026-03-01T12:00:00Z"), Qt::ISODate);
    for (const AgeCase &c : cases)
        EXPECT_EQ(relativeTimeText(now.addSecs(-c.seconds), now, english),
                  QString::fromUtf8(c.english))
            << c.seconds;
}

TEST(RelativeTimeTest, AnEntrysAgeUsesTheCurrentLanguage)
{
    runTask(chooseAppLocale(AppLocale::en));
    ClipboardEntry entry;
    entry.timestamp = QDateTime::currentDateTimeUtc().addSecs(-2 * 3600 - 5);
    EXPECT_EQ(relativeTimeText(entry), QStringLiteral("2 hours"));
}

// As start-up leaves the languages: each with its plural rule, so a Russian reader sees the
// ages declined as Russian declines them.
TEST(RelativeTimeTest, AgesInRussianTakeTheFormOfTheirNumber)
{
    runTask(installPluralRules());
    runTask(chooseAppLocale(AppLocale::ru));
    const AgeCase cases[] = {
        {3 * 60, "3 минуты"}, {5 * 60, "5 минут"}, {11 * 60, "11 минут"}, {21 * 60, "21 минута"},
        {22 * 60, "22 минуты"}, {21 * 3600, "21 час"}, {5 * 86400, "5 дней"},
    };
    for (const AgeCase &c : cases) {
        ClipboardEntry entry;
        entry.timestamp = QDateTime::currentDateTimeUtc().addSecs(-c.seconds - 5);
        EXPECT_EQ(relativeTimeText(entry), QString::fromUtf8(c.english)) << c.seconds;
    }
    runTask(chooseAppLocale(AppLocale::en));
}

struct SizeCase {
    qint64 bytes;
    const char *text;
};

TEST(FormatByteSizeTest, UnitsAndDecimals)
{
    const SizeCase cases[] = {
        {0, "0 B"},
        {1023, "1023 B"},
        {1024, "1 KB"},
        {1600, "2 KB"},
        {1048575, "1024 KB"},
        {1048576, "1.0 MB"},
        {1300000, "1.2 MB"},
        {2516582, "2.4 MB"},
        {1073741823, "1024.0 MB"},
        {1073741824, "1.0 GB"},
        {5LL * 1073741824 + 536870912, "5.5 GB"},
    };
    for (const SizeCase &c : cases)
        EXPECT_EQ(formatByteSize(c.bytes), QLatin1String(c.text)) << c.bytes;
}

TEST(FileExtensionTest, TheTextAfterTheLastDotInLowerCase)
{
    const std::pair<const char *, const char *> cases[] = {
        {"/home/a/photo.PNG", "png"},
        {"/home/a/archive.tar.GZ", "gz"},
        {"/home/a/README", ""},
        {"/home/a/my.folder/README", "folder/readme"},
        {"/home/a/.bashrc", "bashrc"},
        {"name.", ""},
        {"", ""},
    };
    for (const auto &[path, extension] : cases)
        EXPECT_EQ(fileExtension(QLatin1String(path)), QLatin1String(extension)) << path;
}

class ImageFileTest : public ::testing::Test {
protected:
    QString write(const char *name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(QLatin1String(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    QString writeImage(const char *name, QSize size, const char *format)
    {
        const QString path = dir.filePath(QLatin1String(name));
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        EXPECT_TRUE(image.save(path, format));
        return path;
    }

    QTemporaryDir dir;
};

TEST_F(ImageFileTest, TheSummaryNamesTypePixelsAndSize)
{
    const QString png = writeImage("shot.png", QSize(640, 360), "PNG");
    const QString expected = QStringLiteral("PNG 640x360 (") + formatByteSize(QFile(png).size())
                             + QLatin1Char(')');
    EXPECT_EQ(runTask(imageSummaryText(png)), expected);
    EXPECT_EQ(readImageDimensions(png), QStringLiteral("640x360"));

    const QString jpeg = writeImage("photo.JPG", QSize(33, 17), "JPEG");
    EXPECT_TRUE(runTask(imageSummaryText(jpeg)).startsWith(QStringLiteral("JPG 33x17 (")));
}

TEST_F(ImageFileTest, AnythingUnreadableGivesTheExtensionAlone)
{
    const QString broken = write("broken.png", "this is no image");
    EXPECT_EQ(runTask(imageSummaryText(broken)), QStringLiteral("PNG"));
    EXPECT_THROW(readImageDimensions(broken), std::runtime_error);

    const QString missing = dir.filePath(QStringLiteral("gone.webp"));
    EXPECT_EQ(runTask(imageSummaryText(missing)), QStringLiteral("WEBP"));
    EXPECT_THROW(readImageDimensions(missing), std::runtime_error);

    EXPECT_EQ(runTask(imageSummaryText(dir.path())), fileExtension(dir.path()).toUpper());
}

TEST(AssetFilePathTest, AssetsLieInTheSharedDataFolderOfTheProgramsPrefix)
{
    const QString path = assetFilePath(QStringLiteral("assets/i18n/en.json"));
    // bin/ostrel finds share/ostrel beside its bin folder, in the build tree as when installed.
    QDir prefix(QCoreApplication::applicationDirPath());
    prefix.cdUp();
    EXPECT_EQ(path, prefix.absoluteFilePath(QStringLiteral("share/ostrel/assets/i18n/en.json")));
    EXPECT_EQ(assetRootPath(), prefix.absoluteFilePath(QStringLiteral("share/ostrel")));
    // The build puts the translation sources there.
    QFile copy(path);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly)) << path.toStdString();
    QFile source(QStringLiteral(OSTREL_SOURCE_DIR "/assets/i18n/en.json"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), source.readAll());
}

TEST(DelayTest, CompletesOnTheEventLoopAfterTheDelay)
{
    QElapsedTimer clock;
    clock.start();
    QCoro::Task<void> delay = delayMilliseconds(50);
    EXPECT_FALSE(delay.isReady());
    runTask(std::move(delay));
    // Qt's coarse timers may fire up to 5 % early.
    EXPECT_GE(clock.elapsed(), 47);
}

}  // namespace
}  // namespace ostrel
