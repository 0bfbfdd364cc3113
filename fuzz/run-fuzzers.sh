#!/usr/bin/env bash
# Builds the fuzz targets of the store (clang, libFuzzer, ASan, UBSan) in their own build folder
# and runs each for FUZZ_SECONDS (default 30) from the checked-in seeds. Fails on any crash,
# leak or sanitizer report; the input that found it is left in the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${OSTREL_FUZZ_BUILD_DIR:-build-fuzz}
seconds=${FUZZ_SECONDS:-30}
targets=(read_value read_frame load_file)

CC=clang-14 CXX=clang++-14 cmake -S fuzz -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" --parallel "$(nproc)"

failed=()
for target in "${targets[@]}"; do
  # New inputs go to the build folder's corpus; the checked-in seeds are only read.
  mkdir -p "$dir/corpus/$target" "$dir/artifacts"
  echo "== fuzz_$target for ${seconds}s"
  if ! "$dir/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -malloc_limit_mb=1024 -print_final_stats=1 -artifact_prefix="$dir/artifacts/$target-" \
      "$dir/corpus/$target" "fuzz/corpus/$target" 2>"$dir/fuzz_$target.log"; then
    tail -n 60 "$dir/fuzz_$target.log"
    failed+=("$target")
  else
    grep -E "stat::number_of_executed_units|Done [0-9]+ runs" "$dir/fuzz_$target.log" | tail -n 2
  fi
done

if ((${#failed[@]})); then
  echo "FUZZING FAILED: ${failed[*]} (inputs in $dir/artifacts/)"
  exit 1
fi
echo "Fuzzing passed: ${#targets[@]} targets, ${seconds}s each, no crash"
