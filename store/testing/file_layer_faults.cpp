#include "store/testing/file_layer_faults.h"

#include <QMutexLocker>
#include <QtEndian>

#include <algorithm>
#include <csignal>
#include <cstdlib>

namespace quarn {

namespace {

QString opName(FileOp op)
{
    switch (op) {
    case FileOp::Open: return QStringLiteral("open");
    case FileOp::Read: return QStringLiteral("read");
    case FileOp::Write: return QStringLiteral("write");
    case FileOp::SetPosition: return QStringLiteral("setPosition");
    case FileOp::Truncate: return QStringLiteral("truncate");
    case FileOp::Flush: return QStringLiteral("flush");
    case FileOp::Lock: return QStringLiteral("lock");
    case FileOp::Close: return QStringLiteral("close");
    case FileOp::Delete: return QStringLiteral("delete");
    case FileOp::Rename: return QStringLiteral("rename");
    case FileOp::ReadFile: return QStringLiteral("readFile");
    case FileOp::CreateFolder: return QStringLiteral("createFolder");
    case FileOp::CreateFile: return QStringLiteral("createFile");
    case FileOp::SyncFolder: return QStringLiteral("syncFolder");
    }
    return {};
}

class FaultyFileHandle final : public FileHandle {
public:
    FaultyFileHandle(FaultyFileLayer &layer, std::unique_ptr<FileHandle> inner)
        : m_layer(layer), m_inner(std::move(inner))
    {
    }

    const QString &path() const override { return m_inner->path(); }
    qint64 read(char *data, qint64 maxBytes) override
    {
        m_layer.check(FileOp::Read, path());
        return m_inner->read(data, maxBytes);
    }
    void write(const char *data, qint64 size) override
    {
        m_layer.check(FileOp::Write, path(), [&](qint64 tornBytes) {
            qint64 through = tornBytes;
            if (tornBytes < 0) {
                // Whole frames: each starts with its length, little-endian.
                through = 0;
                for (qint64 frames = -tornBytes; frames > 0 && size - through >= 4; --frames)
                    through += qFromLittleEndian<quint32>(data + through);
            }
            m_inner->write(data, std::clamp<qint64>(through, 0, size));
        });
        m_inner->write(data, size);
    }
    void setPosition(qint64 position) override
    {
        m_layer.check(FileOp::SetPosition, path());
        m_inner->setPosition(position);
    }
    qint64 position() override { return m_inner->position(); }
    qint64 length() override { return m_inner->length(); }
    void truncate(qint64 length) override
    {
        m_layer.check(FileOp::Truncate, path());
        m_inner->truncate(length);
    }
    void flush() override
    {
        m_layer.check(FileOp::Flush, path());
        m_inner->flush();
    }
    void lockExclusive() override
    {
        m_layer.check(FileOp::Lock, path());
        m_inner->lockExclusive();
    }
    void unlock() override { m_inner->unlock(); }
    void close() override
    {
        m_layer.check(FileOp::Close, path());
        m_inner->close();
    }

private:
    FaultyFileLayer &m_layer;
    std::unique_ptr<FileHandle> m_inner;
};

}  // namespace

FaultyFileLayer::FaultyFileLayer(FileLayer &inner)
    : m_inner(inner)
{
}

void FaultyFileLayer::failAt(FileOp op, int nth, const QString &pathSuffix)
{
    QMutexLocker locker(&m_mutex);
    m_faults.push_back({op, qMax(1, nth), pathSuffix});
}

void FaultyFileLayer::failAlways(FileOp op, const QString &pathSuffix)
{
    QMutexLocker locker(&m_mutex);
    m_faults.push_back({op, 0, pathSuffix});
}

void FaultyFileLayer::killAt(FileOp op, int nth, const QString &pathSuffix, qint64 tornBytes)
{
    QMutexLocker locker(&m_mutex);
    m_faults.push_back({op, qMax(1, nth), pathSuffix, true, tornBytes});
}

void FaultyFileLayer::clearFaults()
{
    QMutexLocker locker(&m_mutex);
    m_faults.clear();
}

int FaultyFileLayer::calls(FileOp op, const QString &pathSuffix) const
{
    QMutexLocker locker(&m_mutex);
    return int(std::count_if(m_calls.begin(), m_calls.end(), [&](const auto &call) {
        return call.first == op && call.second.endsWith(pathSuffix);
    }));
}

void FaultyFileLayer::check(FileOp op, const QString &path,
                            const std::function<void(qint64)> &beforeKill)
{
    QMutexLocker locker(&m_mutex);
    m_calls.emplace_back(op, path);
    for (auto it = m_faults.begin(); it != m_faults.end(); ++it) {
        if (it->op != op || !path.endsWith(it->pathSuffix))
            continue;
        if (it->countdown == 0)
            throw FileSystemError(opName(op), path, QStringLiteral("Injected failure"));
        if (--it->countdown == 0) {
            if (it->kill) {
                if (beforeKill && it->tornBytes != 0)
                    beforeKill(it->tornBytes);
#ifdef SIGKILL
                std::raise(SIGKILL);
#endif
                std::abort();  // where there is no SIGKILL
            }
            m_faults.erase(it);
            throw FileSystemError(opName(op), path, QStringLiteral("Injected failure"));
        }
    }
}

std::unique_ptr<FileHandle> FaultyFileLayer::open(const QString &path, OpenMode mode)
{
    check(FileOp::Open, path);
    return std::make_unique<FaultyFileHandle>(*this, m_inner.open(path, mode));
}

bool FaultyFileLayer::fileExists(const QString &path)
{
    return m_inner.fileExists(path);
}

bool FaultyFileLayer::folderExists(const QString &path)
{
    return m_inner.folderExists(path);
}

void FaultyFileLayer::createFolder(const QString &path)
{
    check(FileOp::CreateFolder, path);
    m_inner.createFolder(path);
}

void FaultyFileLayer::createFile(const QString &path)
{
    check(FileOp::CreateFile, path);
    m_inner.createFile(path);
}

void FaultyFileLayer::deleteFile(const QString &path)
{
    check(FileOp::Delete, path);
    m_inner.deleteFile(path);
}

void FaultyFileLayer::rename(const QString &from, const QString &to)
{
    check(FileOp::Rename, from);
    m_inner.rename(from, to);
}

QByteArray FaultyFileLayer::readFile(const QString &path)
{
    check(FileOp::ReadFile, path);
    return m_inner.readFile(path);
}

QByteArray FaultyFileLayer::bufferForFile(qint64 size)
{
    return m_inner.bufferForFile(size);
}

void FaultyFileLayer::syncFolder(const QString &path)
{
    check(FileOp::SyncFolder, path);
    m_inner.syncFolder(path);
}

QChar FaultyFileLayer::separator() const
{
    return m_inner.separator();
}

}  // namespace quarn
