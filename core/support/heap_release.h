#pragma once

namespace ostrel {

// Sets the C library's heap up for a long run, before any thread starts: the worker threads
// share a few heaps rather than one each.
// Nothing where the C library is not glibc; with OSTREL_HEAP_DEFAULTS set in the environment,
// nothing at all and no release after bursts (for measuring the difference).
void configureHeap();

// Gives the memory freed by a burst of work back to the system: glibc keeps freed pages of its
// heaps mapped (a burst of captures at a deep history frees hundreds of MB) until asked.
// GUI thread only.
class HeapRelease {
public:
    // Releases once no further call has come for a second, so that a burst pays it once.
    static void afterBurst();
    // Releases at once.
    static void releaseNow();
    // On by default; off leaves the freed memory to the C library (side-by-side measurement).
    static void setEnabled(bool enabled);
};

}  // namespace ostrel
