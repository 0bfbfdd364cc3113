#include "ui/models/entry_drag_data.h"

#include "ui/models/listed_entries.h"

#include <QImage>
#include <QMimeData>
#include <QUrl>

namespace ostrel {

std::unique_ptr<QMimeData> makeEntryDragData(const ClipboardEntry &entry, const QString &imagePath)
{
    if (isSample(entry))
        return nullptr;
    auto data = std::make_unique<QMimeData>();
    if (hasFiles(entry)) {
        QList<QUrl> urls;
        for (const ClipboardEntryFile &file : entry.files) {
            QUrl url = QUrl::fromLocalFile(file.path);
            if (file.isDirectory && !url.path().endsWith(QLatin1Char('/')))
                url.setPath(url.path() + QLatin1Char('/'));
            urls.append(url);
        }
        data->setUrls(urls);
    } else if (entry.imageFile) {
        if (imagePath.isEmpty())
            return nullptr;
        data->setUrls({QUrl::fromLocalFile(imagePath)});
        // For targets that take image data rather than files; an image that no longer decodes
        // still goes as its file.
        const QImage image(imagePath);
        if (!image.isNull())
            data->setImageData(image);
    } else if (isTextEntry(entry)) {
        data->setText(entry.text->toString());
        if (entry.html)
            data->setHtml(*entry.html);
    } else {
        return nullptr;
    }
    data->setData(QLatin1String(entryDragFormat), QByteArray::number(entry.id));
    return data;
}

std::optional<qint64> entryIdOfDrag(const QMimeData &data)
{
    if (!data.hasFormat(QLatin1String(entryDragFormat)))
        return std::nullopt;
    bool ok = false;
    const qint64 id = data.data(QLatin1String(entryDragFormat)).toLongLong(&ok);
    // Marked as ours even when the id does not read: it is still refused.
    return ok ? id : 0;
}

}  // namespace ostrel
