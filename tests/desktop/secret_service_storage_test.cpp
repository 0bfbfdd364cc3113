// The Secret Service storage and the history key store against a real gnome-keyring. The test
// runs its own session bus, on which nothing can be started on demand: the machine's bus would
// start the installed gnome-keyring with the real home folder on the first call, so "no secret
// service" could not happen and the user's own keyring could be touched.

// GLib's headers first: Qt's keyword macros (signals) would break them.
#include <libsecret/secret.h>

#include "core/storage/history_encryption_key_store.h"
#include "desktop/platform/linux/secret_service_storage.h"
#include "desktop/platform/secure_storage_factory.h"
#include "tests/support/coro_test.h"
#include "tests/support/log_capture.h"
#include "tests/support/private_bus.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace ostrel {
namespace {

using test::PeerProcess;
using test::PrivateBus;
using test::runTask;
using test::waitUntil;

const QString itemName = QStringLiteral("history_encryption_key_v1");
const QString secretsService = QStringLiteral("org.freedesktop.secrets");
const QString secretsPath = QStringLiteral("/org/freedesktop/secrets");
const QString secretsInterface = QStringLiteral("org.freedesktop.Secret.Service");

// A gnome-keyring with a fresh home folder, its login collection unlocked and the default one.
class Keyring {
public:
    explicit Keyring(PrivateBus &bus) : m_bus(bus)
    {
        const QDir home(m_home.path());
        for (const char *folder : {"data", "config", "cache", "run"})
            home.mkpath(QLatin1String(folder));
        QFile::setPermissions(home.filePath(QStringLiteral("run")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                  QFileDevice::ExeOwner);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                           home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("run")));
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
        m_daemon = std::make_unique<PeerProcess>(
            QStringLiteral("gnome-keyring-daemon"),
            QStringList{QStringLiteral("--foreground"), QStringLiteral("--unlock"),
                        QStringLiteral("--components=secrets")},
            environment, QProcess::SeparateChannels);
        // The login keyring's password on standard input, then its end.
        m_daemon->process().write("pw");
        m_daemon->process().waitForBytesWritten(5000);
        m_daemon->process().closeWriteChannel();
        // Ready once the service answers with a default collection (the unlocked login one).
        m_ready = waitUntil([this] { return !m_daemon->isRunning() || !defaultCollection().isEmpty(); },
                            10000) &&
                  m_daemon->isRunning();
    }

    bool isReady() const { return m_ready; }
    // What the daemon printed, for a failure message.
    QString output() const
    {
        return QString::fromUtf8(m_daemon->process().readAllStandardError() +
                                 m_daemon->process().readAllStandardOutput());
    }

    QString defaultCollection() const
    {
        QDBusConnection bus = m_bus.connect(connectionName);
        if (!bus.interface()->isServiceRegistered(secretsService))
            return {};
        QDBusMessage call = QDBusMessage::createMethodCall(secretsService, secretsPath,
                                                           secretsInterface,
                                                           QStringLiteral("ReadAlias"));
        call << QStringLiteral("default");
        const QDBusReply<QDBusObjectPath> reply = bus.call(call, QDBus::Block, 2000);
        if (!reply.isValid() || reply.value().path() == QLatin1String("/"))
            return {};
        return reply.value().path();
    }

    bool lockDefaultCollection() const
    {
        QDBusMessage call = QDBusMessage::createMethodCall(secretsService, secretsPath,
                                                           secretsInterface,
                                                           QStringLiteral("Lock"));
        call << QVariant::fromValue(QList<QDBusObjectPath>{QDBusObjectPath(defaultCollection())});
        return m_bus.connect(connectionName).call(call, QDBus::Block, 5000).type() ==
               QDBusMessage::ReplyMessage;
    }

    // What another program sees of the item: the text that `secret-tool lookup` prints.
    std::optional<QString> lookUpWithSecretTool(const QString &name) const
    {
        QProcess tool;
        tool.start(QStringLiteral("secret-tool"),
                   {QStringLiteral("lookup"), QStringLiteral("name"), name});
        if (!tool.waitForFinished(10000)) {
            tool.kill();
            tool.waitForFinished(1000);
            return std::nullopt;
        }
        if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
            return std::nullopt;
        return QString::fromUtf8(tool.readAllStandardOutput());
    }

private:
    static inline const QString connectionName = QStringLiteral("secret-service-test");
    PrivateBus &m_bus;
    QTemporaryDir m_home;
    std::unique_ptr<PeerProcess> m_daemon;
    bool m_ready = false;
};

// Passes every call on and counts the writes.
class CountingStorage : public SecureStorage {
public:
    explicit CountingStorage(SecureStorage &inner) : m_inner(inner) {}

