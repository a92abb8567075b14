# Installed like a program: `cmake --install` into a staging folder
# (DESTDIR) under a prefix with a space in it puts the programs and the
# archives in lib/nirra-saver/, relative links in bin/ and
# libexec/xscreensaver/, the desktop entries, the icon and the manual pages
# in share/. The saver started through its bin/ link finds its archives
# beside its real location: "/P" ends at once and "/S" shows the pictures
# until a key ends it; with a password required, "/S" runs under the lock
# holder installed beside it, started through either link.
# Usage: installed_program.sh BUILD_DIR CMAKE
source "$(dirname "$0")/harness.sh"
e2e_init "$1"
CMAKE=$2

prefix="/opt/my saver"
root="$E2E_WORK/stage$prefix"
DESTDIR="$E2E_WORK/stage" "$CMAKE" --install "$BIN_DIR" --prefix "$prefix" >"$E2E_WORK/install.log" ||
    e2e_fail "the install failed: $(cat "$E2E_WORK/install.log")"

for file in nirra-saver nirra-holder nirra-ar nirra-reg pics.ar bg.ar music.ar; do
    [ -f "$root/lib/nirra-saver/$file" ] || e2e_fail "lib/nirra-saver/$file is missing"
done
for program in nirra-saver nirra-ar nirra-reg; do
    [ "$(readlink "$root/bin/$program")" = "../lib/nirra-saver/$program" ] ||
        e2e_fail "bin/$program is no relative link: '$(readlink "$root/bin/$program")'"
    [ -x "$root/lib/nirra-saver/$program" ] || e2e_fail "$program cannot be run"
    page="$root/share/man/man1/$program.1"
    [ -f "$page" ] || e2e_fail "no manual page for $program"
    warnings=$(groff -man -Tutf8 -ww -z "$page" 2>&1)
    [ -z "$warnings" ] || e2e_fail "the manual page of $program: $warnings"
done

entry="$root/share/applications/nirra-saver-settings.desktop"
[ -f "$entry" ] || e2e_fail "no desktop entry"
problems=$(desktop-file-validate "$entry" 2>&1) || e2e_fail "the desktop entry: $problems"
grep -qx 'Name=Nirra Screen Saver Settings' "$entry" || e2e_fail "the desktop entry's name"
grep -qx "Exec=\"$prefix/bin/nirra-saver\" /C" "$entry" ||
    e2e_fail "the desktop entry's command: $(grep Exec "$entry")"
grep -qx 'Icon=nirra-saver' "$entry" || e2e_fail "the desktop entry's icon: $(grep Icon "$entry")"
python3 -c 'import sys, xml.dom.minidom as m; m.parse(sys.argv[1])' \
    "$root/share/icons/hicolor/scalable/apps/nirra-saver.svg" 2>"$E2E_WORK/icon.err" ||
    e2e_fail "the icon: $(cat "$E2E_WORK/icon.err")"

# The saver's entry in MATE's and Xfce's lists, and its link where they run
# it from; the path with its space is quoted in Exec, plain in TryExec.
[ "$(readlink "$root/libexec/xscreensaver/nirra-saver")" = "../../lib/nirra-saver/nirra-saver" ] ||
    e2e_fail "libexec/xscreensaver/nirra-saver is no relative link: '$(readlink "$root/libexec/xscreensaver/nirra-saver")'"
hosted="$root/share/applications/screensavers/nirra-saver.desktop"
[ -f "$hosted" ] || e2e_fail "no screensavers entry"
# Its one hint, that Screensaver is no main category of a menu, is the
# point: the entry stays out of the menus.
problems=$(desktop-file-validate "$hosted" 2>&1) || e2e_fail "the screensavers entry: $problems"
problems=$(echo "$problems" | grep -v 'hint: value "Screensaver;" for key "Categories"' || true)
[ -z "$problems" ] || e2e_fail "the screensavers entry: $problems"
for line in 'Name=Nirra Screen Saver' "Exec=\"$prefix/libexec/xscreensaver/nirra-saver\" --root" \
    "TryExec=$prefix/libexec/xscreensaver/nirra-saver" 'Categories=Screensaver;' \
    'OnlyShowIn=MATE;XFCE;' 'Type=Application' 'Icon=nirra-saver'; do
    grep -qxF "$line" "$hosted" || e2e_fail "the screensavers entry lacks '$line': $(cat "$hosted")"
