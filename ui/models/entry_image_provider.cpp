#include "ui/models/entry_image_provider.h"

#include <QImageReader>
#include <QMutexLocker>
#include <QQmlEngine>
#include <QRunnable>
#include <QThreadPool>
#include <QUrl>

namespace ostrel {

DecodedImageCache::DecodedImageCache(qint64 maxBytes) : m_maxBytes(maxBytes)
{
    m_images.setMaxCost(maxBytes);
}

std::optional<QImage> DecodedImageCache::find(const QString &key)
{
    QMutexLocker lock(&m_mutex);
    if (const QImage *image = m_images.object(key))
        return *image;
    return std::nullopt;
}

void DecodedImageCache::insert(const QString &key, const QImage &image)
{
    QMutexLocker lock(&m_mutex);
    // An image larger than the whole cache is not kept (QCache deletes it).
    m_images.insert(key, new QImage(image), qMax<qint64>(1, image.sizeInBytes()));
}

void DecodedImageCache::keepAtMost(qint64 bytes)
{
    QMutexLocker lock(&m_mutex);
    // QCache trims to a lower bound at once, the least recently used first.
    m_images.setMaxCost(qMax<qint64>(0, bytes));
    m_images.setMaxCost(m_maxBytes);
}

qint64 DecodedImageCache::totalBytes()
{
    QMutexLocker lock(&m_mutex);
    return m_images.totalCost();
}

QImage decodeImageFile(const QString &path, const QSize &requested)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    if (full.isValid() && (requested.width() > 0 || requested.height() > 0)) {
        QSize target = full;
        if (requested.width() > 0 && requested.height() > 0)
            target = full.scaled(requested, Qt::KeepAspectRatioByExpanding);
        else if (requested.height() > 0)
            target = QSize(qMax(1, int(qint64(full.width()) * requested.height() / full.height())),
                           requested.height());
        else
            target = QSize(requested.width(),
                           qMax(1, int(qint64(full.height()) * requested.width() / full.width())));
        // Never larger than the file: the cover box is scaled up by the item if need be.
        if (target.width() < full.width() || target.height() < full.height())
            reader.setScaledSize(target);
    }
    QImage image;
    if (!reader.read(&image))
        return {};
    return image;
}

namespace {

class DecodeResponse : public QQuickImageResponse {
public:
    QQuickTextureFactory *textureFactory() const override
    {
        return QQuickTextureFactory::textureFactoryForImage(m_image);
    }
    QString errorString() const override { return m_error; }

    void finish(const QImage &image, const QString &path)
    {
        m_image = image;
        if (m_image.isNull())
            m_error = QStringLiteral("cannot decode ") + path;
        emit finished();
    }

private:
    QImage m_image;
    QString m_error;
};

// The decoding job. It reports through a queued signal, so a response that the view dropped
// in the meantime (its connection gone with it) is never touched from the pool's thread.
class DecodeJob : public QObject, public QRunnable {
    Q_OBJECT
public:
    DecodeJob(QString path, QString key, QSize size, std::shared_ptr<DecodedImageCache> cache)
        : m_path(std::move(path)), m_key(std::move(key)), m_size(size), m_cache(std::move(cache))
    {
    }
    void run() override
    {
        std::optional<QImage> image = m_cache->find(m_key);
        if (!image) {
            image = decodeImageFile(m_path, m_size);
            if (!image->isNull())
                m_cache->insert(m_key, *image);
        }
        emit done(*image);
    }

signals:
    void done(const QImage &image);

private:
    QString m_path, m_key;
    QSize m_size;
    std::shared_ptr<DecodedImageCache> m_cache;
};

}  // namespace

EntryImageProvider::EntryImageProvider(std::shared_ptr<DecodedImageCache> cache)
    : m_cache(std::move(cache))
{
}

QQuickImageResponse *EntryImageProvider::requestImageResponse(const QString &id,
                                                              const QSize &requestedSize)
{
    const QString path = QUrl::fromPercentEncoding(id.toUtf8());
    auto *response = new DecodeResponse;
    const QString key = path + QLatin1Char('@') + QString::number(requestedSize.width()) +
                        QLatin1Char('x') + QString::number(requestedSize.height());
    auto *job = new DecodeJob(path, key, requestedSize, m_cache);
    // Deleted by the pool after run(); the signal is queued to the response's thread.
    job->setAutoDelete(true);
    QObject::connect(job, &DecodeJob::done, response,
                     [response, path](const QImage &image) { response->finish(image, path); },
                     Qt::QueuedConnection);
    QThreadPool::globalInstance()->start(job);
    return response;
}

std::shared_ptr<DecodedImageCache> sharedDecodedImageCache()
{
    static const auto cache = std::make_shared<DecodedImageCache>();
    return cache;
}

void EntryImages::classBegin()
{
    QQmlEngine *engine = qmlEngine(this);
    if (!engine || engine->imageProvider(QLatin1String(EntryImageProvider::providerName)))
        return;
    engine->addImageProvider(QLatin1String(EntryImageProvider::providerName),
                             new EntryImageProvider(sharedDecodedImageCache()));
}

}  // namespace ostrel

#include "entry_image_provider.moc"
