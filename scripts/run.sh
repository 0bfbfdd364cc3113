#!/usr/bin/env bash
# Sets up a fresh machine, builds the program and starts it: scripts/run.sh [program arguments]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh release -DOSTREL_BUILD_TESTS=OFF
exec build/bin/ostrel "$@"
