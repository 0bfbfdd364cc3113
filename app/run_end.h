#pragma once

#include <QCoro/QCoroTask>

#include <chrono>

namespace quarn {
class Quarn;
}

namespace ostrel {

class ClipboardNotifier;
class PersistenceService;
class WorkInFlight;

// How long the end of the run waits for the captures and saves in flight.
inline constexpr std::chrono::milliseconds runEndBound{5000};

// Finishes the run's storage so that nothing captured is lost: waits (at most `bound` in all)
// until the work in flight is done, every read of the clipboard (when given) has ended, also
// those not started as counted work (the read at start, after a wake-up), and the persistence
// service (when given) has written every save it gathered, then closes the open history boxes
// (each close waits for the box's queued file work). The caller has stopped new work from
// starting and ends the event loop after. Logs on "Init". Never fails.
QCoro::Task<void> endRun(WorkInFlight &work, PersistenceService *persistence,
                         quarn::Quarn &engine, const ClipboardNotifier *clipboard = nullptr,
                         std::chrono::milliseconds bound = runEndBound);

}  // namespace ostrel
