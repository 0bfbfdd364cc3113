#pragma once

#include <QtGlobal>

// The long sweeps of the store's tests (damage at many places, kills of a writer) run a
// bounded, seeded sample by default, so that the whole suite fits a small machine; the full
// sweep runs with OSTREL_FULL_SWEEPS=1 in the environment (or the CMake option of the same
// name, which sets it for CTest). A sample is the same seeded sequence cut short, plus the
// edges that matter, so a failure it finds is found by the full sweep too.
namespace quarn::test::sweep {

inline bool full()
{
    return qEnvironmentVariableIntValue("OSTREL_FULL_SWEEPS") == 1;
}

// `fullCount` in the full sweep, `sampleCount` otherwise.
inline int count(int fullCount, int sampleCount)
{
    return full() ? fullCount : sampleCount;
}

}  // namespace quarn::test::sweep
