#!/usr/bin/env bash
# The store's crash stress: kills a child in the middle of saving the
# settings and the custom pictures ROUNDS times (default 1000) and checks
# that after every kill the store opens with the old or the new settings and
# list, never a mix. The test suite runs the same check for a few rounds.
# Usage: scripts/store_crash.sh [ROUNDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${NIRRA_BUILD_DIR:-$root/build}
rounds=${1:-1000}
[ -x "$build/tests/settings_store_tests" ] ||
    cmake --build "$build" -j"$(nproc)" --target settings_store_tests
NIRRA_CRASH_ROUNDS=$rounds "$build/tests/settings_store_tests" \
    --gtest_filter='CustomPicturesCrash.*' --gtest_brief=1
