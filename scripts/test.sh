#!/usr/bin/env bash
# Sets up a fresh machine, builds with AddressSanitizer and UndefinedBehaviorSanitizer (and
# -Werror), and runs every test. Desktop tests start their own session bus and X server.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh asan

# (No strict_string_checks: libxkbcommon hands strndup buffers without a terminating NUL.)
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The store's readers under libFuzzer first, so that CTest's summary stays the last word.
fuzz/run-fuzzers.sh
cd "${OSTREL_BUILD_DIR:-build-asan}"
ctest --output-on-failure --parallel "$(nproc)" --timeout 600
