// Writes a PNG of one X window as the X server shows it and prints how many distinct colours
// it holds (up to 1000): the screenshots of the real program, and the check that its window
// draws more than a plain background. Given a rectangle of the window, it prints the colours of
// that rectangle only, then its ink: how many of its pixels differ from its most common colour
// (how much is drawn on the background there).
// With --compare it prints how many pixels two PNGs of one size differ in (a look that has
// moved differs in thousands; the toolkit's smoothing of an edge at a fraction of a pixel in a
// few).
// Usage: window_grab <window id, decimal or 0x hex> <out.png> [x y width height]
//        window_grab --compare <a.png> <b.png>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QScreen>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

int main(int argc, char *argv[])
{
    // Another program's window is reached through the X server, whatever the caller's platform.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], "--compare") == 0) {
        const QImage a = QImage(QString::fromLocal8Bit(argv[2])).convertToFormat(QImage::Format_RGB32);
        const QImage b = QImage(QString::fromLocal8Bit(argv[3])).convertToFormat(QImage::Format_RGB32);
        if (a.isNull() || a.size() != b.size()) {
            std::fprintf(stderr, "not two images of one size: %s %s\n", argv[2], argv[3]);
            return 1;
        }
        long differing = 0;
        for (int y = 0; y < a.height(); ++y) {
            const auto *left = reinterpret_cast<const QRgb *>(a.constScanLine(y));
            const auto *right = reinterpret_cast<const QRgb *>(b.constScanLine(y));
            for (int x = 0; x < a.width(); ++x)
                differing += left[x] != right[x];
        }
        std::printf("%ld\n", differing);
        return 0;
    }
    if (argc != 3 && argc != 7) {
        std::fprintf(stderr, "usage: window_grab <window id> <out.png> [x y width height]\n");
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
    QImage image = shot.toImage().convertToFormat(QImage::Format_RGB32);
    if (argc == 7) {
        const QRect area(QString::fromLocal8Bit(argv[3]).toInt(), QString::fromLocal8Bit(argv[4]).toInt(),
                         QString::fromLocal8Bit(argv[5]).toInt(), QString::fromLocal8Bit(argv[6]).toInt());
        image = image.copy(area.intersected(image.rect()));
        std::map<QRgb, long> counts;
        for (int y = 0; y < image.height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                ++counts[line[x]];
        }
        long most = 0;
        for (const auto &[colour, count] : counts)
            most = std::max(most, count);
        std::printf("%zu %ld\n", counts.size(), long(image.width()) * image.height() - most);
        return 0;
    }
    std::set<QRgb> colours;
    for (int y = 0; y < image.height() && colours.size() < 1000; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width() && colours.size() < 1000; ++x)
            colours.insert(line[x]);
    }
    std::printf("%zu\n", colours.size());
    return 0;
}
