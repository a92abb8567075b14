# With a password required, "/S" runs as the lock holder and the saver it
# starts. A saver that crashes, aborts or is killed never shows the desktop
# (a window of a known colour under everything) nor lets another client
# grab the keyboard, not for a moment: the holder takes the grabs over, the
# saver comes back and takes them from the holder, and its
# right password ends both with 0. A window that maps itself above the lock
# is covered again within a second, a second "/S" ends at once, SIGTERM,
# SIGINT and SIGHUP to the holder end both in order, and a saver whose
# holder was killed goes on holding the screen until its password.
source "$(dirname "$0")/harness.sh"
e2e_init "$1"
PROBE=$2
DESKTOP='#ff00ff'
ulimit -c 0  # a crash writes no core file, as on most desktops
e2e_set_setting Music 0
e2e_password_flag 1
e2e_store_password "Open Sesame"

# probe_window OUTPUT ARGS...: runs the probe's window command in the
# background and waits until its window is on the screen.
probe_window() {
    local out=$1 i
    shift
    "$PROBE" "$@" >"$out" &
    E2E_PIDS+=("$!")
    for i in $(seq 50); do
        [ -s "$out" ] && return 0
        sleep 0.1
    done
    e2e_fail "the probe's window did not show ($*)"
}
probe_window "$E2E_WORK/desktop.out" paint "$DESKTOP" 600

# saver_window PID: waits for the saver window of process PID.
saver_window() {
    local deadline=$((SECONDS + 15)) id
    while [ $SECONDS -lt $deadline ]; do
        for id in $(xdotool search --onlyvisible --name '^Nirra Screen Saver$' 2>/dev/null); do
            [ "$(xdotool getwindowpid "$id" 2>/dev/null)" = "$1" ] && return 0
        done
        sleep 0.1
    done
    return 1
}

start_lock() {
    e2e_start /S
    [ "$(e2e_saver_child "$APP_PID" 15)" ] || e2e_fail "no saver under the holder ($1)"
    SAVER_PID=$(e2e_saver_child "$APP_PID")
    [ "$(ps -o comm= -p "$APP_PID")" = nirra-holder ] || e2e_fail "/S is no lock holder ($1)"
    saver_window "$SAVER_PID" || e2e_fail "no saver window ($1)"
}

# covered WHEN FILE: a screenshot in FILE shows no desktop pixel.
covered() {
    [ "$(e2e_colour_pixels "$2" "$DESKTOP")" = 0 ] || e2e_fail "the desktop shows ($1)"
}

# keyboard_held WHEN: another client's keyboard grab fails.
keyboard_held() {
    ! "$PROBE" grab-keyboard >/dev/null || e2e_fail "another client grabbed the keyboard ($1)"
}

unlock_with_password() {
    sleep 2.5  # the grace period
    xdotool type z
    e2e_wait_window "Password Entry" 5 >/dev/null || e2e_fail "no password window ($1)"
    xdotool type "Open Sesame"
    xdotool key Return
}

# A crash, an abort and a kill of the saver: three restarts, as many as a
# minute allows. Another client tries to grab the keyboard once a
# millisecond all the while: the grabs pass from the dead saver to the
# holder and from the holder to the new saver without a moment between.
start_lock "crashes"
"$PROBE" contend 60 >"$E2E_WORK/contend.out" &
contender=$!
E2E_PIDS+=("$contender")
for _ in $(seq 50); do [ -s "$E2E_WORK/contend.out" ] && break; sleep 0.1; done
for signal in SEGV ABRT KILL; do
    dead=$SAVER_PID
    kill -"$signal" "$dead"
    e2e_screenshot "$E2E_WORK/at-once.png" &
    shot=$!
    # The grabs are the holder's again as soon as the saver has ended (the
    # server lets the dead saver's grabs go only then).
    for _ in $(seq 200); do e2e_alive "$dead" || break; sleep 0.01; done
    keyboard_held "SIG$signal, at its end"
    wait "$shot" || e2e_fail "no screenshot at the end of the saver (SIG$signal)"
    covered "SIG$signal, at once" "$E2E_WORK/at-once.png"
    for i in 1 2 3 4; do
        sleep 0.2
        e2e_screenshot "$E2E_WORK/after.png"
        covered "SIG$signal, screenshot $i" "$E2E_WORK/after.png"
        keyboard_held "SIG$signal, try $i"
    done
    e2e_alive "$APP_PID" || e2e_fail "the holder ended with the saver's SIG$signal"
    deadline=$((SECONDS + 15))
    while SAVER_PID=$(e2e_saver_child "$APP_PID" 15) && [ "$SAVER_PID" = "$dead" ]; do
        [ $SECONDS -lt $deadline ] || e2e_fail "the saver did not come back after SIG$signal"
        sleep 0.1
    done
    saver_window "$SAVER_PID" || e2e_fail "no saver window after SIG$signal"
