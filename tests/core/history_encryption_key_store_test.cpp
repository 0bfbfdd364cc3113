#include "core/storage/history_encryption_key_store.h"
#include "core/ports/secure_storage.h"
#include "tests/support/coro_test.h"
#include "tests/support/fake_secure_storage.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <set>

void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace ostrel {

// The key never reaches a test's output either.
void PrintTo(const HistoryEncryptionKeyResult &result, std::ostream *out)
{
    *out << toString(result.status).toStdString() << (result.key ? " with a key" : "");
}

namespace {

using test::runTask;

const QString itemName = QStringLiteral("history_encryption_key_v1");
const QString loggerName = QStringLiteral("HistoryEncryptionKeyStore");

QByteArray bytesOf(const HistoryKey &key)
{
    return QByteArray(reinterpret_cast<const char *>(key.data()), qsizetype(key.size()));
}

QString base64Of(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

// 32 bytes that are not all alike, so that a copy at the wrong offset shows; the first three
// are "+/+/" in base64, the characters where the URL-safe alphabet differs.
QByteArray sampleKeyBytes()
{
    QByteArray bytes("\xfb\xff\xbf");
    for (int i = 3; i < 32; ++i)
        bytes.append(char(i * 7 + 3));
    return bytes;
}

class KeyStoreTest : public ::testing::Test {
protected:
    QStringList messages() const { return logs.messages(loggerName); }

    // The stored item decodes to exactly this key, written as 44 characters of padded base64.
    void expectStored(const HistoryKey &key) const
    {
        const std::optional<QString> text = storage.item(itemName);
        ASSERT_TRUE(text);
        EXPECT_EQ(text->size(), 44);
        EXPECT_TRUE(text->endsWith(u'='));
        EXPECT_EQ(*text, base64Of(bytesOf(key)));
    }

    test::LogCapture logs;
    test::FakeSecureStorage storage;
    HistoryEncryptionKeyStore store{storage};
};

TEST_F(KeyStoreTest, StoredKeyIsReadBack)
{
    storage.setItem(itemName, base64Of(sampleKeyBytes()));

    const HistoryEncryptionKeyResult result = runTask(store.readKey());

    EXPECT_EQ(result.status, HistoryEncryptionKeyStatus::available);
    ASSERT_TRUE(result.key);
    EXPECT_EQ(bytesOf(*result.key), sampleKeyBytes());
    EXPECT_EQ(runTask(store.getOrCreateKey()), result);
    EXPECT_EQ(storage.writeCount(), 0);
    EXPECT_TRUE(messages().isEmpty());
}

// Items that give no key: readKey says why, and getOrCreateKey replaces them with a new key.
struct UnusableItemCase {
    const char *name;
    std::optional<QString> item;
    HistoryEncryptionKeyStatus status;
    QStringList messages;
};

void PrintTo(const UnusableItemCase &c, std::ostream *out)
{
    *out << c.name;
}

class UnusableItemTest : public KeyStoreTest,
                         public ::testing::WithParamInterface<UnusableItemCase> {};

TEST_P(UnusableItemTest, ReadSaysWhyAndCreateStoresANewKey)
{
    const UnusableItemCase &c = GetParam();
    if (c.item)
        storage.setItem(itemName, *c.item);

    EXPECT_EQ(runTask(store.readKey()), HistoryEncryptionKeyResult{c.status});
    EXPECT_EQ(messages(), c.messages);
    EXPECT_EQ(storage.writeCount(), 0);

    logs.clear();
    const HistoryEncryptionKeyResult created = runTask(store.getOrCreateKey());
    EXPECT_EQ(created.status, HistoryEncryptionKeyStatus::available);
    ASSERT_TRUE(created.key);
    expectStored(*created.key);
    EXPECT_EQ(storage.writeCount(), 1);
    // The read's message once, and nothing that shows the new key.
    EXPECT_EQ(messages(), c.messages);
    for (const QString &line : logs.lines())
        EXPECT_FALSE(line.contains(*storage.item(itemName))) << line.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Items, UnusableItemTest,
    ::testing::Values(
        UnusableItemCase{"NoItem", std::nullopt, HistoryEncryptionKeyStatus::missing, {}},
        UnusableItemCase{"EmptyItem", QString(), HistoryEncryptionKeyStatus::missing, {}},
        UnusableItemCase{"NotBase64", QStringLiteral("not a key!"),
                         HistoryEncryptionKeyStatus::invalid,
                         {QStringLiteral("Invalid base64 for history_encryption_key_v1")}},
        // The URL-safe alphabet is not the standard one.
        UnusableItemCase{"UrlSafeAlphabet",
                         base64Of(sampleKeyBytes()).replace(u'+', u'-').replace(u'/', u'_'),
                         HistoryEncryptionKeyStatus::invalid,
                         {QStringLiteral("Invalid base64 for history_encryption_key_v1")}},
        // Not Latin-1 at all: must not be narrowed into something that decodes.
        UnusableItemCase{"NonLatinText", QStringLiteral("\u0141\u0100AAAA"),
                         HistoryEncryptionKeyStatus::invalid,
                         {QStringLiteral("Invalid base64 for history_encryption_key_v1")}},
        UnusableItemCase{"SixteenBytes", base64Of(sampleKeyBytes().left(16)),
                         HistoryEncryptionKeyStatus::invalid,
                         {QStringLiteral("Invalid key length for history_encryption_key_v1: 16")}},
        UnusableItemCase{"ThirtyThreeBytes", base64Of(sampleKeyBytes() + "x"),
                         HistoryEncryptionKeyStatus::invalid,
                         {QStringLiteral("Invalid key length for history_encryption_key_v1: 33")}}),
    [](const ::testing::TestParamInfo<UnusableItemCase> &info) { return info.param.name; });

TEST_F(KeyStoreTest, SecondCallReadsTheCreatedKeyWithoutWriting)
{
    const HistoryEncryptionKeyResult first = runTask(store.getOrCreateKey());
    ASSERT_EQ(first.status, HistoryEncryptionKeyStatus::available);
    ASSERT_EQ(storage.writeCount(), 1);

    // A new store over the same storage is the next start.
    HistoryEncryptionKeyStore nextStart(storage);
    EXPECT_EQ(runTask(nextStart.getOrCreateKey()), first);
    EXPECT_EQ(runTask(store.getOrCreateKey()), first);
    EXPECT_EQ(storage.writeCount(), 1);
    EXPECT_TRUE(messages().isEmpty());
}

// Two starts that both found no key: the one whose write landed last owns the stored item,
// and the other must use that key too, not the one it made.
TEST_F(KeyStoreTest, AKeyStoredByAnotherProcessAfterOursIsTheOneUsed)
{
    storage.overtakeNextWrite(base64Of(sampleKeyBytes()));
    const HistoryEncryptionKeyResult created = runTask(store.getOrCreateKey());
    ASSERT_EQ(created.status, HistoryEncryptionKeyStatus::available);
    EXPECT_EQ(bytesOf(*created.key), sampleKeyBytes());
    EXPECT_EQ(runTask(store.getOrCreateKey()), created);
    EXPECT_TRUE(messages().isEmpty());
}

// A write that the storage takes but that does not read back gives no key at all.
TEST_F(KeyStoreTest, AKeyThatDoesNotReadBackIsNotUsed)
{
    storage.overtakeNextWrite(QStringLiteral("junk!"));
    EXPECT_EQ(runTask(store.getOrCreateKey()), HistoryEncryptionKeyResult::storageUnavailable);
    EXPECT_EQ(messages().last(), QStringLiteral("Failed to persist key in secure storage: the "
                                                "stored key does not read back"));
}

TEST_F(KeyStoreTest, StorageFailingOnReadNeverLeadsToANewKey)
{
    const QString damaged = QStringLiteral("not a key!");
    storage.setItem(itemName, damaged);
    storage.failReads(QStringLiteral("The name org.freedesktop.secrets was not provided"));

    EXPECT_EQ(runTask(store.readKey()), HistoryEncryptionKeyResult::storageUnavailable);
    EXPECT_EQ(runTask(store.getOrCreateKey()), HistoryEncryptionKeyResult::storageUnavailable);

    EXPECT_EQ(storage.writeCount(), 0);
    EXPECT_EQ(storage.item(itemName), damaged);
    const QString expected = QStringLiteral(
        "Secure storage unavailable: The name org.freedesktop.secrets was not provided");
    EXPECT_EQ(messages(), QStringList({expected, expected}));
    EXPECT_EQ(logs.lines().first(), QStringLiteral("HistoryEncryptionKeyStore/WARNING: ") + expected);
}

TEST_F(KeyStoreTest, StorageFailingOnWriteDropsTheNewKeyAndKeepsTheItem)
{
    for (const std::optional<QString> &item :
         {std::optional<QString>(), std::optional<QString>(QStringLiteral("not a key!"))}) {
        test::FakeSecureStorage failing;
        if (item)
            failing.setItem(itemName, *item);
        failing.failWrites(QStringLiteral("Cannot create an item in a locked collection"));
        HistoryEncryptionKeyStore keys(failing);
        logs.clear();

        EXPECT_EQ(runTask(keys.getOrCreateKey()), HistoryEncryptionKeyResult::storageUnavailable);

        EXPECT_EQ(failing.writeCount(), 1);
        EXPECT_EQ(failing.item(itemName), item);
        EXPECT_EQ(messages().last(),
                  QStringLiteral("Failed to persist key in secure storage: "
                                 "Cannot create an item in a locked collection"));
        EXPECT_EQ(messages().size(), item ? 2 : 1);
    }
}

// A locked keyring says nothing about the item: no new key, no damaged-key warning.
TEST_F(KeyStoreTest, ALockedStorageIsLockedNeverMissing)
{
    for (const std::optional<QString> &item :
         {std::optional<QString>(), std::optional<QString>(base64Of(sampleKeyBytes()))}) {
        test::FakeSecureStorage locked;
        if (item)
            locked.setItem(itemName, *item);
        locked.lock();
        HistoryEncryptionKeyStore keys(locked);
        logs.clear();

        EXPECT_EQ(runTask(keys.readKey()),
                  item ? HistoryEncryptionKeyResult::locked : HistoryEncryptionKeyResult::missing);
        EXPECT_EQ(runTask(keys.getOrCreateKey()), HistoryEncryptionKeyResult::locked);
        EXPECT_EQ(locked.item(itemName), item);
        EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
    }
}

TEST_F(KeyStoreTest, WriteKeyStoresTheTextAndPassesFailuresOn)
{
    runTask(store.writeKey(QStringLiteral("c29tZSB0ZXh0")));
    EXPECT_EQ(storage.item(itemName), QStringLiteral("c29tZSB0ZXh0"));

    storage.failWrites(QStringLiteral("denied"));
    EXPECT_THROW(runTask(store.writeKey(QStringLiteral("b3RoZXI="))), SecureStorageError);
    EXPECT_EQ(storage.item(itemName), QStringLiteral("c29tZSB0ZXh0"));
}

TEST(GenerateHistoryKeyTest, KeysAreFreshEachTime)
{
    std::set<HistoryKey> keys;
    for (int i = 0; i < 8; ++i)
        keys.insert(HistoryEncryptionKeyStore::generateHistoryKey());
    EXPECT_EQ(keys.size(), 8u);
    EXPECT_EQ(keys.count(HistoryKey{}), 0u);
}

TEST(HistoryEncryptionKeyStatusTest, TextFormNamesTheValue)
{
    const std::pair<HistoryEncryptionKeyStatus, const char *> cases[] = {
        {HistoryEncryptionKeyStatus::available, "HistoryEncryptionKeyStatus.available"},
        {HistoryEncryptionKeyStatus::missing, "HistoryEncryptionKeyStatus.missing"},
        {HistoryEncryptionKeyStatus::invalid, "HistoryEncryptionKeyStatus.invalid"},
        {HistoryEncryptionKeyStatus::storageUnavailable,
         "HistoryEncryptionKeyStatus.storageUnavailable"},
        {HistoryEncryptionKeyStatus::locked, "HistoryEncryptionKeyStatus.locked"},
    };
    for (const auto &[status, text] : cases)
        EXPECT_EQ(toString(status), QLatin1String(text));
}

}  // namespace
}  // namespace ostrel
