# Without a session bus named (a window manager started by startx, an idle
# watcher started from .xinitrc), no run of the program starts one: libdbus
# would launch a dbus-daemon on the display through dbus-launch when Qt
# first asks for the bus, and that daemon, with what it activates, stays
# after the run and writes into the runtime folder and the home. Each run
# below goes without DBUS_SESSION_BUS_ADDRESS (the harness's seal lifted)
# and must leave no new dbus-daemon or dbus-launch of this display, nothing
# new in the runtime folder and nothing in the home.
source "$(dirname "$0")/harness.sh"
e2e_init "$1"
command -v dbus-launch >/dev/null || e2e_fail "dbus-launch is not installed (dbus-x11, scripts/setup.sh)"

# A home of the test's own: dbus-launch keeps the address of a bus it
# launched in ~/.dbus/session-bus.
export HOME="$E2E_WORK/home"
mkdir -p "$HOME"

# buses_of_this_display: the pids of the D-Bus daemons and launchers that
# run for this test's display; a test beside this one may have its own.
buses_of_this_display() {
    local pid
    for pid in $(pgrep -x 'dbus-daemon|dbus-launch' || true); do
        tr '\000' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxE "DISPLAY=$DISPLAY(\.0)?" &&
            echo "$pid"
    done
    return 0
}
# Whatever of them the runs caused ends with the test: the daemon first, so
# that the services it activated lose their bus and end with it.
end_buses() {
    local pid
    for pid in $(buses_of_this_display); do kill -TERM "$pid" 2>/dev/null || true; done
    sleep 0.3
    for pid in $(buses_of_this_display); do kill -9 "$pid" 2>/dev/null || true; done
    if mountpoint -q "$XDG_RUNTIME_DIR/doc" 2>/dev/null; then
        fusermount3 -u "$XDG_RUNTIME_DIR/doc" 2>/dev/null || umount -l "$XDG_RUNTIME_DIR/doc" || true
    fi
}
e2e_at_exit end_buses
before=$(buses_of_this_display)
[ -z "$before" ] || e2e_fail "a bus runs for the test's new display already: $before"

# Each case: its name, the desktop's password flag (on, the saver runs
# under the lock holder), the arguments and the window that shows once it
# runs (a run in the root window shows none of its own).
cases=(
    "saver|off|/S|Nirra Screen Saver"
    "saver under the lock holder|on|/S|Nirra Screen Saver"
    "hosted run|off|--root|"
    "Control Panel|off||Control Panel"
    "new password|off|/A|Password Entry"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r name flag args window <<<"$entry"
    e2e_password_flag "$([ "$flag" = on ] && echo 1 || echo 0)"
    [ "$flag" = on ] && e2e_store_password "seal" || e2e_store_password ""
    runtime_before=$(ls -A "$XDG_RUNTIME_DIR" | grep -v '^TavrinsNirraScreenSaver.*\.lock$' || true)

    # shellcheck disable=SC2086 # the arguments split on purpose
    ( unset DBUS_SESSION_BUS_ADDRESS; exec "$NIRRA" $args ) >"$E2E_WORK/app.out" 2>"$E2E_WORK/app.err" &
    APP_PID=$!
    E2E_PIDS+=("$APP_PID")
    if [ -n "$window" ]; then
        e2e_wait_window "$window" 15 >/dev/null || e2e_fail "no window of the $name: $(cat "$E2E_WORK/app.err")"
    fi
    # Long enough for the start-up to end: the saver's first frame and what
    # follows it (the song, the password window) and the Control Panel's
    # first activation.
    sleep 2.5
    e2e_alive "$APP_PID" || e2e_fail "the $name ended by itself: $(cat "$E2E_WORK/app.err")"
    kill -TERM "$APP_PID"
    e2e_wait_exit "$APP_PID" 5
    [ "$EXIT_CODE" != timeout ] || e2e_fail "the $name runs on after SIGTERM"

    left=$(buses_of_this_display)
    [ -z "$left" ] || e2e_fail "the $name left a session bus: $(ps -o pid=,args= -p "${left//$'\n'/,}")"
    runtime_after=$(ls -A "$XDG_RUNTIME_DIR" | grep -v '^TavrinsNirraScreenSaver.*\.lock$' || true)
    [ "$runtime_after" = "$runtime_before" ] ||
        e2e_fail "the $name left in the runtime folder: $(comm -13 <(echo "$runtime_before") <(echo "$runtime_after"))"
    [ -z "$(ls -A "$HOME")" ] || e2e_fail "the $name left in the home: $(find "$HOME" -mindepth 1)"
    ! grep -qi 'dbus' "$E2E_WORK/app.err" || e2e_fail "the $name spoke of D-Bus: $(cat "$E2E_WORK/app.err")"
done
e2e_pass "no run without a session bus named started one or left anything of one"
