# The saver as one of xscreensaver's display modes: installed, its line
# taken from the installed settings file into the programs list of
# ~/.xscreensaver, with its label in quotes before the command as the
# README writes it, xscreensaver 6 itself blanks the screen on
# `xscreensaver-command -activate` and runs the saver in its window. The
# saver fills the screen and ends on `-deactivate`, leaving nothing behind.
# xscreensaver runs display modes only for an unprivileged user: run as
# root (as in CI), the test makes one, runs xscreensaver as it and removes
# it at its end, however the test ends.
# Usage: xscreensaver_mode.sh BUILD_DIR CMAKE
source "$(dirname "$0")/harness.sh"
e2e_init "$1"
CMAKE=$2
command -v xscreensaver >/dev/null || e2e_fail "xscreensaver is not installed (scripts/setup.sh)"

# The user's world, reachable by that user: the installed program, a home
# with the settings and the runtime folder.
chmod 711 "$E2E_WORK"
prefix="$E2E_WORK/stage/usr"
"$CMAKE" --install "$BIN_DIR" --prefix "$prefix" >"$E2E_WORK/install.log" ||
    e2e_fail "the install failed: $(cat "$E2E_WORK/install.log")"
config="$prefix/share/xscreensaver/config/nirra-saver.xml"
[ -f "$config" ] || e2e_fail "no xscreensaver settings file installed"
line=$(python3 - "$config" <<'PY'
import sys, xml.etree.ElementTree as tree
saver = tree.parse(sys.argv[1]).getroot()
assert saver.tag == "screensaver" and saver.get("_label"), "no screensaver with a label"
assert (saver.findtext("_description") or "").strip(), "no description"
print(saver.get("_label"))
print(" ".join([saver.get("name")] + [c.get("arg") for c in saver.findall("command")]))
PY
) || e2e_fail "the settings file is not xscreensaver's: $line"
label=${line%%$'\n'*}
line=${line#*$'\n'}
[ "$label" = "Nirra Screen Saver" ] || e2e_fail "the settings file's label: '$label'"
[ "$line" = "nirra-saver --root" ] || e2e_fail "the settings file's command: '$line'"

home="$E2E_WORK/home"
mkdir -p "$home/runtime" "$home/config"
chmod 700 "$home/runtime"
cat >"$home/.xscreensaver" <<EOF_SETTINGS
timeout:	0:30:00
lock:		False
fade:		False
unfade:		False
dpmsEnabled:	False
splash:		False
mode:		one
selected:	0
programs:	"$label"  $line \n
EOF_SETTINGS

# remove_test_user: ends the processes of the test's user by their ids (a
# killed runuser leaves its child running) and removes the user and its
# group, so that no run leaves them on the machine.
remove_test_user() {
    local pid pids i
    id nirra-e2e >/dev/null 2>&1 || return 0
    for i in $(seq 20); do
        pids=$(pgrep -u nirra-e2e || true)
        [ -n "$pids" ] || break
        for pid in $pids; do kill -9 "$pid" 2>/dev/null || true; done
        sleep 0.1
    done
    userdel nirra-e2e 2>/dev/null || userdel --force nirra-e2e
}

as_user=()
if [ "$(id -u)" = 0 ]; then
    # A user left by an earlier run that was killed before its traps ran is
    # removed first: the run starts from a user of its own making.
    remove_test_user || e2e_fail "cannot remove the user nirra-e2e left by an earlier run"
    e2e_at_exit remove_test_user
    useradd --system --no-create-home --shell /usr/sbin/nologin nirra-e2e ||
        e2e_fail "cannot make the user nirra-e2e"
    chown -R nirra-e2e: "$home"
    as_user=(runuser -u nirra-e2e --)
fi
as_user+=(env HOME="$home" DISPLAY="$DISPLAY" PATH="$prefix/bin:$PATH"
          XDG_RUNTIME_DIR="$home/runtime" XDG_CONFIG_HOME="$home/config"
          DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS"
          SDL_AUDIODRIVER="$SDL_AUDIODRIVER")
user=$(stat -c %U "$home")

xsetroot -solid grey50
"${as_user[@]}" xscreensaver --no-splash --verbose >"$E2E_WORK/xscreensaver.log" 2>&1 &
E2E_PIDS+=($!)
for i in $(seq 50); do
    "${as_user[@]}" xscreensaver-command -version >/dev/null 2>&1 && break
    sleep 0.2
done
"${as_user[@]}" xscreensaver-command -activate >/dev/null ||
    e2e_fail "xscreensaver did not take -activate: $(cat "$E2E_WORK/xscreensaver.log")"

# our_saver: the saver xscreensaver started on this test's display.
our_saver() {
    local pid
    for pid in $(pgrep -u "$user" -x nirra-saver || true); do
        if tr '\000' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qE "^DISPLAY=$DISPLAY(\.0)?$"; then
            echo "$pid"
            return
        fi
    done
}
saver=""
for i in $(seq 100); do
    saver=$(our_saver)
    [ -n "$saver" ] && break
    sleep 0.1
done
[ -n "$saver" ] || e2e_fail "xscreensaver started no saver: $(tail -n 20 "$E2E_WORK/xscreensaver.log")"
[ "$(readlink "/proc/$saver/exe")" = "$prefix/lib/nirra-saver/nirra-saver" ] ||
    e2e_fail "xscreensaver ran $(readlink "/proc/$saver/exe"), not the installed mode"
sleep 3
e2e_screenshot "$E2E_WORK/active.png"
e2e_alive "$saver" || e2e_fail "the saver ended: $(tail -n 20 "$E2E_WORK/xscreensaver.log")"

# Filled: the pictures vary, and each edge of the screen is drawn on, not
# left black (xscreensaver's blank, or bars of a wrong size).
variation=$(e2e_variation "$E2E_WORK/active.png")
awk "BEGIN { exit !($variation > 0.05) }" || e2e_fail "the screen shows no pictures ($variation)"
for edge in 1024x8+0+0 1024x8+0+760 8x768+0+0 8x768+1016+0; do
    black=$(convert "$E2E_WORK/active.png" -crop "$edge" +repage -fill white +opaque black \
        -format '%[fx:1-mean]' info:)
    awk "BEGIN { exit !($black < 0.5) }" || e2e_fail "the edge $edge is black ($black)"
done

"${as_user[@]}" xscreensaver-command -deactivate >/dev/null
for i in $(seq 100); do
    e2e_alive "$saver" || break
    sleep 0.05
done
e2e_alive "$saver" && e2e_fail "the saver runs on after -deactivate"
# Only an orderly end removes the run's private working folder.
leftover=$(e2e_working_folders "$home/runtime")
[ -z "$leftover" ] || e2e_fail "the private working folder is left: $leftover"
"${as_user[@]}" xscreensaver-command -exit >/dev/null 2>&1 || true
e2e_pass "xscreensaver ran the installed mode over the whole screen and ended it on -deactivate"
