#include "entry_images.h"

#include "core/support/logging.h"

#include <QBuffer>
#include <QCoro/QCoroFuture>
#include <QTimer>
#include <QThreadPool>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

namespace ostrel {

namespace {

struct SavedImage {
    QString path;
    QString error;  // empty when the file was written
};

SavedImage writeEntryImage(QByteArray bytes, ImageFormat format, const QDateTime &moment,
                           const QString &imagesDirectory)
{
    if (format == ImageFormat::bmp) {
        if (const std::optional<QByteArray> png = convertBmpToPng(bytes)) {
            bytes = *png;
            format = ImageFormat::png;
        }
    }
    SavedImage saved{uniqueImagePath(imageFileName(imageExtension(format), moment), imagesDirectory), {}};
    // Written whole under a temporary name and then renamed: a full disk or a missing folder
    // leaves no file. Unbuffered, because a write that fails in QSaveFile's buffer flush at
    // commit goes unreported (Qt 6.4).
    QSaveFile file(saved.path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(bytes) != bytes.size()
        || !file.commit()) {
        saved.error = file.errorString();
        file.cancelWriting();
    }
    return saved;
}

// Lookups of paths that may sit on a stalled mount: a pool of their own, so that stuck ones
// never take the threads of other background work.
QThreadPool &fileLookupPool()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;  // lives as long as the process: stuck lookups may outlive main
        p->setMaxThreadCount(4);
        return p;
    }();
    return *pool;
}

}  // namespace

QCoro::Task<std::optional<QString>> saveEntryImage(ClipboardState state, QDateTime moment,
                                                   QString imagesDirectory)
{
    if (!state.image || state.image->isEmpty())
        co_return std::optional<QString>{};
    const ImageFormat format = state.imageFormat.value_or(ImageFormat::png);
    QFuture<SavedImage> writing =
        QtConcurrent::run(writeEntryImage, *state.image, format, moment, imagesDirectory);
    const SavedImage saved = co_await writing;
    if (!saved.error.isEmpty()) {
        // The folder (the user's home) only with -v: the default log names no path.
        const QString shown =
            Logger::rootLevel() == LogLevel::All ? saved.path : QFileInfo(saved.path).fileName();
        Logger::named(QStringLiteral("ClipboardInfo"))
            .warning(QStringLiteral("Failed to save the image ") + shown + QStringLiteral(": ")
                     + saved.error);
    }
    co_return std::optional<QString>{QFileInfo(saved.path).fileName()};
}

std::optional<QByteArray> convertBmpToPng(const QByteArray &bytes)
{
    QImage image;
    if (!image.loadFromData(bytes, "BMP"))
        return std::nullopt;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return std::nullopt;
    return png;
}

QString imageFileName(const QString &extension, const QDateTime &moment)
{
    const QDate date = moment.date();
    const QTime time = moment.time();
    const auto two = [](int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
    return QStringLiteral("Ostrel_") + QString::number(date.year()) + QLatin1Char('-')
           + two(date.month()) + QLatin1Char('-') + two(date.day()) + QLatin1Char('_')
           + two(time.hour()) + QLatin1Char('.') + two(time.minute()) + QLatin1Char('.')
           + two(time.second()) + QLatin1Char('.') + extension;
}

QString uniqueImagePath(const QString &name, const QString &folder)
{
    const QString normalized = QDir::fromNativeSeparators(name);
    const qsizetype slash = normalized.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return uniqueFilePath(folder, normalized);
    return uniqueFilePath(QDir(folder).filePath(normalized.left(slash)), normalized.mid(slash + 1));
}

QString uniqueFilePath(const QString &folder, const QString &name)
{
    const QDir dir(folder);
    dir.mkpath(QStringLiteral("."));  // a failure shows when the file is written
    for (int n = 1;; ++n) {
        const QString candidate = dir.filePath(n == 1 ? name : numberedFileName(name, n));
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

QString numberedFileName(const QString &name, int n)
{
    static const QRegularExpression numbered(QStringLiteral("^(.*)(?:-(\\d+))$"));
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    QString base = dot < 0 ? name : name.left(dot);
    const QString extension = dot < 0 ? QString() : name.mid(dot + 1).toLower();
    if (const QRegularExpressionMatch match = numbered.match(base); match.hasMatch())
        base = match.captured(1);
    QString result = base + QLatin1Char('-') + QString::number(n);
    if (!extension.isEmpty())
        result += QLatin1Char('.') + extension;
    return result;
}

ClipboardEntryFile toEntryFile(const QString &path)
{
    // QFileInfo answers false for a path it cannot look at.
    return ClipboardEntryFile{.path = path, .isDirectory = QFileInfo(path).isDir()};
}

QCoro::Task<QList<ClipboardEntryFile>> toEntryFiles(QStringList paths,
                                                    std::chrono::milliseconds deadline)
{
    QList<QFuture<ClipboardEntryFile>> lookups;
    lookups.reserve(paths.size());
    for (const QString &path : paths)
        lookups.append(QtConcurrent::run(&fileLookupPool(), toEntryFile, path));

    // Whichever comes first: every answer, or the deadline.
    auto expiry = std::make_shared<QFutureInterface<void>>();
    expiry->reportStarted();
    QTimer::singleShot(deadline, [expiry] { expiry->reportFinished(); });
    QFuture<void> expired = expiry->future();
    auto answered = QtFuture::whenAll(lookups.begin(), lookups.end());
    auto first = QtFuture::whenAny(answered, expired);
    co_await first;

    QList<ClipboardEntryFile> files;
    files.reserve(paths.size());
    for (qsizetype i = 0; i < paths.size(); ++i) {
        if (lookups[i].isFinished())
            files.append(lookups[i].result());
        else
            files.append(ClipboardEntryFile{.path = paths[i], .isDirectory = false});
    }
    co_return files;
}

}  // namespace ostrel
