#include "x11_event_time.h"

#include "x11_connection.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTimer>
#include <QWindow>

namespace ostrel {

namespace {

// Long enough for a round trip to a busy server; short enough that the click never seems slow.
constexpr int answerBoundMs = 200;

}  // namespace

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

X11EventTime::X11EventTime(QObject *parent) : QObject(parent), m_bound(new QTimer(this))
{
    m_bound->setSingleShot(true);
    m_bound->setInterval(answerBoundMs);
    connect(m_bound, &QTimer::timeout, this, &X11EventTime::runWaiting);
}

X11EventTime::~X11EventTime()
{
    if (m_window)
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

void X11EventTime::advance(std::optional<xcb_timestamp_t> actionTime, std::function<void()> then)
{
    if (!m_window) {
        try {
            X11Connection x11 = X11Connection::fromApplication();
            m_connection = x11.handle();
            m_atom = x11.atom("_OSTREL_EVENT_TIME");
        } catch (const std::exception &) {
            then();  // not on X11
            return;
        }
        // Qt's own window, never shown: Qt takes the time of every property notice on it.
        m_window = std::make_unique<QWindow>();
        m_window->create();
        m_windowId = static_cast<xcb_window_t>(m_window->winId());
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    m_waiting.push_back(std::move(then));
    if (actionTime) {
        // A notice of our own making, with the action's time: Qt keeps the newer of its time
        // and this one.
        xcb_property_notify_event_t notice{};
        notice.response_type = XCB_PROPERTY_NOTIFY;
        notice.window = m_windowId;
        notice.atom = m_atom;
        notice.time = *actionTime;
        notice.state = XCB_PROPERTY_NEW_VALUE;
        xcb_send_event(m_connection, 0, m_windowId, XCB_EVENT_MASK_PROPERTY_CHANGE,
                       reinterpret_cast<const char *>(&notice));
    } else {
        // Appending nothing changes nothing, but the server still sends the notice, with its
        // current time.
        xcb_change_property(m_connection, XCB_PROP_MODE_APPEND, m_windowId, m_atom,
                            XCB_ATOM_INTEGER, 32, 0, nullptr);
    }
    xcb_flush(m_connection);
    m_bound->start();
}

bool X11EventTime::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t" || m_waiting.empty())
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto *notice = reinterpret_cast<const xcb_property_notify_event_t *>(event);
    if (notice->window == m_windowId && notice->atom == m_atom) {
        // Qt handles the notice after the filters: the waiting go on from the event loop.
        m_bound->stop();
        QTimer::singleShot(0, this, &X11EventTime::runWaiting);
    }
    return false;
}

void X11EventTime::runWaiting()
{
    m_bound->stop();
    std::vector<std::function<void()>> waiting;
    waiting.swap(m_waiting);
    for (std::function<void()> &then : waiting)
        then();
}

}  // namespace ostrel
