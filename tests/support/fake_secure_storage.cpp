#include "fake_secure_storage.h"

#include <utility>

namespace ostrel::test {

namespace {

struct HeldCall {
    std::vector<std::coroutine_handle<>> &held;
    bool holding;
    bool await_ready() const { return !holding; }
    void await_suspend(std::coroutine_handle<> handle) { held.push_back(handle); }
    void await_resume() const {}
};

}  // namespace

QCoro::Task<std::optional<QString>> FakeSecureStorage::read(QString name)
{
    ++m_reads;
    co_await HeldCall{m_held, m_holding};
    if (m_readFailure)
        throw SecureStorageError(m_readFailure->toStdString());
    if (m_locked && item(name))
        throw SecureStorageLocked("The secure storage item " + name.toStdString() + " is locked");
    co_return item(name);
}

void FakeSecureStorage::releaseReads()
{
    m_holding = false;
    for (const std::coroutine_handle<> handle : std::exchange(m_held, {}))
        handle.resume();
}

void FakeSecureStorage::releaseWrites()
{
    m_holdingWrites = false;
    for (const std::coroutine_handle<> handle : std::exchange(m_heldWrites, {}))
        handle.resume();
}

QCoro::Task<void> FakeSecureStorage::write(QString name, QString text)
{
    ++m_writes;
    co_await HeldCall{m_heldWrites, m_holdingWrites};
    if (m_writeFailure)
        throw SecureStorageError(m_writeFailure->toStdString());
    if (m_locked)
        throw SecureStorageLocked("Cannot create an item in a locked collection");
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
