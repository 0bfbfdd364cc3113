#pragma once

#include <QCache>
#include <QImage>
#include <QMutex>
#include <QObject>
#include <QQmlParserStatus>
#include <QQuickAsyncImageProvider>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace ostrel {

// Decoded images by file and size, bounded by their bytes. Shared by the decoding threads:
// every call locks.
class DecodedImageCache {
public:
    // 200 MiB of decoded pixels.
    static constexpr qint64 defaultMaxBytes = 209715200;

    explicit DecodedImageCache(qint64 maxBytes = defaultMaxBytes);

    std::optional<QImage> find(const QString &key);
    void insert(const QString &key, const QImage &image);
    // Drops the least recently used images until at most `bytes` remain; the bound stays.
    void keepAtMost(qint64 bytes);
    qint64 totalBytes();
    qint64 maxBytes() const { return m_maxBytes; }

private:
    QMutex m_mutex;
    QCache<QString, QImage> m_images;  // cost in bytes
    qint64 m_maxBytes;
};

// The process's one cache: every engine's provider decodes through it, since decoded images
// are worth keeping across engines.
std::shared_ptr<DecodedImageCache> sharedDecodedImageCache();

// Decodes an image file at most `requested` in size (the height alone when only it is given;
// the file's own size when neither), keeping the aspect ratio. A null image when the file cannot
// be read or decoded. Runs on any thread.
QImage decodeImageFile(const QString &path, const QSize &requested);

// "image://entries/<percent-encoded path>": the image file decoded off the interface thread at
// the size the item asks for (sourceSize), through the cache. A file that cannot be decoded
// ends with an error, so the item shows its error state.
class EntryImageProvider : public QQuickAsyncImageProvider {
public:
    static constexpr const char *providerName = "entries";

    explicit EntryImageProvider(std::shared_ptr<DecodedImageCache> cache);
    QQuickImageResponse *requestImageResponse(const QString &id, const QSize &requestedSize) override;

private:
    std::shared_ptr<DecodedImageCache> m_cache;
};

// Put anywhere in a QML tree, it gives that tree's engine the entry image provider (once per
// engine). Sources are "image://entries/" + encodeURIComponent(path).
class EntryImages : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
public:
    using QObject::QObject;
    void classBegin() override;
    void componentComplete() override {}
};

}  // namespace ostrel
