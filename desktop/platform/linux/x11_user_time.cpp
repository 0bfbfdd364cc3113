#include "x11_user_time.h"

#include "core/ports/host_channel.h"
#include "desktop/platform/linux/x11_connection.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace ostrel {

namespace {

constexpr char stampProperty[] = "_OSTREL_USER_TIME";
constexpr int deadlineMs = 200;

}  // namespace

X11UserTime::X11UserTime(QObject *parent) : QObject(parent)
{
    m_deadline.setSingleShot(true);
    m_deadline.setInterval(deadlineMs);
    connect(&m_deadline, &QTimer::timeout, this, &X11UserTime::finish);
}

X11UserTime::~X11UserTime()
{
    if (m_window != XCB_WINDOW_NONE)
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

std::optional<xcb_timestamp_t> startupIdTime(const QString &startupId)
{
    static const QRegularExpression time(QStringLiteral("_TIME([0-9]{1,10})$"));
    const QRegularExpressionMatch match = time.match(startupId);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const qulonglong value = match.captured(1).toULongLong(&ok);
    if (!ok || value == 0 || value > 0xffffffffULL)
        return std::nullopt;
    return xcb_timestamp_t(value);
}

void X11UserTime::stampNow(QWindow *window, std::function<void()> then)
{
    stamp(window, std::nullopt, std::move(then));
}

void X11UserTime::stampAt(QWindow *window, xcb_timestamp_t time, std::function<void()> then)
{
    stamp(window, time, std::move(then));
}

void X11UserTime::stamp(QWindow *window, std::optional<xcb_timestamp_t> time,
                        std::function<void()> then)
{
    m_waiting.push_back(std::move(then));
    if (m_window != XCB_WINDOW_NONE)
        return;  // one stamp on its way serves every caller
    try {
        if (!window || !window->handle())
            throw HostChannelError("no native window");
        X11Connection x11 = X11Connection::fromApplication();
        if (m_atom == XCB_ATOM_NONE)
            m_atom = x11.atom(stampProperty);
        m_window = static_cast<xcb_window_t>(window->winId());
        QCoreApplication::instance()->installNativeEventFilter(this);
        if (time) {
            xcb_property_notify_event_t notice{};
            notice.response_type = XCB_PROPERTY_NOTIFY;
            notice.window = m_window;
            notice.atom = m_atom;
            notice.time = *time;
            notice.state = XCB_PROPERTY_NEW_VALUE;
            xcb_send_event(x11.handle(), 0, m_window, XCB_EVENT_MASK_PROPERTY_CHANGE,
                           reinterpret_cast<const char *>(&notice));
        } else {
            xcb_change_property(x11.handle(), XCB_PROP_MODE_APPEND, m_window, m_atom,
                                XCB_ATOM_INTEGER, 32, 0, nullptr);
        }
        xcb_flush(x11.handle());
        m_deadline.start();
    } catch (const HostChannelError &) {
        finish();  // no X11 window: nothing to stamp, the activation goes as it would
    }
}

bool X11UserTime::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto *property = reinterpret_cast<const xcb_property_notify_event_t *>(event);
    if (property->window == m_window && property->atom == m_atom) {
        // Qt takes the event's time once this filter lets it through.
        m_deadline.stop();
        QMetaObject::invokeMethod(this, &X11UserTime::finish, Qt::QueuedConnection);
    }
    return false;
}

void X11UserTime::finish()
{
    m_deadline.stop();
    if (m_window != XCB_WINDOW_NONE)
        QCoreApplication::instance()->removeNativeEventFilter(this);
    m_window = XCB_WINDOW_NONE;
    std::vector<std::function<void()>> waiting;
    waiting.swap(m_waiting);
    for (const auto &then : waiting)
        then();
}

}  // namespace ostrel
