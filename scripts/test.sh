#!/usr/bin/env bash
# Installs what is missing, builds everything including the tests, and runs
# every test (unit, window and end-to-end) with ctest; then the fuzzers'
# short, bounded sessions on a clang build of their own (build-fuzz/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${NIRRA_BUILD_DIR:-$root/build}
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
cd "$build"
ctest --output-on-failure -j"$(nproc)" --timeout 300
bash "$root/scripts/fuzz.sh" --short
