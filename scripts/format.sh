#!/usr/bin/env bash
# Formats every tracked C and C++ file with the house style of .clang-format.
# With --check it changes nothing and fails, naming the files, when any file
# is not in that form (scripts/test.sh runs it so).
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.c' '*.cc' '*.hpp')
if [ "${1:-}" = "--check" ]; then
  exec clang-format --dry-run -Werror --style=file "${files[@]}"
fi
clang-format -i --style=file "${files[@]}"
