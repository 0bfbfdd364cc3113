#pragma once

#include "store/store_key.h"
#include "store/store_value.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quarn {

// One change of a box, as its listeners see it.
struct BoxChangeEvent {
    StoreKey key;
    // The new value of a write; the removed value of a deletion, none when nothing was there.
    std::optional<StoreValue> value;
    bool deleted = false;

    // Key and value only: the deletion flag takes no part.
    friend bool operator==(const BoxChangeEvent &a, const BoxChangeEvent &b)
    {
        return a.key == b.key && a.value == b.value;
    }
};

size_t qHash(const BoxChangeEvent &event, size_t seed = 0);

// The broadcast stream of a box's changes. An event posted now is queued for each listener
// present at that moment and handed to it later on the event loop, in posting order; a
// listener added later sees only later events. Closing ends the stream: each listener's
// done callback runs after the events posted before the close. GUI thread only.
class BoxChangeNotifier {
public:
    using Listener = std::function<void(const BoxChangeEvent &)>;

    // Ends delivery to its listener when cancelled or destroyed.
    class Subscription {
    public:
        Subscription() = default;
        Subscription(Subscription &&) noexcept = default;
        Subscription &operator=(Subscription &&other) noexcept;
        Subscription(const Subscription &) = delete;
        Subscription &operator=(const Subscription &) = delete;
        ~Subscription() { cancel(); }

        void cancel();
        bool isActive() const;

    private:
        friend class BoxChangeNotifier;
        struct State;
        explicit Subscription(std::shared_ptr<State> state) : m_state(std::move(state)) {}
        std::shared_ptr<State> m_state;
    };

    BoxChangeNotifier();
    BoxChangeNotifier(const BoxChangeNotifier &) = delete;
    BoxChangeNotifier &operator=(const BoxChangeNotifier &) = delete;
    ~BoxChangeNotifier();

    // On a closed notifier the listener only gets its done callback (later).
    Subscription listen(Listener onEvent, std::function<void()> onDone = {});
    // Does nothing once closed.
    void notify(BoxChangeEvent event);
    void close();
    bool isClosed() const { return m_closed; }

private:
    void post(std::function<void()> delivery);

    std::unique_ptr<QObject> m_context;  // posted deliveries die with the notifier
    std::vector<std::weak_ptr<Subscription::State>> m_listeners;
    bool m_closed = false;
};

}  // namespace quarn
