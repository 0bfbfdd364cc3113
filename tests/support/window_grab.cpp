// Writes a PNG of one X window as the X server shows it and prints how many distinct colours
// it holds (up to 1000): the screenshots of the real program, and the check that its window
// draws more than a plain background.
// Usage: window_grab <window id, decimal or 0x hex> <out.png>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <cstdio>
#include <set>

int main(int argc, char *argv[])
{
    // Another program's window is reached through the X server, whatever the caller's platform.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: window_grab <window id> <out.png>\n");
        return 2;
    }
    bool ok = false;
    const WId window = QString::fromLocal8Bit(argv[1]).toULongLong(&ok, 0);
    if (!ok) {
        std::fprintf(stderr, "not a window id: %s\n", argv[1]);
        return 2;
    }
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(window);
    if (shot.isNull() || !shot.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "could not grab window %s into %s\n", argv[1], argv[2]);
        return 1;
    }
    const QImage image = shot.toImage().convertToFormat(QImage::Format_RGB32);
    std::set<QRgb> colours;
    for (int y = 0; y < image.height() && colours.size() < 1000; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width() && colours.size() < 1000; ++x)
            colours.insert(line[x]);
    }
    std::printf("%zu\n", colours.size());
    return 0;
}
