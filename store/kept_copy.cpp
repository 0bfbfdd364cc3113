#include "store/kept_copy.h"

#include "store/file_layer.h"

namespace quarn {

QString keptCopyNameFilter(const QString &boxFileName)
{
    return boxFileName + QStringLiteral(".kept-*.bin");
}

QString keepCopy(FileLayer &files, const QString &boxPath, QByteArrayView bytes,
                 const QDateTime &now)
{
    const QString stem = boxPath + QStringLiteral(".kept-")
                         + now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString path = stem + QStringLiteral(".bin");
    for (int n = 2; files.fileExists(path); ++n)
        path = stem + QLatin1Char('-') + QString::number(n) + QStringLiteral(".bin");

    try {
        auto handle = files.open(path, OpenMode::WriteTruncate);
        handle->write(bytes.data(), bytes.size());
        handle->flush();
        handle->close();
    } catch (...) {
        try {
            files.deleteFile(path);
        } catch (...) {
        }
        throw;
    }
    const qsizetype cut = path.lastIndexOf(files.separator());
    if (cut > 0)
        files.syncFolder(path.left(cut));
    return path;
}

}  // namespace quarn
