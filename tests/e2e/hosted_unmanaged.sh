# A hosted run's window is its host's child and nothing more: under
# xsecurelock (its saver module, in its saver window) xsecurelock reports
# no message of ours to a window manager, and in the probe's window the
# run selects no input, so a pointer move over the pictures reaches the
# probe's own window.
# Usage: hosted_unmanaged.sh BUILD_DIR X11_PROBE
source "$(dirname "$0")/harness.sh"
e2e_init "$1"
PROBE=$2
command -v xsecurelock >/dev/null || e2e_fail "xsecurelock is not installed (scripts/setup.sh)"

# saver_window [PARENT]: the saver's window among the descendants of
# PARENT, or of the root window.
saver_window() {
    local where=(-root)
    [ -z "${1:-}" ] || where=(-id "$1")
    xwininfo -tree "${where[@]}" 2>/dev/null | awk '/"Nirra Screen Saver"/ { print $1; exit }'
}

# selects_no_input WINDOW WHERE: no client, the saver least of all, asks for
# the keyboard or the pointer on WINDOW.
selects_no_input() {
    local events
    events=$(xwininfo -events -id "$1" | sed -n '/Someone wants/,/Do not propagate/p')
    ! grep -Eq '^ *(Key|Button[1-5]?(Press|Release|Motion)|PointerMotion|Enter|Leave)' <<<"$events" ||
        e2e_fail "$2: the saver's window selects input: $events"
}

# Under xsecurelock: a wrapper runs the saver as xsecurelock's saver module,
# with its output and process id kept for the test.
cat >"$E2E_WORK/saver-module" <<EOF_MODULE
#!/bin/sh
echo \$\$ >"$E2E_WORK/module.pid"
exec "$NIRRA" "\$@" 2>"$E2E_WORK/module.err"
EOF_MODULE
chmod +x "$E2E_WORK/saver-module"
XSECURELOCK_NO_COMPOSITE=1 XSECURELOCK_SAVER="$E2E_WORK/saver-module" \
    xsecurelock >"$E2E_WORK/xsecurelock.out" 2>"$E2E_WORK/xsecurelock.err" &
LOCKER_PID=$!
E2E_PIDS+=("$LOCKER_PID")
for i in $(seq 100); do
    [ -s "$E2E_WORK/module.pid" ] && [ -n "$(saver_window)" ] && break
    sleep 0.1
done
[ -s "$E2E_WORK/module.pid" ] || e2e_fail "xsecurelock started no saver: $(cat "$E2E_WORK/xsecurelock.err")"
MODULE_PID=$(cat "$E2E_WORK/module.pid")
E2E_PIDS+=("$MODULE_PID")
window=$(saver_window)
[ -n "$window" ] || e2e_fail "no saver window under xsecurelock: $(cat "$E2E_WORK/module.err")"
sleep 3
e2e_alive "$MODULE_PID" || e2e_fail "the saver ended under xsecurelock: $(cat "$E2E_WORK/module.err")"
selects_no_input "$window" "under xsecurelock"
! grep -q "Received unexpected ClientMessage" "$E2E_WORK/xsecurelock.err" ||
    e2e_fail "xsecurelock heard the saver: $(grep "unexpected ClientMessage" "$E2E_WORK/xsecurelock.err")"
# xsecurelock's child, not the test's: its end is seen, not collected.
kill -TERM "$MODULE_PID"
for i in $(seq 50); do
    e2e_alive "$MODULE_PID" || break
    sleep 0.1
done
! e2e_alive "$MODULE_PID" || e2e_fail "the saver did not end on SIGTERM under xsecurelock"
kill -TERM "$LOCKER_PID"
e2e_wait_exit "$LOCKER_PID" 5
[ "$EXIT_CODE" != timeout ] || e2e_fail "xsecurelock did not end on SIGTERM"

# In the probe's window, which listens to the pointer: moves over the
# pictures are the probe's.
e2e_open_host "$PROBE" host-motion 40
"$NIRRA" --window-id "$HOST" >"$E2E_WORK/hosted.out" 2>"$E2E_WORK/hosted.err" &
HOSTED_PID=$!
E2E_PIDS+=("$HOSTED_PID")
sleep 3
window=$(saver_window "$HOST")
[ -n "$window" ] || e2e_fail "the run is not in the host window: $(cat "$E2E_WORK/hosted.err")"
selects_no_input "$window" "in the probe's window"
# Each move lands on the host at its own place (the window is at 100, 100).
for point in "150 150" "300 250" "200 300"; do
    xdotool mousemove $point
    sleep 0.1
done
sleep 0.3
for heard in "50 50" "200 150" "100 200"; do
    grep -q "^motion $heard\$" "$E2E_WORK/host.out" || e2e_fail "the host did not hear the pointer at" \
        "$heard over the run: $(grep '^motion' "$E2E_WORK/host.out" | tr '\n' ' ')"
done
kill -TERM "$HOSTED_PID"
e2e_wait_exit "$HOSTED_PID" 5
[ "$EXIT_CODE" = 0 ] || e2e_fail "the hosted run ended with '$EXIT_CODE': $(cat "$E2E_WORK/hosted.err")"
e2e_pass "xsecurelock heard no message of the saver; the pointer over a hosted run is the host's"
