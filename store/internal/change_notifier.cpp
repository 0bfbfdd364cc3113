#include "store/internal/change_notifier.h"

#include <QMetaObject>

namespace quarn {

struct BoxChangeNotifier::Subscription::State {
    Listener onEvent;
    std::function<void()> onDone;
    bool active = true;
};

size_t qHash(const BoxChangeEvent &event, size_t seed)
{
    return qHash(event.key, seed) ^ (event.value ? qHash(*event.value, seed) : seed);
}

BoxChangeNotifier::Subscription &
BoxChangeNotifier::Subscription::operator=(Subscription &&other) noexcept
{
    if (this != &other) {
        cancel();
        m_state = std::move(other.m_state);
    }
    return *this;
}

void BoxChangeNotifier::Subscription::cancel()
{
    if (m_state) {
        m_state->active = false;
        m_state.reset();
    }
}

bool BoxChangeNotifier::Subscription::isActive() const
{
    return m_state && m_state->active;
}

BoxChangeNotifier::BoxChangeNotifier() : m_context(std::make_unique<QObject>()) {}

BoxChangeNotifier::~BoxChangeNotifier() = default;

BoxChangeNotifier::Subscription BoxChangeNotifier::listen(Listener onEvent,
                                                          std::function<void()> onDone)
{
    auto state = std::make_shared<Subscription::State>();
    state->onEvent = std::move(onEvent);
    state->onDone = std::move(onDone);
    if (m_closed) {
        std::weak_ptr<Subscription::State> weak = state;
        post([weak]() {
            if (auto listener = weak.lock(); listener && listener->active && listener->onDone)
                listener->onDone();
        });
    } else {
        m_listeners.push_back(state);
    }
    return Subscription(std::move(state));
}

void BoxChangeNotifier::notify(BoxChangeEvent event)
{
    if (m_closed)
        return;
    std::erase_if(m_listeners, [](const auto &weak) {
        auto listener = weak.lock();
        return !listener || !listener->active;
    });
    if (m_listeners.empty())
        return;
    post([listeners = m_listeners, event = std::move(event)]() {
        for (const auto &weak : listeners) {
            // Cancelled before delivery: the listener gets nothing more.
            if (auto listener = weak.lock(); listener && listener->active)
                listener->onEvent(event);
        }
    });
}

void BoxChangeNotifier::close()
{
    if (m_closed)
        return;
    m_closed = true;
    post([listeners = std::move(m_listeners)]() {
        for (const auto &weak : listeners) {
            if (auto listener = weak.lock(); listener && listener->active && listener->onDone)
                listener->onDone();
        }
    });
    m_listeners.clear();
}

void BoxChangeNotifier::post(std::function<void()> delivery)
{
    QMetaObject::invokeMethod(m_context.get(), std::move(delivery), Qt::QueuedConnection);
}

}  // namespace quarn
