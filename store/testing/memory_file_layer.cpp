#include "store/testing/memory_file_layer.h"

#include <QDir>
#include <QMutexLocker>

#include <cerrno>
#include <cstring>

namespace quarn {

namespace {

using State = MemoryFileLayer::State;
using Node = MemoryFileLayer::Node;

// The same reason text as the POSIX layer gives for the same errno.
[[noreturn]] void fail(const QString &operation, const QString &path, int error)
{
    throw FileSystemError(operation, path,
                          QStringLiteral("%1, errno = %2")
                              .arg(QString::fromLocal8Bit(std::strerror(error)))
                              .arg(error),
                          error);
}

QString cleaned(const QString &path)
{
    return path.isEmpty() ? path : QDir::cleanPath(path);
}

// The folder that holds `path` ("/" for a top-level entry, empty for a bare name).
QString parentOf(const QString &path)
{
    const qsizetype cut = path.lastIndexOf(QLatin1Char('/'));
    if (cut < 0)
        return {};
    return cut == 0 ? QStringLiteral("/") : path.left(cut);
}

// Callers hold the state's mutex.
bool isFolder(const State &state, const QString &path)
{
    return path == QLatin1String("/") || state.folders.contains(path);
}

bool parentExists(const State &state, const QString &path)
{
    const QString parent = parentOf(path);
    return parent.isEmpty() || isFolder(state, parent);
}

class MemoryFileHandle final : public FileHandle {
public:
    MemoryFileHandle(std::shared_ptr<State> state, std::shared_ptr<Node> node, QString path,
                     OpenMode mode)
        : m_state(std::move(state)), m_node(std::move(node)), m_path(std::move(path)),
          m_mode(mode)
    {
        if (mode == OpenMode::WriteAppend)
            m_position = m_node->bytes.size();
    }

    ~MemoryFileHandle() override { release(); }

    const QString &path() const override { return m_path; }

    qint64 read(char *data, qint64 maxBytes) override
    {
        QMutexLocker lock(&m_state->mutex);
        checkOpen(QStringLiteral("Could not read file"));
        if (m_mode != OpenMode::Read)
            fail(QStringLiteral("Could not read file"), m_path, EBADF);
        const QByteArray &bytes = m_node->bytes;
        const qint64 n = qBound<qint64>(0, bytes.size() - m_position, maxBytes);
        if (n > 0)
            std::memcpy(data, bytes.constData() + m_position, size_t(n));
        m_position += n;
        return n;
    }

    void write(const char *data, qint64 size) override
    {
        QMutexLocker lock(&m_state->mutex);
        checkOpen(QStringLiteral("Could not write to file"));
        if (m_mode == OpenMode::Read)
            fail(QStringLiteral("Could not write to file"), m_path, EBADF);
        QByteArray &bytes = m_node->bytes;
        if (bytes.size() < m_position + size)
            bytes.resize(m_position + size, '\0');
        std::memcpy(bytes.data() + m_position, data, size_t(size));
        m_position += size;
    }

    void setPosition(qint64 position) override
    {
        QMutexLocker lock(&m_state->mutex);
        checkOpen(QStringLiteral("Could not set the position in file"));
        if (position < 0)
            fail(QStringLiteral("Could not set the position in file"), m_path, EINVAL);
        m_position = position;
    }

    qint64 position() override
    {
        QMutexLocker lock(&m_state->mutex);
        checkOpen(QStringLiteral("Could not get the position in file"));
        return m_position;
    }

    qint64 length() override
    {
        QMutexLocker lock(&m_state->mutex);
        checkOpen(QStringLiteral("Could not get the length of file"));
        return m_node->bytes.size();
    }

    void truncate(qint64 length) override
    {
        QMutexLocker lock(&m_state->mutex);
        checkOpen(QStringLiteral("Could not truncate file"));
        if (m_mode == OpenMode::Read || length < 0)
            fail(QStringLiteral("Could not truncate file"), m_path, EINVAL);
        m_node->bytes.resize(length, '\0');
    }

    void flush() override
    {
        QMutexLocker lock(&m_state->mutex);
        checkOpen(QStringLiteral("Could not flush file"));
    }

    void lockExclusive() override
    {
        QMutexLocker lock(&m_state->mutex);
        checkOpen(QStringLiteral("Could not lock file"));
        if (m_node->lockHolder && m_node->lockHolder != this)
            fail(QStringLiteral("Could not lock file"), m_path, EWOULDBLOCK);
        m_node->lockHolder = this;
    }

    void unlock() override
    {
        QMutexLocker lock(&m_state->mutex);
        checkOpen(QStringLiteral("Could not unlock file"));
        if (m_node->lockHolder == this)
            m_node->lockHolder = nullptr;
    }

    void close() override { release(); }

private:
    void checkOpen(const QString &operation) const
    {
        if (!m_open)
            fail(operation, m_path, EBADF);
    }

    void release()
    {
        QMutexLocker lock(&m_state->mutex);
        if (!m_open)
            return;
        m_open = false;
        if (m_node->lockHolder == this)
            m_node->lockHolder = nullptr;
    }

