#include "freedesktop_toasts.h"

#include "freedesktop_services.h"
#include "x11_user_time.h"

#include <QCoro/QCoroDBusPendingCall>
#include <QCoro/QCoroSignal>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QPointer>
#include <QWindow>
#include <QStringList>

#include <exception>
#include <stdexcept>

namespace ostrel {

namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString interface = QStringLiteral("org.freedesktop.Notifications");

[[noreturn]] void fail(const QString &what, const QDBusError &error)
{
    throw std::runtime_error((what + QStringLiteral(": ") + error.message()).toStdString());
}

}  // namespace

std::unique_ptr<ToastNotifications> createToastNotifications()
{
    return std::make_unique<FreedesktopToasts>();
}

FreedesktopToasts::FreedesktopToasts(QDBusConnection bus, int timeoutMs, QObject *parent)
    : ToastNotifications(parent),
      m_bus(std::move(bus)),
      m_timeoutMs(timeoutMs),
      m_userTime(new X11UserTime(this))
{
}

FreedesktopToasts::~FreedesktopToasts() = default;

QCoro::Task<bool> FreedesktopToasts::initialize(ToastIdentity identity)
{
    if (!m_bus.isConnected())
        co_return false;
    const bool answers = co_await notificationServiceAnswers(m_bus);
    if (!answers)
        co_return false;
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface,
                                                       QStringLiteral("GetCapabilities"));
    const QDBusPendingCall pendingCapabilities = m_bus.asyncCall(call);
    const QDBusPendingReply<QStringList> capabilities = co_await pendingCapabilities;
    if (capabilities.isError())
        co_return false;
    m_serverShowsBody = capabilities.value().contains(QStringLiteral("body"));
    // The server's signals reach every client; the ids tell ours apart.
    m_bus.connect(service, path, interface, QStringLiteral("ActivationToken"), this,
                  SLOT(onActivationToken(uint, QString)));
    m_bus.connect(service, path, interface, QStringLiteral("ActionInvoked"), this,
                  SLOT(onActionInvoked(uint, QString)));
    m_bus.connect(service, path, interface, QStringLiteral("NotificationClosed"), this,
                  SLOT(onNotificationClosed(uint, uint)));
    m_identity = std::move(identity);
    co_return true;
}

QCoro::Task<void> FreedesktopToasts::show(Toast toast)
{
    if (!m_identity)
        throw std::logic_error("Toasts are not initialised");
    QPointer<FreedesktopToasts> self(this);
    while (m_notifying) {
        co_await qCoro(this, &FreedesktopToasts::notifySettled);
        if (!self)
            co_return;
    }
    m_notifying = true;
    std::exception_ptr failure;
    try {
        co_await notify(std::move(toast));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    m_notifying = false;
    emit notifySettled();
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<void> FreedesktopToasts::notify(Toast toast)
{
    QVariantMap hints;
    if (toast.silent)
        hints.insert(QStringLiteral("suppress-sound"), true);
    else
        hints.insert(QStringLiteral("sound-name"), QStringLiteral("message-new-instant"));
    hints.insert(QStringLiteral("image-path"), m_identity->iconPath);
    hints.insert(QStringLiteral("transient"), true);
    if (!m_identity->desktopEntry.isEmpty())
        hints.insert(QStringLiteral("desktop-entry"), m_identity->desktopEntry);
    const QString summary = m_serverShowsBody ? QString() : m_identity->applicationName;
    const uint replaces = m_shown.contains(m_lastShown) ? m_lastShown : 0u;
    QDBusMessage call =
        QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Notify"));
    call << m_identity->applicationName << replaces << m_identity->iconPath << summary
         << toast.body
         << QStringList{QStringLiteral("default"), m_identity->applicationName} << hints
         << m_timeoutMs;
    const QDBusPendingCall pending = m_bus.asyncCall(call);
    const QDBusPendingReply<uint> reply = co_await pending;
    if (reply.isError())
        fail(QStringLiteral("The notification could not be shown"), reply.error());
    // A replaced toast keeps its id and takes the new payload.
    m_payloads.insert(reply.value(), toast.payload);
    m_shown.insert(reply.value());
    m_lastShown = reply.value();
}

QCoro::Task<void> FreedesktopToasts::cancelAll()
{
    const QList<uint> ids = m_shown.values();
    for (const uint id : ids) {
        QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface,
                                                           QStringLiteral("CloseNotification"));
        call << id;
        const QDBusPendingCall pending = m_bus.asyncCall(call);
        const QDBusMessage reply = co_await pending;
        if (reply.type() == QDBusMessage::ErrorMessage)
            fail(QStringLiteral("The notification could not be closed"), QDBusError(reply));
        m_shown.remove(id);
    }
}

void FreedesktopToasts::onActivationToken(uint id, const QString &token)
{
    if (m_payloads.contains(id))
        m_tokens.insert(id, token);
}

void FreedesktopToasts::onActionInvoked(uint id, const QString &actionKey)
{
    const QString token = m_tokens.take(id);
    const auto found = m_payloads.constFind(id);
    if (found == m_payloads.constEnd() || actionKey != u"default")
        return;
    const QString payload = found.value();
    auto report = [this, payload] { emit activated(payload); };
    if (QGuiApplication::platformName() != u"xcb") {
        report();
        return;
    }
    // A window of our own for the time's stamp: the program's window may not exist yet.
    if (!m_stampWindow) {
        m_stampWindow = std::make_unique<QWindow>();
        m_stampWindow->create();
    }
    if (const std::optional<xcb_timestamp_t> time = startupIdTime(token))
        m_userTime->stampAt(m_stampWindow.get(), *time, std::move(report));
    else
        m_userTime->stampNow(m_stampWindow.get(), std::move(report));
}

void FreedesktopToasts::onNotificationClosed(uint id, uint)
{
    // The payload stays: a server may report the close before the action that caused it.
    m_shown.remove(id);
}

}  // namespace ostrel
