#include "ui/models/file_type.h"

#include "core/support/display_format.h"

namespace ostrel {

QString toString(FileType type)
{
    switch (type) {
    case FileType::folder: return QStringLiteral("FileType.folder");
    case FileType::image: return QStringLiteral("FileType.image");
    case FileType::video: return QStringLiteral("FileType.video");
    case FileType::pdf: return QStringLiteral("FileType.pdf");
    case FileType::text: return QStringLiteral("FileType.text");
    case FileType::other: break;
    }
    return QStringLiteral("FileType.other");
}

FileType fileTypeOf(const QString &path, bool isDirectory)
{
    if (isDirectory)
        return FileType::folder;
    const QString ext = fileExtension(path);  // already lower case
    static const QStringList images{"bmp", "jpg", "jpeg", "heic", "png", "gif", "webp", "tif", "tiff"};
    if (images.contains(ext))
        return FileType::image;
    if (ext == QLatin1String("mp4") || ext == QLatin1String("mov"))
        return FileType::video;
    if (ext == QLatin1String("pdf"))
        return FileType::pdf;
    if (ext == QLatin1String("txt"))
        return FileType::text;
    return FileType::other;
}

QString fileTileLabel(const QString &path)
{
    const QString ext = fileExtension(path).toUpper();
    return ext.size() > 5 ? QString() : ext;
}

}  // namespace ostrel