    const std::shared_ptr<State> m_state;
    const std::shared_ptr<Node> m_node;
    const QString m_path;
    const OpenMode m_mode;
    qint64 m_position = 0;
    bool m_open = true;
};

}  // namespace

MemoryFileLayer::MemoryFileLayer() : m_state(std::make_shared<State>()) {}

MemoryFileLayer::~MemoryFileLayer() = default;

std::optional<QByteArray> MemoryFileLayer::contents(const QString &path) const
{
    QMutexLocker lock(&m_state->mutex);
    const std::shared_ptr<Node> node = m_state->files.value(cleaned(path));
    if (!node)
        return std::nullopt;
    return node->bytes;
}

void MemoryFileLayer::setContents(const QString &path, const QByteArray &bytes)
{
    const QString p = cleaned(path);
    createFolder(parentOf(p));
    QMutexLocker lock(&m_state->mutex);
    std::shared_ptr<Node> &node = m_state->files[p];
    if (!node)
        node = std::make_shared<Node>();
    node->bytes = bytes;
}

std::unique_ptr<FileHandle> MemoryFileLayer::open(const QString &path, OpenMode mode)
{
    const QString p = cleaned(path);
    QMutexLocker lock(&m_state->mutex);
    if (isFolder(*m_state, p))
        fail(QStringLiteral("Could not open file"), path, EISDIR);
    std::shared_ptr<Node> node = m_state->files.value(p);
    if (!node) {
        if (mode == OpenMode::Read || !parentExists(*m_state, p))
            fail(QStringLiteral("Could not open file"), path, ENOENT);
        node = std::make_shared<Node>();
        m_state->files.insert(p, node);
    }
    if (mode == OpenMode::WriteTruncate)
        node->bytes.clear();
    return std::make_unique<MemoryFileHandle>(m_state, std::move(node), path, mode);
}

bool MemoryFileLayer::fileExists(const QString &path)
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->files.contains(cleaned(path));
}

bool MemoryFileLayer::folderExists(const QString &path)
{
    QMutexLocker lock(&m_state->mutex);
    return !path.isEmpty() && isFolder(*m_state, cleaned(path));
}

void MemoryFileLayer::createFolder(const QString &path)
{
    const QString p = cleaned(path);
    if (p.isEmpty())
        return;
    {
        QMutexLocker lock(&m_state->mutex);
        // As with mkdir, an existing entry of either kind is left alone.
        if (isFolder(*m_state, p) || m_state->files.contains(p))
            return;
    }
    createFolder(parentOf(p));
    QMutexLocker lock(&m_state->mutex);
    if (m_state->files.contains(parentOf(p)))
        fail(QStringLiteral("Could not create folder"), path, ENOTDIR);
    m_state->folders.insert(p);
}

void MemoryFileLayer::createFile(const QString &path)
{
    const QString p = cleaned(path);
    QMutexLocker lock(&m_state->mutex);
    if (isFolder(*m_state, p))
        fail(QStringLiteral("Could not create file"), path, EISDIR);
    if (!parentExists(*m_state, p))
        fail(QStringLiteral("Could not create file"), path, ENOENT);
    if (!m_state->files.contains(p))
        m_state->files.insert(p, std::make_shared<Node>());
}

void MemoryFileLayer::deleteFile(const QString &path)
{
    const QString p = cleaned(path);
    QMutexLocker lock(&m_state->mutex);
    if (isFolder(*m_state, p))
        fail(QStringLiteral("Could not delete file"), path, EISDIR);
    if (!m_state->files.remove(p))
        fail(QStringLiteral("Could not delete file"), path, ENOENT);
}

void MemoryFileLayer::rename(const QString &from, const QString &to)
{
    const QString source = cleaned(from);
    const QString target = cleaned(to);
    const QString operation = QStringLiteral("Could not rename file to '%1'").arg(to);
    QMutexLocker lock(&m_state->mutex);
    // Files only: the store never renames a folder.
    if (isFolder(*m_state, source) || isFolder(*m_state, target))
        fail(operation, from, EISDIR);
    const std::shared_ptr<Node> node = m_state->files.value(source);
    if (!node || !parentExists(*m_state, target))
        fail(operation, from, ENOENT);
    m_state->files.remove(source);
    m_state->files.insert(target, node);
}

QByteArray MemoryFileLayer::readFile(const QString &path)
{
    const QString p = cleaned(path);
    QMutexLocker lock(&m_state->mutex);
    if (isFolder(*m_state, p))
        fail(QStringLiteral("Could not open file"), path, EISDIR);
    const std::shared_ptr<Node> node = m_state->files.value(p);
    if (!node)
        fail(QStringLiteral("Could not open file"), path, ENOENT);
    return node->bytes;
}

void MemoryFileLayer::syncFolder(const QString &path)
{
    QMutexLocker lock(&m_state->mutex);
    if (!isFolder(*m_state, cleaned(path)))
        fail(QStringLiteral("Could not open folder"), path, ENOENT);
}

QChar MemoryFileLayer::separator() const
{
    return QLatin1Char('/');
}

}  // namespace quarn
