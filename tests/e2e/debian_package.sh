# The Debian package made by scripts/package.sh from this tree (debian/):
# the build leaves the tree as it was and nothing in its temporary folder;
# lintian, pedantic, finds nothing it does not note an override for; the
# package's metadata (name, version, architecture, section, maintainer),
# its Depends (every library a program links comes from a package it
# names; SDL_mixer, the sound font and the dialogs' fonts are named too;
# each alternative group names a package installed here), and its files,
# all under /usr: the three links in bin/ and the one in
# libexec/xscreensaver/, the programs and archives in lib/nirra-saver/ and
# nothing else there, the compressed manual pages, the copyright and the
# changelog, the icon, the desktop entry naming /usr/bin/nirra-saver and the
# screensavers entry naming the libexec link. Unpacked with `dpkg -x` into
# a folder, the saver started through its bin/ link ends "/P" at once, and
# with "/S" finds its archives beside its real location and shows the
# pictures until a key ends it. Installed with apt-get (and purged at the
# end however the test ends), both desktop entries validate and the links
# lead to the installed programs.
# Usage: debian_package.sh BUILD_DIR VERSION
source "$(dirname "$0")/harness.sh"
e2e_init "$1"
version=$2
SCRIPTS="$(cd "$(dirname "$0")/../../scripts" && pwd)"
TREE=$(dirname "$SCRIPTS")

# The package is installed on this machine for a while (as root): not over
# one that is there already, which the purge at the end would take away.
installed_status=$(dpkg-query -W -f='${Status}' nirra-saver 2>/dev/null || true)
[[ "$installed_status" != *" installed" ]] ||
    e2e_fail "a nirra-saver package is installed here already; remove it to run this test"
INSTALLED=""
package_cleanup() {
    if [ -n "$INSTALLED" ]; then
        DEBIAN_FRONTEND=noninteractive apt-get purge -y -q nirra-saver >"$E2E_WORK/purge.log" 2>&1 ||
            cat "$E2E_WORK/purge.log" >&2
    fi
    e2e_cleanup
}
trap package_cleanup EXIT

tree_before=$(git -C "$TREE" status --porcelain --ignored 2>/dev/null || true)
mkdir -p "$E2E_WORK/tmp"
package=$(TMPDIR="$E2E_WORK/tmp" bash "$SCRIPTS/package.sh" "$E2E_WORK/out") ||
    e2e_fail "scripts/package.sh failed"
[ -f "$package" ] || e2e_fail "no package: '$package'"
[ "$(ls -A "$E2E_WORK/out")" = "$(basename "$package")" ] ||
    e2e_fail "the output folder holds more than the package: $(ls -A "$E2E_WORK/out")"
[ -z "$(ls -A "$E2E_WORK/tmp")" ] || e2e_fail "the build left in its temporary folder: $(ls -A "$E2E_WORK/tmp")"
[ "$(git -C "$TREE" status --porcelain --ignored 2>/dev/null || true)" = "$tree_before" ] ||
    e2e_fail "the build changed the tree: $(git -C "$TREE" status --porcelain --ignored)"

# lintian, every tag shown: only the overridden ones (O:) and their notes.
lintian --pedantic --display-info --display-experimental "$package" >"$E2E_WORK/lintian.out" 2>&1 ||
    e2e_fail "lintian: $(cat "$E2E_WORK/lintian.out")"
tags=$(grep -E '^[EWIPXC]: ' "$E2E_WORK/lintian.out" || true)
[ -z "$tags" ] || e2e_fail "lintian: $tags"

# The metadata.
field() { dpkg-deb -f "$package" "$1"; }
architecture=$(dpkg --print-architecture)
[ "$(basename "$package")" = "nirra-saver_${version}_$architecture.deb" ] ||
    e2e_fail "the package's file name: $(basename "$package")"
[ "$(field Package)" = nirra-saver ] || e2e_fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || e2e_fail "Version: $(field Version), the project's is $version"
[ "$(field Architecture)" = "$architecture" ] || e2e_fail "Architecture: $(field Architecture)"
[ "$(field Section)" = x11 ] || e2e_fail "Section: $(field Section)"
# Each field is read whole before it is looked at: a reader that stops at
# the first line or match would end dpkg-deb with SIGPIPE now and then.
maintainer_form='^[^<]+ <[^>]+@[^>]+>$'
[[ "$(field Maintainer)" =~ $maintainer_form ]] || e2e_fail "Maintainer: $(field Maintainer)"
description=$(field Description)
[[ "${description%%$'\n'*}" == *"Nirra Screen Saver"* ]] || e2e_fail "Description: $description"

