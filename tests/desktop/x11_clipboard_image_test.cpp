#include "core/ports/host_channel.h"
#include "desktop/platform/linux/x11_host_channel.h"
#include "desktop_test_peers.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace ostrel::test {
namespace {

// Every pixel different, some of them half transparent: a lossy or premultiplied round trip
// shows in the comparison.
QImage patternImage(QImage::Format format, int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgba(x * 7 % 256, y * 13 % 256, (x + y) % 256, (x * y) % 256));
    }
    return image.convertToFormat(format);
}

QImage comparable(const QImage &image)
{
    return image.convertToFormat(QImage::Format_ARGB32);
}

QByteArray readClipboardAs(const QString &target)
{
    const ToolResult result =
        runTool(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                          QStringLiteral("-t"), target, QStringLiteral("-o")});
    EXPECT_EQ(result.exitCode, 0) << "xclip could not read " << target.toStdString();
    return result.output;
}

class X11CopyImage : public ::testing::Test {
protected:
    QString write(const QImage &image, const char *name, const char *format)
    {
        const QString path = folder.filePath(QLatin1String(name));
        EXPECT_TRUE(image.save(path, format));
        return path;
    }

    QTemporaryDir folder;
    X11HostChannel channel;
};

TEST_F(X11CopyImage, OtherProgramsReadTheImageAsPng)
{
    const struct {
        const char *file;
        const char *format;
        QImage image;
    } cases[] = {
        {"alpha.png", "PNG", patternImage(QImage::Format_ARGB32, 97, 61)},
        {"opaque.png", "PNG", patternImage(QImage::Format_RGB32, 64, 48)},
        {"grey.png", "PNG", patternImage(QImage::Format_Grayscale8, 33, 17)},
        {"photo.jpg", "JPEG", patternImage(QImage::Format_RGB32, 80, 60)},
        {"one-pixel.bmp", "BMP", patternImage(QImage::Format_RGB32, 1, 1)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = write(c.image, c.file, c.format);
        // What the file holds, as any decoder sees it (JPEG is lossy on the way in).
        const QImage expected = comparable(QImage(path));
        ASSERT_FALSE(expected.isNull());

        invoke(channel, QStringLiteral("copyImage"), {{QStringLiteral("imagePath"), path}});

        EXPECT_TRUE(readClipboardAs(QStringLiteral("TARGETS")).split('\n').contains("image/png"));
        const QByteArray png = readClipboardAs(QStringLiteral("image/png"));
        ASSERT_TRUE(png.startsWith("\x89PNG\r\n\x1a\n"));
        EXPECT_EQ(comparable(QImage::fromData(png, "PNG")), expected);
    }
}

TEST_F(X11CopyImage, UnreadableFileFailsAndKeepsTheClipboard)
{
    QFile text(folder.filePath(QStringLiteral("notes.png")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not an image at all");
    text.close();

    const struct {
        const char *name;
        QVariantMap arguments;
    } cases[] = {
        {"missing file", {{QStringLiteral("imagePath"), folder.filePath(QStringLiteral("gone.png"))}}},
        {"not an image", {{QStringLiteral("imagePath"), text.fileName()}}},
        {"no path", {}},
        {"empty path", {{QStringLiteral("imagePath"), QString()}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
        EXPECT_THROW(invoke(channel, QStringLiteral("copyImage"), c.arguments), HostChannelError);
        EXPECT_EQ(readClipboardAs(QStringLiteral("UTF8_STRING")), QByteArray("kept"));
    }
}

}  // namespace
}  // namespace ostrel::test