    QCoro::Task<std::optional<QString>> read(QString name) override
    {
        std::optional<QString> text = co_await m_inner.read(name);
        co_return text;
    }
    QCoro::Task<void> write(QString name, QString text) override
    {
        ++writes;
        co_await m_inner.write(name, text);
    }

    int writes = 0;

private:
    SecureStorage &m_inner;
};

// One bus for the whole process: GLib connects to the session bus once per process and keeps
// that connection, so a second bus would never be seen. It lives as long as the process; the
// kernel ends the daemon with it.
PrivateBus &testBus()
{
    static PrivateBus *bus = [] {
        auto *made = new PrivateBus;
        // Before libsecret's first call.
        qputenv("DBUS_SESSION_BUS_ADDRESS", made->address().toUtf8());
        return made;
    }();
    return *bus;
}

class SecretServiceStorageTest : public ::testing::Test {
protected:
    static void TearDownTestSuite()
    {
        // The bus goes with the process (see testBus()); only GLib must not take its end for
        // a reason to end the process first.
        if (GDBusConnection *shared = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)) {
            g_dbus_connection_set_exit_on_close(shared, FALSE);
            g_object_unref(shared);
        }
    }

    void SetUp() override { ASSERT_FALSE(testBus().address().isEmpty()) << "no test bus"; }

    void TearDown() override
    {
        // Each keyring is a new service: forget the connection to the previous one, as a
        // new process would.
        secret_service_disconnect();
        keyring.reset();
    }

    ::testing::AssertionResult startKeyring()
    {
        keyring = std::make_unique<Keyring>(testBus());
        if (keyring->isReady())
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "gnome-keyring did not come up: " << keyring->output().toStdString();
    }

    std::unique_ptr<Keyring> keyring;
    test::LogCapture logs;
};

// The history key over this storage is unavailable for this reason, and nothing is written.
void expectKeyUnavailable(SecureStorage &storage, const QString &reason)
{
    test::LogCapture logs;
    CountingStorage counted(storage);
    HistoryEncryptionKeyStore keys(counted);
    EXPECT_EQ(runTask(keys.getOrCreateKey()), HistoryEncryptionKeyResult::storageUnavailable);
    EXPECT_EQ(counted.writes, 0);
    EXPECT_EQ(logs.messages(QStringLiteral("HistoryEncryptionKeyStore")),
              QStringList{QStringLiteral("Secure storage unavailable: ") + reason});
}

QByteArray bytesOf(const HistoryKey &key)
{
    return QByteArray(reinterpret_cast<const char *>(key.data()), qsizetype(key.size()));
}

TEST_F(SecretServiceStorageTest, FirstStartStoresTheKeyAndTheNextStartReadsIt)
{
    ASSERT_TRUE(startKeyring());

    std::unique_ptr<SecureStorage> firstStorage = createSecureStorage();
    CountingStorage firstCounted(*firstStorage);
    HistoryEncryptionKeyStore first(firstCounted);
    const HistoryEncryptionKeyResult created = runTask(first.getOrCreateKey());
    ASSERT_EQ(created.status, HistoryEncryptionKeyStatus::available);
    ASSERT_TRUE(created.key);
    EXPECT_EQ(firstCounted.writes, 1);

    const std::optional<QString> stored = keyring->lookUpWithSecretTool(itemName);
    ASSERT_TRUE(stored) << "secret-tool found no item";
    EXPECT_EQ(stored->size(), 44);
    EXPECT_EQ(QByteArray::fromBase64(stored->toLatin1()), bytesOf(*created.key));

    secret_service_disconnect();
    SecretServiceStorage nextStorage;
    CountingStorage nextCounted(nextStorage);
    HistoryEncryptionKeyStore next(nextCounted);
    const HistoryEncryptionKeyResult read = runTask(next.getOrCreateKey());
    EXPECT_EQ(read.status, HistoryEncryptionKeyStatus::available);
    EXPECT_TRUE(read.key == created.key) << "the second start read another key";
    EXPECT_EQ(nextCounted.writes, 0);
    EXPECT_EQ(keyring->lookUpWithSecretTool(itemName), stored);
    EXPECT_TRUE(logs.messages(QStringLiteral("HistoryEncryptionKeyStore")).isEmpty());
}