# Depends, as a list of alternative groups, each a list of package names.
depends=$(field Depends)
groups=$(echo "$depends" | tr ',' '\n' | sed 's/([^)]*)//g; s/^ *//; s/ *$//')
names=" $(echo "$groups" | tr '|' '\n' | tr -d ' ' | tr '\n' ' ') "
for needed in libsdl2-mixer-2.0-0 timgm6mb-soundfont fonts-liberation; do
    [[ "$names" == *" $needed "* ]] || e2e_fail "Depends lacks $needed: $depends"
done
while read -r group; do
    installed=""
    for name in ${group//|/ }; do
        [ "$(dpkg-query -W -f='${Status}' "$name" 2>/dev/null)" = "install ok installed" ] && installed=$name
    done
    [ -n "$installed" ] || e2e_fail "no package of '$group' is installed here"
done <<<"$groups"

# The files.
root="$E2E_WORK/root"
dpkg-deb -x "$package" "$root"
dpkg-deb -c "$package" >"$E2E_WORK/contents"
outside=$(awk '$6 !~ /^\.\/usr\// && $6 != "./"' "$E2E_WORK/contents")
[ -z "$outside" ] || e2e_fail "files outside /usr: $outside"
strangers=$(awk '$2 != "root/root"' "$E2E_WORK/contents")
[ -z "$strangers" ] || e2e_fail "files not owned by root: $strangers"
[ "$(ls "$root/usr/bin" | tr '\n' ' ')" = "nirra-ar nirra-reg nirra-saver " ] ||
    e2e_fail "usr/bin holds: $(ls "$root/usr/bin")"
[ "$(ls "$root/usr/lib/nirra-saver" | tr '\n' ' ')" = "bg.ar music.ar nirra-ar nirra-holder nirra-reg nirra-saver pics.ar " ] ||
    e2e_fail "usr/lib/nirra-saver holds: $(ls "$root/usr/lib/nirra-saver")"
for program in nirra-saver nirra-ar nirra-reg; do
    [ "$(readlink "$root/usr/bin/$program")" = "../lib/nirra-saver/$program" ] ||
        e2e_fail "usr/bin/$program is no relative link to the program"
    [ -x "$root/usr/lib/nirra-saver/$program" ] || e2e_fail "$program cannot be run"
    page="$root/usr/share/man/man1/$program.1.gz"
    [ -f "$page" ] || e2e_fail "no compressed manual page for $program: $(ls "$root/usr/share/man/man1")"
    zcat "$page" | grep -q '^\.TH ' || e2e_fail "the manual page of $program is no manual page"
done
[ "$(readlink "$root/usr/libexec/xscreensaver/nirra-saver")" = "../../lib/nirra-saver/nirra-saver" ] ||
    e2e_fail "usr/libexec/xscreensaver/nirra-saver is no relative link to the saver"
[ "$(ls "$root/usr/libexec/xscreensaver")" = nirra-saver ] ||
    e2e_fail "usr/libexec/xscreensaver holds: $(ls "$root/usr/libexec/xscreensaver")"
# The machine-readable copyright and the changelog, whose version is the
# project's.
doc="$root/usr/share/doc/nirra-saver"
head -n1 "$doc/copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    e2e_fail "the copyright file is not machine-readable: $(head -n1 "$doc/copyright")"
grep -q '^License: ' "$doc/copyright" || e2e_fail "the copyright file names no licence"
[ -f "$doc/changelog.gz" ] || e2e_fail "no changelog: $(ls "$doc")"
zcat "$doc/changelog.gz" >"$E2E_WORK/changelog"
head -n1 "$E2E_WORK/changelog" | grep -q "^nirra-saver ($version) unstable;" ||
    e2e_fail "the changelog's first entry: $(head -n1 "$E2E_WORK/changelog")"
[ -f "$root/usr/share/icons/hicolor/scalable/apps/nirra-saver.svg" ] || e2e_fail "no icon"

# The lock holder is run by the saver alone: no link, but a program.
[ -x "$root/usr/lib/nirra-saver/nirra-holder" ] || e2e_fail "nirra-holder cannot be run"
[ -f "$root/usr/share/xscreensaver/config/nirra-saver.xml" ] || e2e_fail "no xscreensaver settings file"
entry="$root/usr/share/applications/nirra-saver-settings.desktop"
[ -f "$entry" ] || e2e_fail "no desktop entry"
grep -qx 'Exec="/usr/bin/nirra-saver" /C' "$entry" || e2e_fail "the desktop entry's command: $(grep Exec "$entry")"
hosted="$root/usr/share/applications/screensavers/nirra-saver.desktop"
[ -f "$hosted" ] || e2e_fail "no screensavers entry"
for line in 'Exec=/usr/libexec/xscreensaver/nirra-saver --root' \
    'TryExec=/usr/libexec/xscreensaver/nirra-saver' 'Categories=Screensaver;'; do
    grep -qxF "$line" "$hosted" || e2e_fail "the screensavers entry lacks '$line': $(cat "$hosted")"
done

# Every library the programs link comes from a package named in Depends.
for program in nirra-saver nirra-holder nirra-ar nirra-reg; do
    for library in $(objdump -p "$root/usr/lib/nirra-saver/$program" | awk '$1 == "NEEDED" { print $2 }'); do
        path=$(ldd "$root/usr/lib/nirra-saver/$program" | awk -v lib="$library" '$1 == lib { print $3 }')
        [ -f "$path" ] || e2e_fail "$program links $library, which is not installed here"
        owner=$(dpkg -S "$path" 2>/dev/null || dpkg -S "$(readlink -f "$path")" 2>/dev/null) ||
            e2e_fail "no package owns $path"
        owner=${owner%%:*}
        [[ "$names" == *" $owner "* ]] || e2e_fail "$program links $library of $owner, which Depends lacks: $depends"
    done
done

# The unpacked program runs.
NIRRA="$root/usr/bin/nirra-saver"
e2e_set_setting Music 0
e2e_start /P
e2e_wait_exit "$APP_PID" 10
[ "$EXIT_CODE" = 0 ] || e2e_fail "/P ended with '$EXIT_CODE': $(cat "$E2E_WORK/app.err")"
e2e_saver_shows_pictures unpacked 5
"$root/usr/bin/nirra-reg" query 'HKCU\Software\Tavrin Software\Nirra Screen Saver' /v InstallDir |
    grep -qF "$root/usr/lib/nirra-saver/" || e2e_fail "the saver did not run from the unpacked folder"

# Installed as a user would install it, then purged: as root alone.
if [ "$(id -u)" != 0 ]; then
    e2e_pass "$(basename "$package"): lintian clean; metadata, Depends and files under /usr; the unpacked saver found its archives (not installed: that needs root)"
    exit 0
fi
INSTALLED=1
DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$package" >"$E2E_WORK/install.log" 2>&1 ||
    e2e_fail "apt-get install: $(cat "$E2E_WORK/install.log")"
for entry in /usr/share/applications/nirra-saver-settings.desktop \
    /usr/share/applications/screensavers/nirra-saver.desktop; do
    problems=$(desktop-file-validate "$entry" 2>&1) || e2e_fail "$entry: $problems"
    # The screensavers entry's one hint, that Screensaver is no main
    # category of a menu, is the point: it stays out of the menus.
    problems=$(echo "$problems" | grep -v 'hint: value "Screensaver;" for key "Categories"' || true)
    [ -z "$problems" ] || e2e_fail "$entry: $problems"
done
for link in /usr/bin/nirra-saver /usr/libexec/xscreensaver/nirra-saver; do
    [ "$(readlink -f "$link")" = /usr/lib/nirra-saver/nirra-saver ] ||
        e2e_fail "$link leads to '$(readlink -f "$link")'"
done
/usr/libexec/xscreensaver/nirra-saver /P >"$E2E_WORK/installed.out" 2>&1 ||
    e2e_fail "the installed saver through libexec: $(cat "$E2E_WORK/installed.out")"
DEBIAN_FRONTEND=noninteractive apt-get purge -y -q nirra-saver >"$E2E_WORK/purge.log" 2>&1 ||
    e2e_fail "apt-get purge: $(cat "$E2E_WORK/purge.log")"
INSTALLED=""
for gone in /usr/lib/nirra-saver /usr/libexec/xscreensaver/nirra-saver /usr/bin/nirra-saver \
    /usr/share/applications/screensavers/nirra-saver.desktop; do
    [ ! -e "$gone" ] && [ ! -L "$gone" ] || e2e_fail "the purge left $gone"
done
e2e_pass "$(basename "$package"): lintian clean; metadata, Depends and files under /usr; the unpacked saver found its archives; installed and purged"
