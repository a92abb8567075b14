#!/usr/bin/env bash
# Fuzzes every parser of outside input. Builds every harness that
# fuzz/CMakeLists.txt defines with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer into build-fuzz/ (or $NIRRA_FUZZ_BUILD_DIR),
# makes the seed corpus, then runs the harnesses one after another, each
# for SECONDS (default 60) in one process.
#   scripts/fuzz.sh [SECONDS]
#   scripts/fuzz.sh --short      (the short, bounded sessions the tests run:
#                                 20,000 inputs a harness from a fixed seed)
# New inputs that reach new code stay in build-fuzz/fuzz/work/<harness>/ for
# the next run; what a harness finds (crash-*, leak-*, timeout-*, oom-*)
# lands in build-fuzz/fuzz/findings/<harness>/, and the exit code is 1.
set -euo pipefail
short=false
if [ "${1:-}" = --short ]; then short=true; shift; fi
seconds=${1:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
# Absolute: the archive harness works in a private folder of its own, so
# relative corpus and finding paths would point nowhere.
build=$(realpath -m "${NIRRA_FUZZ_BUILD_DIR:-$root/build-fuzz}")

bash "$root/scripts/setup.sh" clang libclang-rt-14-dev

# The build runs its own tools (the content maker, the packer), which are
# instrumented too; their leaks at exit are no finding.
export ASAN_OPTIONS=detect_leaks=0
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DNIRRA_BUILD_FUZZ=ON -DNIRRA_BUILD_TESTS=OFF -DNIRRA_BUILD_BENCH=OFF >/dev/null
mapfile -t harnesses <"$build/fuzz/harnesses.txt"
names=()
for line in "${harnesses[@]}"; do
  [ -n "$line" ] && names+=("${line%% *}")
done
cmake --build "$build" -j"$(nproc)" --target fuzz_corpus "${names[@]}"
unset ASAN_OPTIONS

if $short; then
  cd "$build/fuzz"
  exec ctest --output-on-failure -L fuzz -j"$(nproc)"
fi

found=0
summary=()
for line in "${harnesses[@]}"; do
  [ -n "$line" ] || continue
  read -r name seeds max_len <<<"$line"
  work="$build/fuzz/work/$name"
  findings="$build/fuzz/findings/$name"
  mkdir -p "$work" "$findings" "$build/fuzz/corpus/$seeds"
  log="$build/fuzz/$name.log"
  echo "fuzz: $name for ${seconds}s (seeds: $seeds, inputs up to $max_len bytes)"
  status=0
  "$build/fuzz/$name" "$work" "$build/fuzz/corpus/$seeds" \
    -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$findings/" -print_final_stats=1 >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  if [ "$status" -ne 0 ]; then
    found=1
    summary+=("$name: ${runs:-?} runs, FOUND something (exit $status): see $log and $findings/")
  else
    summary+=("$name: ${runs:-?} runs, nothing found")
  fi
done
printf 'fuzz: %s\n' "${summary[@]}"
exit "$found"
