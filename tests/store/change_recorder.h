#pragma once

#include "store/internal/key_index.h"

#include <QCoreApplication>
#include <QStringList>

#include <utility>

namespace quarn::test {

// Collects the change events of a key index as "key=value" for a write and "key-value" for a
// deletion ("key-" when the deletion carries no value).
class ChangeRecorder {
public:
    explicit ChangeRecorder(KeyIndex &index)
        : m_subscription(index.watchChanges().listen([this](const BoxChangeEvent &event) {
              QString text = event.key.toString() + (event.deleted ? "-" : "=");
              if (event.value)
                  text += event.value->toString();
              m_events << text;
          }))
    {
    }

    // The events delivered so far, after letting the event loop deliver what is posted.
    QStringList take()
    {
        QCoreApplication::processEvents();
        return std::exchange(m_events, {});
    }
    // Without delivering: what has arrived already.
    const QStringList &delivered() const { return m_events; }

private:
    QStringList m_events;
    BoxChangeNotifier::Subscription m_subscription;
};

}  // namespace quarn::test
