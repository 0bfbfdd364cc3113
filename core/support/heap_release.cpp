#include "heap_release.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace ostrel {

namespace {

bool releaseEnabled = true;

}  // namespace

void configureHeap()
{
    // Measurements set it to see the C library's own behaviour beside ours, in one binary.
    if (qEnvironmentVariableIsSet("OSTREL_HEAP_DEFAULTS")) {
        releaseEnabled = false;
        return;
    }
#if defined(__GLIBC__)
    // The worker threads (the store's, the search texts', the readers') share a few heaps
    // rather than one each, which glibc would keep mapped for the thread's life. The lists of
    // the history stay on the heap (their pages reused capture after capture, no fault each
    // time); a burst's leftovers go back through HeapRelease.
    mallopt(M_ARENA_MAX, 4);
#endif
}

void HeapRelease::afterBurst()
{
    if (!releaseEnabled || !QCoreApplication::instance())
        return;
    // Owned by the application, so that it goes with it.
    static QPointer<QTimer> timer;
    if (!timer) {
        timer = new QTimer(QCoreApplication::instance());
        timer->setSingleShot(true);
        timer->setInterval(1000);
        QObject::connect(timer, &QTimer::timeout, timer, &HeapRelease::releaseNow);
    }
    timer->start();
}

void HeapRelease::releaseNow()
{
#if defined(__GLIBC__)
    if (releaseEnabled)
        malloc_trim(0);
#endif
}

void HeapRelease::setEnabled(bool enabled)
{
    releaseEnabled = enabled;
}

}  // namespace ostrel
