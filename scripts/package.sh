#!/usr/bin/env bash
# Builds the Debian package, nirra-saver_VERSION_ARCH.deb, into OUTDIR
# (default: the build folder's package/, $NIRRA_BUILD_DIR or build/), and
# prints its path:
#   scripts/package.sh [OUTDIR]
# It installs what is missing (scripts/setup.sh), copies the tree's files
# (those git tracks, and new ones it does not ignore) into a folder of its
# own and runs `dpkg-buildpackage -us -uc -b` there, by the rules in
# debian/: the tree and its build folders stay as they were, and of what
# the build leaves beside the copy only the package is kept, in OUTDIR.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-${NIRRA_BUILD_DIR:-$root/build}/package}

bash "$root/scripts/setup.sh"
mkdir -p "$out"
out=$(cd "$out" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/nirra-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
tree="$work/nirra-saver"
mkdir "$tree"
if git -C "$root" rev-parse --git-dir >/dev/null 2>&1; then
    # A file deleted but not yet committed is listed and skipped.
    (cd "$root" && git ls-files -z --cached --others --exclude-standard) |
        while IFS= read -r -d '' file; do
            [ -e "$root/$file" ] || [ -L "$root/$file" ] && printf '%s\0' "$file"
        done | sort -zu >"$work/files"
    tar -C "$root" --null -T "$work/files" -cf - | tar -C "$tree" -xf -
else
    # A tree without git, as from a source archive: everything but the
    # build folders.
    tar -C "$root" --exclude='./build*' -cf - . | tar -C "$tree" -xf -
fi
[ -x "$tree/debian/rules" ] || { echo "package: no debian/rules in $root" >&2; exit 1; }

(cd "$tree" && dpkg-buildpackage -us -uc -b -Jauto) >"$work/build.log" 2>&1 || {
    tail -n 60 "$work/build.log" >&2
    echo "package: dpkg-buildpackage failed" >&2
    exit 1
}
made=("$work"/*.deb)
[ -e "${made[0]}" ] || { tail -n 60 "$work/build.log" >&2; echo "package: no package was made" >&2; exit 1; }
for package in "${made[@]}"; do
    mv -f "$package" "$out/"
    echo "$out/$(basename "$package")"
done
