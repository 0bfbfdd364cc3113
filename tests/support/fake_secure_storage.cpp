#include "fake_secure_storage.h"

#include <utility>

namespace ostrel::test {

QCoro::Task<std::optional<QString>> FakeSecureStorage::read(QString name)
{
    ++m_reads;
    if (m_readFailure)
        throw SecureStorageError(m_readFailure->toStdString());
    co_return item(name);
}

QCoro::Task<void> FakeSecureStorage::write(QString name, QString text)
{
    ++m_writes;
    if (m_writeFailure)
        throw SecureStorageError(m_writeFailure->toStdString());
    m_items.insert(name, m_overtaking ? *std::exchange(m_overtaking, std::nullopt) : text);
    co_return;
}

std::optional<QString> FakeSecureStorage::item(const QString &name) const
{
    const auto found = m_items.constFind(name);
    if (found == m_items.constEnd())
        return std::nullopt;
    return *found;
}

}  // namespace ostrel::test
