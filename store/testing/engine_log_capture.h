#pragma once

#include "store/engine_log.h"

#include <QMutex>
#include <QStringList>

namespace quarn::testkit {

// Collects the store's warnings instead of printing them, for as long as it lives; the sink
// that was in place before comes back on destruction. Captures nest. Warnings may arrive on
// any thread.
class EngineLogCapture {
public:
    EngineLogCapture();
    // Hands every warning to `sink` instead of collecting it.
    explicit EngineLogCapture(EngineLog::Sink sink);
    EngineLogCapture(const EngineLogCapture &) = delete;
    EngineLogCapture &operator=(const EngineLogCapture &) = delete;
    ~EngineLogCapture();

    // The warnings collected so far (empty when a sink of the caller's was given).
    QStringList warnings() const;

private:
    mutable QMutex m_mutex;
    QStringList m_warnings;
    EngineLog::Sink m_previous;
};

}  // namespace quarn::testkit
