#pragma once

#include <QObject>

#include <QCoro/QCoroTask>

#include <utility>

namespace ostrel {

// The signal half of a notifier, so that QML models and tests can watch any of them.
class NotifierBase : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void stateChanged();
};

// Holds one immutable state. A new state reaches the watchers only when it differs from the
// old one by value. Actions are coroutines whose result becomes the state when they finish;
// they are not queued, so two may run at once and the later finisher wins.
template <typename State>
class StateNotifier : public NotifierBase {
public:
    explicit StateNotifier(State initial, QObject *parent = nullptr)
        : NotifierBase(parent), m_state(std::move(initial))
    {
    }

    const State &state() const { return m_state; }

    void set(State next)
    {
        if (next == m_state)
            return;
        m_state = std::move(next);
        emit stateChanged();
    }

protected:
    // Runs a reducer and applies its result. A reducer that fails leaves the state as it was
    // and passes its error to whoever awaits the action.
    QCoro::Task<void> apply(QCoro::Task<State> reducer)
    {
        State result = co_await reducer;
        set(std::move(result));
    }

private:
    State m_state;
};

}  // namespace ostrel
