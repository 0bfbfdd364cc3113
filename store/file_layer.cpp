#include "store/file_layer.h"

namespace quarn {

FileSystemError::FileSystemError(QString operation, QString path, QString reason, int osError)
    : m_operation(std::move(operation)), m_path(std::move(path)), m_reason(std::move(reason)),
      m_osError(osError), m_what(toString().toStdString())
{
}

QString FileSystemError::toString() const
{
    return QStringLiteral("FileSystemError: %1, path = '%2' (%3)")
        .arg(m_operation, m_path, m_reason);
}

QByteArray FileLayer::bufferForFile(qint64 size)
{
    return QByteArray(size, Qt::Uninitialized);
}

}  // namespace quarn
