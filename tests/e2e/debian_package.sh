# The Debian package made by scripts/package.sh from this build: its
# metadata (name, version, architecture, section, maintainer), its Depends
# (every library a program links comes from a package it names; SDL_mixer,
# the sound font and the dialogs' fonts are named too; each alternative
# group names a package installed here), and its files, all under /usr:
# the three links in bin/, the programs and archives in lib/nirra-saver/
# and nothing else there, the manual pages and the desktop entry naming
# /usr/bin/nirra-saver. Unpacked with `dpkg -x` into a folder, the saver
# started through its bin/ link ends "/P" at once, and with "/S" finds its
# archives beside its real location and shows the pictures until a key ends
# it.
# Usage: debian_package.sh BUILD_DIR VERSION
source "$(dirname "$0")/harness.sh"
e2e_init "$1"
version=$2
SCRIPTS="$(cd "$(dirname "$0")/../../scripts" && pwd)"

package=$(NIRRA_BUILD_DIR="$BIN_DIR" NIRRA_PACKAGE_AS_BUILT=1 bash "$SCRIPTS/package.sh" "$E2E_WORK/out") ||
    e2e_fail "scripts/package.sh failed"
[ -f "$package" ] || e2e_fail "no package: '$package'"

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
    [ -f "$root/usr/share/man/man1/$program.1" ] || e2e_fail "no manual page for $program"
done
# The lock holder is run by the saver alone: no link, but a program.
[ -x "$root/usr/lib/nirra-saver/nirra-holder" ] || e2e_fail "nirra-holder cannot be run"
[ -f "$root/usr/share/xscreensaver/config/nirra-saver.xml" ] || e2e_fail "no xscreensaver settings file"
entry="$root/usr/share/applications/nirra-saver-settings.desktop"
[ -f "$entry" ] || e2e_fail "no desktop entry"
grep -qx 'Exec="/usr/bin/nirra-saver" /C' "$entry" || e2e_fail "the desktop entry's command: $(grep Exec "$entry")"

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
e2e_pass "$(basename "$package"): metadata, Depends and files under /usr; the unpacked saver found its archives"