done

"$root/bin/nirra-ar" list "$root/lib/nirra-saver/pics.ar" | grep -q . ||
    e2e_fail "nirra-ar did not run through its link"
[ -x "$root/lib/nirra-saver/nirra-holder" ] || e2e_fail "nirra-holder cannot be run"
[ ! -e "$root/bin/nirra-holder" ] || e2e_fail "the lock holder has a link in bin/"

NIRRA="$root/bin/nirra-saver"
e2e_start /P
e2e_wait_exit "$APP_PID" 10
[ "$EXIT_CODE" = 0 ] || e2e_fail "/P through the link ended with '$EXIT_CODE': $(cat "$E2E_WORK/app.err")"

e2e_saver_shows_pictures installed 3
"$root/bin/nirra-reg" query 'HKCU\Software\Tavrin Software\Nirra Screen Saver' /v InstallDir |
    grep -qF "$root/lib/nirra-saver/" || e2e_fail "the install folder recorded is not the real one"

# With a password required (none stored: the empty text unlocks), the saver
# started through its link runs under the holder beside its real location.
"$root/bin/nirra-reg" add 'HKCU\Control Panel\Desktop' /v ScreenSaveUsePassword /t REG_DWORD /d 1 /f \
    >/dev/null
e2e_start /S
e2e_wait_window "Nirra Screen Saver" 15 >/dev/null ||
    e2e_fail "no saver window with a password: $(cat "$E2E_WORK/app.err")"
[ "$(readlink "/proc/$APP_PID/exe")" = "$root/lib/nirra-saver/nirra-holder" ] ||
    e2e_fail "/S with a password runs $(readlink "/proc/$APP_PID/exe")"
saver=$(e2e_saver_child "$APP_PID") || e2e_fail "no saver under the installed holder"
[ "$(readlink "/proc/$saver/exe")" = "$root/lib/nirra-saver/nirra-saver" ] ||
    e2e_fail "the holder runs $(readlink "/proc/$saver/exe")"
sleep 2.5
xdotool type x
e2e_wait_window "Password Entry" 5 >/dev/null || e2e_fail "no password window under the holder"
xdotool key Return
e2e_wait_exit "$APP_PID" 10
[ "$EXIT_CODE" = 0 ] || e2e_fail "the installed lock ended with '$EXIT_CODE': $(cat "$E2E_WORK/app.err")"

# The same through the link in libexec/xscreensaver/.
NIRRA="$root/libexec/xscreensaver/nirra-saver"
e2e_start /S
e2e_wait_window "Nirra Screen Saver" 15 >/dev/null ||
    e2e_fail "no saver window through libexec: $(cat "$E2E_WORK/app.err")"
[ "$(readlink "/proc/$APP_PID/exe")" = "$root/lib/nirra-saver/nirra-holder" ] ||
    e2e_fail "/S through libexec runs $(readlink "/proc/$APP_PID/exe")"
saver=$(e2e_saver_child "$APP_PID") || e2e_fail "no saver under the holder through libexec"
[ "$(readlink "/proc/$saver/exe")" = "$root/lib/nirra-saver/nirra-saver" ] ||
    e2e_fail "the holder through libexec runs $(readlink "/proc/$saver/exe")"
sleep 2.5
e2e_screenshot "$E2E_WORK/libexec.png"
variation=$(e2e_variation "$E2E_WORK/libexec.png")
awk "BEGIN { exit !($variation > 0.05) }" || e2e_fail "through libexec the screen is nearly blank ($variation)"
xdotool type x
e2e_wait_window "Password Entry" 5 >/dev/null || e2e_fail "no password window through libexec"
xdotool key Return
e2e_wait_exit "$APP_PID" 10
[ "$EXIT_CODE" = 0 ] || e2e_fail "the lock through libexec ended with '$EXIT_CODE': $(cat "$E2E_WORK/app.err")"
e2e_pass "installed in lib/nirra-saver with links in bin and libexec; the saver found its archives and its holder"
