#!/usr/bin/env bash
# Installs what is missing, builds everything including the tests, and runs
# every test (unit, window and end-to-end) with ctest; then the fuzzers'
# short, bounded sessions on a clang build of their own (build-fuzz/).
# First, where clang-format is installed, every C++ file must be in the form
# of .clang-format.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${NIRRA_BUILD_DIR:-$root/build}
bash "$root/scripts/setup.sh"
# Another major version of clang-format lays some lines out differently, so
# only Debian 12's, the one the tree was formatted with, can judge it.
if command -v clang-format >/dev/null; then
  if ! clang-format --version | grep -q 'version 14\.'; then
    echo "test: the format check needs clang-format 14; $(clang-format --version) skips it" >&2
  elif ! bash "$root/scripts/format.sh" --check; then
    echo "test: the files above are not in the house format; run scripts/format.sh" >&2
    exit 1
  fi
fi
bash "$root/scripts/build.sh"
cd "$build"
ctest --output-on-failure -j"$(nproc)" --timeout 300
bash "$root/scripts/fuzz.sh" --short
