#!/usr/bin/env bash
# Builds the Debian package, nirra-saver_VERSION_ARCH.deb, into OUTDIR
# (default: the build folder's package/), and prints its path:
#   scripts/package.sh [OUTDIR]
# It installs what is missing (scripts/setup.sh), builds (scripts/build.sh,
# into $NIRRA_BUILD_DIR or build/), and lets CPack install the programs
# under /usr into a staging folder and pack them (install/DebianPackage.cmake).
# With NIRRA_PACKAGE_AS_BUILT=1 it packs the build folder as it is, without
# installing or building anything: the tests do so on the build they test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${NIRRA_BUILD_DIR:-$root/build}
out=${1:-$build/package}

if [ "${NIRRA_PACKAGE_AS_BUILT:-}" != 1 ]; then
    bash "$root/scripts/setup.sh"
    bash "$root/scripts/build.sh" >/dev/null
fi
[ -f "$build/CPackConfig.cmake" ] || { echo "package: no $build/CPackConfig.cmake: build first" >&2; exit 1; }

mkdir -p "$out"
out=$(cd "$out" && pwd)
# CPack stages the install beside the package it makes: a folder of its own,
# so that OUTDIR receives the package alone.
work=$(mktemp -d "$out/.cpack.XXXXXX")
trap 'rm -rf "$work"' EXIT
(cd "$build" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1) || {
    cat "$work/cpack.log" >&2
    exit 1
}
made=("$work"/*.deb)
[ -e "${made[0]}" ] || { cat "$work/cpack.log" >&2; echo "package: CPack made no package" >&2; exit 1; }
for package in "${made[@]}"; do
    mv -f "$package" "$out/"
    echo "$out/$(basename "$package")"
done
