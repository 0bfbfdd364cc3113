#include "store/internal/lock_file.h"

#include "store/file_layer.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace quarn {

BoxLockRecord BoxLockRecord::parse(const QByteArray &text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text);
    BoxLockRecord record;
    if (document.isObject()) {
        const QJsonValue isolated = document.object().value(QLatin1String("isolated"));
        record.isolated = isolated.isBool() && isolated.toBool();
    }
    return record;
}

QByteArray BoxLockRecord::toJson() const
{
    QJsonObject object;
    object.insert(QLatin1String("isolated"), isolated);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

BoxLock takeBoxLock(FileLayer &files, const QString &lockPath)
{
    BoxLock lock;
    if (files.fileExists(lockPath))
        lock.wasIsolated = BoxLockRecord::parse(files.readFile(lockPath)).isolated;
    lock.handle = files.open(lockPath, OpenMode::WriteAppend);
    lock.handle->lockExclusive();
    const QByteArray json = BoxLockRecord{}.toJson();
    lock.handle->truncate(0);
    lock.handle->setPosition(0);
    lock.handle->write(json.constData(), json.size());
    return lock;
}

}  // namespace quarn
