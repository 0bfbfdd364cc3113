#include "app/run_end.h"

#include "app/work_in_flight.h"
#include "core/clipboard/clipboard_notifier.h"
#include "core/storage/persistence_service.h"
#include "core/support/logging.h"
#include "store/box.h"
#include "store/quarn_engine.h"

#include <QCoro/QCoroTimer>
#include <QDeadlineTimer>

#include <algorithm>

namespace ostrel {

QCoro::Task<void> endRun(WorkInFlight &work, PersistenceService *persistence,
                         quarn::Quarn &engine, const ClipboardNotifier *clipboard,
                         std::chrono::milliseconds bound)
{
    using namespace std::chrono_literals;
    const Logger &log = Logger::named(QStringLiteral("Init"));
    const QDeadlineTimer deadline(bound);
    co_await work.drained(deadline);
    // A read started outside the counted work adds its entry all the same.
    const auto reading = [&] { return clipboard ? clipboard->readsInFlight() : 0; };
    while (reading() > 0 && !deadline.hasExpired())
        co_await QCoro::sleepFor(5ms);
    if (const int unfinished = std::max(work.count(), reading()); unfinished > 0)
        log.warning(QStringLiteral("Ending with %1 captures unfinished").arg(unfinished));
    // Saves not started by a capture (a delete, a favourite) may still wait for their write; a
    // box closed under them would fail it. Looked at in short steps, as drained() does.
    while (persistence && persistence->isSaving() && !deadline.hasExpired())
        co_await QCoro::sleepFor(20ms);
    if (persistence && persistence->isSaving())
        log.warning(QStringLiteral("Ending with a history save unfinished"));
    for (const QString &name : {QStringLiteral("history_enc"), QStringLiteral("history_plain")}) {
        if (!engine.isBoxOpen(name))
            continue;
        try {
            const std::shared_ptr<quarn::Box> box = engine.getOpenBox(name);
            co_await box->close();
        } catch (...) {
            log.warning(QStringLiteral("Failed to close the history box: ") + currentExceptionText());
        }
    }
}

}  // namespace ostrel
