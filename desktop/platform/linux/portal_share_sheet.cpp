#include "desktop/platform/linux/portal_share_sheet.h"

#include <QCoro/QCoroDBusPendingCall>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCall>
#include <QDBusUnixFileDescriptor>
#include <QFile>
#include <QGuiApplication>
#include <QWindow>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

namespace ostrel {
namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
// The portal answers with a request handle at once; the user's choice comes later, by signal,
// and is not waited for. A portal that is started on demand may take a while for the first one.
constexpr int portalTimeoutMs = 15000;

[[noreturn]] void fail(const QString &text)
{
    throw std::runtime_error(text.toStdString());
}

// The portal's form of the parent window: "x11:" and the window id in hex; none elsewhere.
QString parentWindowOf(const ShareAnchor &anchor)
{
    if (!anchor.window || QGuiApplication::platformName() != u"xcb")
        return {};
    return QStringLiteral("x11:") + QString::number(anchor.window->winId(), 16);
}

// A read-only descriptor of a regular file. Checked on the open descriptor itself, so that
// what is checked is what is sent; opened without blocking, so that a named pipe cannot hold
// the interface up before it is refused.
QDBusUnixFileDescriptor openForSharing(const QString &path)
{
    if (path.isEmpty())
        fail(QStringLiteral("Cannot share a file without a path"));
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        fail(QStringLiteral("Cannot share %1: %2").arg(path, QString::fromLocal8Bit(strerror(errno))));
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        fail(QStringLiteral("Cannot share %1: not a file").arg(path));
    }
    QDBusUnixFileDescriptor descriptor;
    descriptor.giveFileDescriptor(fd);
    return descriptor;
}

QCoro::Task<void> callPortal(QDBusConnection bus, QDBusMessage request)
{
    const QDBusPendingCall call = bus.asyncCall(request, portalTimeoutMs);
    const QDBusMessage reply = co_await call;
    if (reply.type() == QDBusMessage::ErrorMessage)
        fail(QStringLiteral("Sharing failed: %1").arg(reply.errorMessage().isEmpty() ? reply.errorName()
                                                                                       : reply.errorMessage()));
}

}  // namespace

PortalShareSheet::PortalShareSheet(QDBusConnection bus) : m_bus(std::move(bus))
{
    qDBusRegisterMetaType<QList<QDBusUnixFileDescriptor>>();
}

bool PortalShareSheet::isAvailable()
{
    if (!m_available) {
        QDBusConnectionInterface *daemon = m_bus.isConnected() ? m_bus.interface() : nullptr;
        m_available = daemon
                      && (daemon->isServiceRegistered(portalService).value()
                          || daemon->activatableServiceNames().value().contains(portalService));
    }
    return *m_available;
}

QCoro::Task<void> PortalShareSheet::shareFiles(QStringList paths, ShareAnchor anchor)
{
    if (paths.isEmpty())
        co_return;
    if (!(m_bus.connectionCapabilities() & QDBusConnection::UnixFileDescriptorPassing))
        fail(QStringLiteral("Sharing failed: the session bus cannot pass files"));
    // Every file is opened before anything is sent: one bad path sends nothing.
    QList<QDBusUnixFileDescriptor> files;
    for (const QString &path : paths)
        files.append(openForSharing(path));
    QDBusMessage request;
    if (files.size() == 1) {
        request = QDBusMessage::createMethodCall(portalService, portalPath,
                                                 QStringLiteral("org.freedesktop.portal.OpenURI"),
                                                 QStringLiteral("OpenFile"));
        const QVariantMap options{{QStringLiteral("ask"), true}};
        request << parentWindowOf(anchor) << QVariant::fromValue(files.first()) << options;
    } else {
        request = QDBusMessage::createMethodCall(portalService, portalPath,
                                                 QStringLiteral("org.freedesktop.portal.Email"),
                                                 QStringLiteral("ComposeEmail"));
        const QVariantMap options{{QStringLiteral("attachment_fds"), QVariant::fromValue(files)}};
        request << parentWindowOf(anchor) << options;
    }
    co_await callPortal(m_bus, request);
}

QCoro::Task<void> PortalShareSheet::shareText(QString text, ShareAnchor anchor)
{
    QDBusMessage request = QDBusMessage::createMethodCall(
        portalService, portalPath, QStringLiteral("org.freedesktop.portal.Email"),
        QStringLiteral("ComposeEmail"));
    const QVariantMap options{{QStringLiteral("body"), text}};
    request << parentWindowOf(anchor) << options;
    co_await callPortal(m_bus, request);
}

std::unique_ptr<ShareSheet> createShareSheet()
{
    return std::make_unique<PortalShareSheet>(QDBusConnection::sessionBus());
}

}  // namespace ostrel
