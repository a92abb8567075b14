# An idle watcher's sleep lock (xss-lock's -l hands it in XSS_SLEEP_LOCK_FD):
# the lock holder closes that descriptor once the screen is covered and the
# grabs are held, and not before: while another program holds the keyboard
# it stays open, and once that program lets go the lock holds and the
# descriptor closes. The saver itself never gets it.
source "$(dirname "$0")/harness.sh"
e2e_init "$1"
PROBE=$2
DESKTOP='#ff00ff'
e2e_set_setting Music 0
e2e_password_flag 1
"$PROBE" paint "$DESKTOP" 600 >"$E2E_WORK/desktop.out" &
E2E_PIDS+=("$!")
for _ in $(seq 50); do [ -s "$E2E_WORK/desktop.out" ] && break; sleep 0.1; done

# Another program holds the keyboard for three seconds.
"$PROBE" hold-keyboard 3 >"$E2E_WORK/other.out" &
other=$!
E2E_PIDS+=("$other")
for _ in $(seq 50); do [ -s "$E2E_WORK/other.out" ] && break; sleep 0.1; done
grep -qx GrabSuccess "$E2E_WORK/other.out" || e2e_fail "the other program got no grab"

# The watcher's end of the sleep lock: it sees the end of the pipe once
# every copy of the other end is closed, and looks at the screen then.
mkfifo "$E2E_WORK/sleep"
(
    cat "$E2E_WORK/sleep" >/dev/null
    "$PROBE" grab-keyboard >"$E2E_WORK/grab.out" || true
    import -window root "$E2E_WORK/closed.png"
    touch "$E2E_WORK/closed"
) &
E2E_PIDS+=("$!")
XSS_SLEEP_LOCK_FD=9 e2e_start /S 9>"$E2E_WORK/sleep"

sleep 1.5
e2e_alive "$other" || e2e_fail "the other program's grab ended early"
[ ! -e "$E2E_WORK/closed" ] || e2e_fail "the sleep lock closed while another program held the keyboard"
wait "$other" || true
deadline=$((SECONDS + 5))
until [ -e "$E2E_WORK/closed" ]; do
    [ $SECONDS -lt $deadline ] || e2e_fail "the sleep lock stayed open: $(cat "$E2E_WORK/app.err")"
    sleep 0.1
done
grep -qx AlreadyGrabbed "$E2E_WORK/grab.out" || e2e_fail "the keyboard was free when the sleep lock closed"
[ "$(e2e_colour_pixels "$E2E_WORK/closed.png" "$DESKTOP")" = 0 ] ||
    e2e_fail "the desktop showed when the sleep lock closed"

saver=$(e2e_saver_child "$APP_PID" 15) || e2e_fail "no saver after the sleep lock closed"
! tr '\0' '\n' <"/proc/$saver/environ" | grep -q '^XSS_SLEEP_LOCK_FD=' ||
    e2e_fail "the saver was told of the sleep lock"
e2e_wait_window "Nirra Screen Saver" 15 >/dev/null || e2e_fail "no saver window"
sleep 2.5
xdotool type z
e2e_wait_window "Password Entry" 5 >/dev/null || e2e_fail "no password window"
xdotool key Return
e2e_wait_exit "$APP_PID" 10
[ "$EXIT_CODE" = 0 ] || e2e_fail "the empty password gave '$EXIT_CODE'"
e2e_pass "the sleep lock closed once the screen was covered and held, not before"
