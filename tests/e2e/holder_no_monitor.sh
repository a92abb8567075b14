# A lock that starts while the X server lists no monitor (a laptop's lid
# shut with the other screen unplugged) still asks for the password: the
# saver cannot start there and says so, the holder keeps the screen and
# shows its own prompt within five seconds, that prompt covers the monitor
# that comes back, and the password ends the lock with 0.
source "$(dirname "$0")/harness.sh"
e2e_init "$1"
PROBE=$2
DESKTOP='#ff00ff'
e2e_set_setting Music 0
e2e_password_flag 1
e2e_store_password "Open Sesame"

"$PROBE" paint "$DESKTOP" 600 >"$E2E_WORK/desktop.out" &
E2E_PIDS+=("$!")
for _ in $(seq 50); do [ -s "$E2E_WORK/desktop.out" ] && break; sleep 0.1; done

e2e_remove_monitors

started=$(date +%s%N)
e2e_start /S
until grep -qs "the lock asks for the password itself" "$E2E_WORK/app.err"; do
    e2e_alive "$APP_PID" || e2e_fail "the lock ended: $(cat "$E2E_WORK/app.err")"
    [ $((($(date +%s%N) - started) / 1000000)) -lt 5000 ] ||
        e2e_fail "no prompt of the holder within 5 s: $(cat "$E2E_WORK/app.err")"
    sleep 0.05
done
elapsed=$((($(date +%s%N) - started) / 1000000))
grep -q "it cannot start" "$E2E_WORK/app.err" || e2e_fail "the saver was not met as one that cannot start: $(cat "$E2E_WORK/app.err")"
sleep 0.3
! "$PROBE" grab-keyboard >/dev/null || e2e_fail "another client grabbed the keyboard at the prompt"

# The monitor comes back: the cover and the prompt are on it.
xrandr --output "$OUTPUT" --mode "$MODE" 2>/dev/null || xrandr --output "$OUTPUT" --auto
sleep 0.5
e2e_screenshot "$E2E_WORK/back.png"
[ "$(e2e_colour_pixels "$E2E_WORK/back.png" "$DESKTOP")" = 0 ] || e2e_fail "the desktop shows on the monitor that came back"
[ "$(convert "$E2E_WORK/back.png" -format '%[fx:maxima]' info:)" != 0 ] || e2e_fail "no prompt on the monitor that came back"
! "$PROBE" grab-keyboard >/dev/null || e2e_fail "another client grabbed the keyboard with the monitor back"

xdotool type "Open Sesame"
xdotool key Return
e2e_wait_exit "$APP_PID" 10
[ "$EXIT_CODE" = 0 ] || e2e_fail "the right password gave '$EXIT_CODE': $(cat "$E2E_WORK/app.err")"
! ls -d "$XDG_RUNTIME_DIR"/nirra-saver-* 2>/dev/null || e2e_fail "a working folder was left behind"
e2e_pass "no monitor: the holder asked for the password ${elapsed} ms after the start"