done
sleep 1  # the last hand-over
kill -TERM "$contender"
wait "$contender" || true
[ "$(tail -n1 "$E2E_WORK/contend.out")" = 0 ] ||
    e2e_fail "another client got the keyboard $(tail -n1 "$E2E_WORK/contend.out") times"
grep -q "the saver ended (killed by signal 11" "$E2E_WORK/app.err" ||
    e2e_fail "the holder did not tell of the crash: $(cat "$E2E_WORK/app.err")"
unlock_with_password "after the crashes"
e2e_wait_exit "$APP_PID" 20
[ "$EXIT_CODE" = 0 ] || e2e_fail "the right password gave '$EXIT_CODE': $(cat "$E2E_WORK/app.err")"
e2e_screenshot "$E2E_WORK/unlocked.png"
[ "$(e2e_colour_pixels "$E2E_WORK/unlocked.png" "$DESKTOP")" != 0 ] || e2e_fail "no desktop after the unlock"

# Windows that map above the lock, an override-redirect pop-up and a plain
# window raised by its program, are covered within a second; a second "/S"
# ends at once and leaves the lock alone.
start_lock "windows above"
for kind in popup plain; do
    colour='#00ff00'
    [ "$kind" = plain ] && colour='#0000ff'
    probe_window "$E2E_WORK/$kind.out" paint "$colour" 30 $([ "$kind" = popup ] && echo popup)
    sleep 1
    e2e_screenshot "$E2E_WORK/above.png"
    [ "$(e2e_colour_pixels "$E2E_WORK/above.png" "$colour")" = 0 ] ||
        e2e_fail "the $kind window stayed above the lock"
    covered "with a $kind window" "$E2E_WORK/above.png"
    saver_window "$SAVER_PID" || e2e_fail "the saver window went under the cover ($kind)"
done
start=$SECONDS
code=0
timeout 10 "$NIRRA" /S || code=$?
[ "$code" = 0 ] && [ $((SECONDS - start)) -le 2 ] || e2e_fail "a second /S gave '$code'"
e2e_alive "$SAVER_PID" || e2e_fail "a second /S ended the saver"

# The signals an idle watcher or a logout sends end both in order.
for signal in TERM INT HUP; do
    [ "$signal" = TERM ] || start_lock "SIG$signal"
    kill -"$signal" "$APP_PID"
    e2e_wait_exit "$APP_PID" 5
    [ "$EXIT_CODE" = 0 ] || e2e_fail "SIG$signal to the holder gave '$EXIT_CODE'"
    ! e2e_alive "$SAVER_PID" || e2e_fail "SIG$signal to the holder left the saver running"
    ! ls -d "$XDG_RUNTIME_DIR"/nirra-saver-* 2>/dev/null || e2e_fail "SIG$signal left the working folder"
done

# The holder killed: the saver holds the screen alone until its password.
start_lock "holder killed"
kill -KILL "$APP_PID"
e2e_wait_exit "$APP_PID" 5
sleep 0.5
e2e_alive "$SAVER_PID" || e2e_fail "the saver ended with its holder"
keyboard_held "without the holder"
grep -q "the lock holder has ended" "$E2E_WORK/app.err" || e2e_fail "the saver did not notice"
unlock_with_password "without the holder"
deadline=$((SECONDS + 20))
while e2e_alive "$SAVER_PID"; do
    [ $SECONDS -lt $deadline ] || e2e_fail "the right password did not end the saver alone"
    sleep 0.1
done
e2e_pass "crashes never unlock; windows above are covered; signals end both; the saver outlives its holder"