TEST_F(SecretServiceStorageTest, ItemsAreKeptByNameAndReplacedOnWrite)
{
    ASSERT_TRUE(startKeyring());
    SecretServiceStorage storage;

    EXPECT_EQ(runTask(storage.read(QStringLiteral("first"))), std::nullopt);

    runTask(storage.write(QStringLiteral("first"), QStringLiteral("one")));
    runTask(storage.write(QStringLiteral("second"), QStringLiteral("zwei \u00fc \u2713")));
    runTask(storage.write(QStringLiteral("first"), QStringLiteral("uno")));

    EXPECT_EQ(runTask(storage.read(QStringLiteral("first"))), QStringLiteral("uno"));
    EXPECT_EQ(runTask(storage.read(QStringLiteral("second"))), QStringLiteral("zwei \u00fc \u2713"));
    EXPECT_EQ(runTask(storage.read(QStringLiteral("third"))), std::nullopt);
    EXPECT_EQ(keyring->lookUpWithSecretTool(QStringLiteral("first")), QStringLiteral("uno"));
}

// A locked keyring must not look like a first start: that would replace the key, and every
// entry written under the old one would be lost.
TEST_F(SecretServiceStorageTest, LockedCollectionIsAnErrorAndNoNewKeyIsMade)
{
    ASSERT_TRUE(startKeyring());
    SecretServiceStorage storage;
    HistoryEncryptionKeyStore keys(storage);
    ASSERT_EQ(runTask(keys.getOrCreateKey()).status, HistoryEncryptionKeyStatus::available);
    ASSERT_TRUE(keyring->lockDefaultCollection());

    // Reported at once as locked: a read or a write never waits for the unlock prompt.
    EXPECT_THROW(runTask(storage.read(itemName)), SecureStorageLocked);
    EXPECT_THROW(runTask(storage.write(QStringLiteral("other"), QStringLiteral("x"))),
                 SecureStorageLocked);

    CountingStorage counted(storage);
    HistoryEncryptionKeyStore lockedKeys(counted);
    test::LogCapture keyLogs;
    EXPECT_EQ(runTask(lockedKeys.getOrCreateKey()), HistoryEncryptionKeyResult::locked);
    EXPECT_EQ(counted.writes, 0);
    EXPECT_TRUE(keyLogs.messages(QStringLiteral("HistoryEncryptionKeyStore")).isEmpty());
}

// The service announces an unlock; the stored key then reads as before.
TEST_F(SecretServiceStorageTest, AnUnlockIsAnnouncedAndTheKeyReadsAgain)
{
    ASSERT_TRUE(startKeyring());
    SecretServiceStorage storage;
    HistoryEncryptionKeyStore keys(storage);
    const HistoryEncryptionKeyResult stored = runTask(keys.getOrCreateKey());
    ASSERT_EQ(stored.status, HistoryEncryptionKeyStatus::available);
    ASSERT_TRUE(keyring->lockDefaultCollection());
    ASSERT_EQ(runTask(keys.readKey()), HistoryEncryptionKeyResult::locked);

    int announced = 0;
    storage.setUnlockListener([&announced] { ++announced; });
    // The prompt cannot be shown here: the request ends, dismissed, and is heard of too.
    storage.requestUnlock(itemName);
    ASSERT_TRUE(waitUntil([&] { return announced > 0; }, 10000));
    EXPECT_EQ(runTask(keys.readKey()), HistoryEncryptionKeyResult::locked);

    announced = 0;
    QProcess unlock;
    unlock.start(QStringLiteral(OSTREL_KEYRING_LOCK), {QStringLiteral("unlock"), QStringLiteral("pw")});
    ASSERT_TRUE(unlock.waitForFinished(10000));
    ASSERT_EQ(unlock.exitCode(), 0) << unlock.readAllStandardError().toStdString();
    ASSERT_TRUE(waitUntil([&] { return announced > 0; }, 10000)) << "no unlock was announced";
    EXPECT_EQ(runTask(keys.readKey()), stored);
}

TEST_F(SecretServiceStorageTest, NoSecretServiceMakesTheKeyUnavailable)
{
    SecretServiceStorage storage;
    expectKeyUnavailable(storage, QStringLiteral("The name org.freedesktop.secrets was not "
                                                 "provided by any .service files"));
    EXPECT_THROW(runTask(storage.write(itemName, QStringLiteral("x"))), SecureStorageError);
}

// Run on its own with QT_NO_GLIB set (see CMakeLists.txt): libsecret's answers would never
// arrive, so the calls must fail at once rather than hang the start-up.
TEST(SecretServiceWithoutGlibTest, CallsFailInsteadOfWaitingForever)
{
    if (QAbstractEventDispatcher::instance()->inherits("QEventDispatcherGlib"))
        GTEST_SKIP() << "runs only without Qt's GLib event loop";
    SecretServiceStorage storage;
    EXPECT_THROW(runTask(storage.read(itemName)), SecureStorageError);
    EXPECT_THROW(runTask(storage.write(itemName, QStringLiteral("x"))), SecureStorageError);
    expectKeyUnavailable(storage, QStringLiteral("The Secret Service needs Qt's GLib event "
                                                 "loop on the calling thread"));
}

}  // namespace
}  // namespace ostrel
