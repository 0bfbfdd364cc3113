// GLib's headers first: Qt's keyword macros (signals) would break them.
#include <libsecret/secret.h>

#include "secret_service_storage.h"

#include <QAbstractEventDispatcher>
#include <QByteArray>
#include <QDBusConnection>
#include <QPointer>

#include <coroutine>
#include <functional>
#include <memory>

namespace ostrel {

namespace {

const SecretSchema &itemSchema()
{
    static const SecretSchema schema = {
        "com.corvane.ostrel.SecureItem",
        SECRET_SCHEMA_NONE,
        {
            {"name", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
    };
    return schema;
}

// One GIO-style asynchronous call, awaited: started when the coroutine suspends, resumed from
// its ready callback. GIO never runs that callback from inside the starting call. Copies share
// one state, since the coroutine machinery may copy an awaitable before it suspends.
class AsyncCall {
public:
    using Start = std::function<void(GAsyncReadyCallback ready, gpointer data)>;

    explicit AsyncCall(Start start) : m_start(std::move(start)), m_state(std::make_shared<State>())
    {
    }

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiter)
    {
        m_state->waiter = waiter;
        m_start(&AsyncCall::ready, m_state.get());
    }
    GAsyncResult *await_resume() const noexcept { return m_state->result; }

private:
    struct State {
        std::coroutine_handle<> waiter;
        GAsyncResult *result = nullptr;
        ~State()
        {
            if (result)
                g_object_unref(result);
        }
    };

    static void ready(GObject *, GAsyncResult *result, gpointer data)
    {
        auto *state = static_cast<State *>(data);
        state->result = G_ASYNC_RESULT(g_object_ref(result));
        state->waiter.resume();
    }

    Start m_start;
    std::shared_ptr<State> m_state;
};

// libsecret's callbacks arrive through the thread's GLib main context; only Qt's GLib event
// dispatcher runs that context.
void requireGlibEventLoop()
{
    const QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher || !dispatcher->inherits("QEventDispatcherGlib"))
        throw SecureStorageError(
            "The Secret Service needs Qt's GLib event loop on the calling thread");
}

// Takes the error over and raises it as a SecureStorageError with its readable message; a
// locked collection or item as SecureStorageLocked.
[[noreturn]] void raise(GError *error)
{
    const bool locked = g_error_matches(error, SECRET_ERROR, SECRET_ERROR_IS_LOCKED)
                        || (g_dbus_error_is_remote_error(error)
                            && QByteArray(g_dbus_error_get_remote_error(error))
                                   == "org.freedesktop.Secret.Error.IsLocked");
    g_dbus_error_strip_remote_error(error);
    const std::string message = error->message;
    g_error_free(error);
    if (locked)
        throw SecureStorageLocked(message);
    throw SecureStorageError(message);
}

const char *const secretsService = "org.freedesktop.secrets";

struct ItemListDeleter {
    void operator()(GList *items) const { g_list_free_full(items, g_object_unref); }
};
struct AttributesDeleter {
    void operator()(GHashTable *attributes) const { g_hash_table_unref(attributes); }
};

}  // namespace

SecretServiceStorage::SecretServiceStorage(QObject *parent) : QObject(parent) {}

SecretServiceStorage::~SecretServiceStorage() = default;

QCoro::Task<std::optional<QString>> SecretServiceStorage::read(QString name)
{
    requireGlibEventLoop();
    const QByteArray nameUtf8 = name.toUtf8();
    const std::unique_ptr<GHashTable, AttributesDeleter> attributes(
        secret_attributes_build(&itemSchema(), "name", nameUtf8.constData(), nullptr));
    // A search rather than a plain lookup: a lookup reports an item that stays locked as no
    // item, which would look like a first start to the caller. Without the unlock flag: the
    // prompt would hold the read (and the start) for as long as nobody answers it.
    AsyncCall search([&attributes](GAsyncReadyCallback ready, gpointer data) {
        secret_service_search(nullptr, &itemSchema(), attributes.get(),
                              SecretSearchFlags(SECRET_SEARCH_ALL | SECRET_SEARCH_LOAD_SECRETS),
                              nullptr, ready, data);
    });
    GAsyncResult *result = co_await search;
    GError *error = nullptr;
    const std::unique_ptr<GList, ItemListDeleter> items(
        secret_service_search_finish(nullptr, result, &error));
    if (error)
        raise(error);

    bool unreadable = false;
    for (GList *node = items.get(); node; node = node->next) {
        auto *item = static_cast<SecretItem *>(node->data);
        SecretValue *value = secret_item_get_locked(item) ? nullptr : secret_item_get_secret(item);
        if (!value) {
            unreadable = true;
            continue;
        }
        gsize length = 0;
        const gchar *bytes = secret_value_get(value, &length);
        QString text = QString::fromUtf8(bytes, qsizetype(length));
        secret_value_unref(value);
        co_return std::optional<QString>(std::move(text));
    }
    if (unreadable)
        throw SecureStorageLocked("The secure storage item " + name.toStdString() + " is locked");
    co_return std::optional<QString>();
}

QCoro::Task<void> SecretServiceStorage::write(QString name, QString text)
{
    requireGlibEventLoop();
    const QByteArray nameUtf8 = name.toUtf8();
    const QByteArray textUtf8 = text.toUtf8();
    // The label is what keyring managers show; the text stays out of it.
    const QByteArray label = "Ostrel: " + nameUtf8;
    AsyncCall store([&](GAsyncReadyCallback ready, gpointer data) {
        secret_password_store(&itemSchema(), SECRET_COLLECTION_DEFAULT, label.constData(),
                              textUtf8.constData(), nullptr, ready, data, "name",
                              nameUtf8.constData(), nullptr);
    });
    GAsyncResult *result = co_await store;
    GError *error = nullptr;
    if (!secret_password_store_finish(result, &error)) {
        if (error)
            raise(error);
        throw SecureStorageError("The secure storage did not store " + name.toStdString());
    }
}

void SecretServiceStorage::requestUnlock(QString name)
{
    if (m_unlocking)
        return;
    m_unlocking = true;
    promptForUnlock(QPointer<SecretServiceStorage>(this), std::move(name));
}

QCoro::Task<void> SecretServiceStorage::promptForUnlock(QPointer<SecretServiceStorage> self,
                                                        QString name)
{
    try {
        co_await self->unlock(name);
    } catch (const std::exception &) {
        // Dismissed, or no prompt could be shown: the listener hears of a later unlock.
    }
    if (!self)
        co_return;
    self->m_unlocking = false;
    self->onServiceChanged();
}

QCoro::Task<void> SecretServiceStorage::unlock(QString name)
{
    requireGlibEventLoop();
    QPointer<SecretServiceStorage> self(this);
    const QByteArray nameUtf8 = name.toUtf8();
    const std::unique_ptr<GHashTable, AttributesDeleter> attributes(
        secret_attributes_build(&itemSchema(), "name", nameUtf8.constData(), nullptr));
    // The locked items of that name, unlocked through the prompt; without any, the default
    // collection, where a new item would go.
    AsyncCall search([&attributes](GAsyncReadyCallback ready, gpointer data) {
        secret_service_search(nullptr, &itemSchema(), attributes.get(),
                              SecretSearchFlags(SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK), nullptr,
                              ready, data);
    });
    GAsyncResult *searched = co_await search;
    GError *error = nullptr;
    const std::unique_ptr<GList, ItemListDeleter> items(
        secret_service_search_finish(nullptr, searched, &error));
    if (error)
        raise(error);
    if (items || !self)
        co_return;
    AsyncCall findDefault([](GAsyncReadyCallback ready, gpointer data) {
        secret_collection_for_alias(nullptr, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE,
                                    nullptr, ready, data);
    });
    GAsyncResult *found = co_await findDefault;
    SecretCollection *collection = secret_collection_for_alias_finish(found, &error);
    if (error)
        raise(error);
    if (!collection)
        co_return;
    const std::unique_ptr<GList, ItemListDeleter> collections(g_list_append(nullptr, collection));
    if (!self || !secret_collection_get_locked(collection))
        co_return;
    AsyncCall unlockDefault([&collections](GAsyncReadyCallback ready, gpointer data) {
        secret_service_unlock(nullptr, collections.get(), nullptr, ready, data);
    });
    GAsyncResult *unlocked = co_await unlockDefault;
    GList *done = nullptr;
    secret_service_unlock_finish(nullptr, unlocked, &done, &error);
    g_list_free_full(done, g_object_unref);
    if (error)
        raise(error);
}

void SecretServiceStorage::setUnlockListener(std::function<void()> changed)
{
    m_unlockListener = std::move(changed);
    if (m_watching)
        return;
    m_watching = true;
    // Any collection of the service, by any path: gnome-keyring announces a collection's lock
    // and unlock both ways, others only one of them.
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.connect(QLatin1String(secretsService), QString(),
                QStringLiteral("org.freedesktop.Secret.Service"),
                QStringLiteral("CollectionChanged"), this, SLOT(onServiceChanged()));
    bus.connect(QLatin1String(secretsService), QString(),
                QStringLiteral("org.freedesktop.Secret.Service"),
                QStringLiteral("CollectionCreated"), this, SLOT(onServiceChanged()));
    bus.connect(QLatin1String(secretsService), QString(),
                QStringLiteral("org.freedesktop.DBus.Properties"),
                QStringLiteral("PropertiesChanged"), this, SLOT(onServiceChanged()));
}

void SecretServiceStorage::onServiceChanged()
{
    if (m_unlockListener)
        m_unlockListener();
}

}  // namespace ostrel
