// The trays on Linux: the XEmbed tray manager of the screen, followed on Qt's own xcb
// connection, and the StatusNotifierWatcher on the session bus.

#include "desktop/platform/tray_hosts.h"

#include "x11_connection.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QTimer>

#include <xcb/xfixes.h>

#include <optional>

namespace ostrel {

namespace {

const QString notifierWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");

class LinuxTrayHostWatch : public TrayHostWatch, public QAbstractNativeEventFilter {
public:
    explicit LinuxTrayHostWatch(QObject *parent) : TrayHostWatch(parent)
    {
        followXEmbedManager();
        auto *bus = new QDBusServiceWatcher(notifierWatcher, QDBusConnection::sessionBus(),
                                            QDBusServiceWatcher::WatchForOwnerChange, this);
        connect(bus, &QDBusServiceWatcher::serviceOwnerChanged, this,
                &LinuxTrayHostWatch::signalSoon);
    }

    ~LinuxTrayHostWatch() override
    {
        if (m_x11)
            QCoreApplication::instance()->removeNativeEventFilter(this);
    }

    bool anyTray() override
    {
        if (m_x11) {
            const auto owner = xcbReply(xcb_get_selection_owner_reply, m_x11->handle(),
                                        xcb_get_selection_owner(m_x11->handle(), m_selection));
            if (owner && owner->owner != XCB_WINDOW_NONE)
                return true;
        }
        const QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
        return bus && bus->isServiceRegistered(notifierWatcher).value();
    }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        const uint8_t type = event->response_type & 0x7f;
        if (type == quint8(m_xfixesFirstEvent + XCB_XFIXES_SELECTION_NOTIFY)) {
            const auto *notice = reinterpret_cast<const xcb_xfixes_selection_notify_event_t *>(event);
            if (notice->selection == m_selection)
                signalSoon();
        } else if (type == XCB_CLIENT_MESSAGE) {
            // A new manager announces itself on the root window after taking the selection.
            const auto *notice = reinterpret_cast<const xcb_client_message_event_t *>(event);
            if (notice->window == m_x11->root() && notice->type == m_manager
                && notice->format == 32 && notice->data.data32[1] == m_selection)
                signalSoon();
        }
        return false;  // Qt's own tray tracker needs the same events
    }

private:
    void followXEmbedManager()
    {
        try {
            m_x11.emplace(X11Connection::fromApplication());
        } catch (const std::exception &) {
            return;  // not on X11: the bus name only
        }
        xcb_connection_t *connection = m_x11->handle();
        // Qt's connection has negotiated the extension's version already, for its clipboard.
        const xcb_query_extension_reply_t *xfixes = xcb_get_extension_data(connection, &xcb_xfixes_id);
        m_selection = m_x11->atom(("_NET_SYSTEM_TRAY_S" + QByteArray::number(X11Connection::defaultScreenNumber())).constData());
        m_manager = m_x11->atom("MANAGER");
        QCoreApplication::instance()->installNativeEventFilter(this);
        if (xfixes && xfixes->present) {
            m_xfixesFirstEvent = xfixes->first_event;
            xcb_xfixes_select_selection_input(
                connection, m_x11->root(), m_selection,
                XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER
                    | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY
                    | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
            xcb_flush(connection);
        } else {
            m_xfixesFirstEvent = 0xff;  // matches no event (core types are below 128)
        }
    }

    // From the event loop: Qt handles the event after the filters, and its answer to whether a
    // tray is there must have changed by the time the listeners ask.
    void signalSoon()
    {
        if (m_pending)
            return;
        m_pending = true;
        QTimer::singleShot(0, this, [this] {
            m_pending = false;
            emit trayHostsChanged();
        });
    }

    std::optional<X11Connection> m_x11;
    xcb_atom_t m_selection = XCB_ATOM_NONE;
    xcb_atom_t m_manager = XCB_ATOM_NONE;
    quint8 m_xfixesFirstEvent = 0xff;
    bool m_pending = false;
};

}  // namespace

std::unique_ptr<TrayHostWatch> createTrayHostWatch(QObject *parent)
{
    return std::make_unique<LinuxTrayHostWatch>(parent);
}

}  // namespace ostrel
