# Returns flooded or held in the saver's password window never pile up
# checks of the password: each check runs off the GUI thread and one at a
# time, so the saver stays light, its frames run on, a termination signal
# ends it in order within half a second, and the right password still
# unlocks within a second. The password is stored as the product stores it,
# with 600000 iterations (about a tenth of a second of a core a check).
# Prints the figures it measured.
source "$(dirname "$0")/harness.sh"
e2e_init "$1"
e2e_password_flag 1
e2e_set_setting Music 0
e2e_store_password "Open Sesame" 600000

TICKS=$(getconf CLK_TCK)
now_ms() { echo $(($(date +%s%N) / 1000000)); }
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
returns() { printf 'Return %.0s' $(seq "$1"); }

# The saver under the lock holder (APP_PID), its password window shown.
open_prompt() {
    e2e_wait_window "Nirra Screen Saver" 15 >/dev/null || e2e_fail "no saver window"
    SAVER_PID=$(e2e_saver_process) || e2e_fail "no saver under the holder"
    sleep 2.5
    xdotool type z
    e2e_wait_window "Password Entry" 5 >/dev/null || e2e_fail "no password window after activity"
    sleep 0.3
}

# Runs a command while measuring the saver's processor time, half a second
# after it included for the work it may leave behind; sets LOAD in cores.
measure_load() {
    local ticks=$(cpu_ticks "$SAVER_PID") started=$(now_ms)
    "$@"
    sleep 0.5
    local spent=$(($(cpu_ticks "$SAVER_PID") - ticks)) wall=$(($(now_ms) - started))
    LOAD=$(awk "BEGIN { printf \"%.3f\", $spent / $TICKS / ($wall / 1000) }")
}

flood() { xdotool key --delay 5 $(returns 300); }
hold() { xdotool keydown Return; sleep 5; xdotool keyup Return; }

# Two screenshots half a second apart during a flood: the frames run on.
frames_during_flood() {
    flood &
    local flooding=$!
    sleep 0.4
    e2e_screenshot "$E2E_WORK/a.png"
    sleep 0.5
    e2e_screenshot "$E2E_WORK/b.png"
    wait "$flooding"
}

e2e_start /S
open_prompt
measure_load sleep 2
idle=$LOAD
xdotool type "open sesame"
measure_load frames_during_flood
flooded=$LOAD
changed=$(e2e_changed_pixels "$E2E_WORK/a.png" "$E2E_WORK/b.png")
[ "$changed" -gt 1000 ] || e2e_fail "the frames stood still during the flood ($changed pixels changed)"
measure_load hold
held=$LOAD
for load in "$flooded" "$held"; do
    awk "BEGIN { exit !($load < 0.3) }" ||
        e2e_fail "the saver used $load of a core (flood $flooded, held $held, idle $idle)"
done
e2e_alive "$SAVER_PID" || e2e_fail "the flood ended the saver"

latencies=""
# A termination signal in the middle of a flood: the saver ends in order,
# and the holder, which heard its exit code, starts it again.
for signal in TERM INT HUP; do
    e2e_wait_window "Password Entry" 1 >/dev/null || open_prompt
    flood &
    flooding=$!
    sleep 0.5
    ls -d "$XDG_RUNTIME_DIR"/nirra-saver-* >/dev/null 2>&1 || e2e_fail "no working folder to look at"
    folder=$(ls -d "$XDG_RUNTIME_DIR"/nirra-saver-*)
    ends=$(grep -c "the saver ended (exit code 0)" "$E2E_WORK/app.err" || true)
    started=$(now_ms)
    kill -"$signal" "$SAVER_PID"
    while e2e_alive "$SAVER_PID" && [ $(($(now_ms) - started)) -lt 3000 ]; do sleep 0.01; done
    latency=$(($(now_ms) - started))
    kill "$flooding" 2>/dev/null || true
    wait "$flooding" 2>/dev/null || true
    [ "$latency" -le 500 ] || e2e_fail "SIG$signal during a flood ended the saver after $latency ms"
    for i in $(seq 40); do
        [ "$(grep -c "the saver ended (exit code 0)" "$E2E_WORK/app.err")" -gt "$ends" ] && break
        sleep 0.05
    done
    [ "$(grep -c "the saver ended (exit code 0)" "$E2E_WORK/app.err")" -gt "$ends" ] ||
        e2e_fail "SIG$signal: the saver did not end with 0: $(cat "$E2E_WORK/app.err")"
    [ ! -e "$folder" ] || e2e_fail "SIG$signal left the working folder $folder"
    latencies="$latencies SIG$signal ${latency} ms"
    open_prompt
done

# The right password, typed after all this, unlocks at once.
xdotool type "Open Sesame"
started=$(now_ms)
xdotool key Return
while e2e_alive "$SAVER_PID" && [ $(($(now_ms) - started)) -lt 3000 ]; do sleep 0.01; done
unlocked=$(($(now_ms) - started))
e2e_wait_exit "$APP_PID" 5
[ "$EXIT_CODE" = 0 ] || e2e_fail "the right password gave '$EXIT_CODE': $(cat "$E2E_WORK/app.err")"
[ "$unlocked" -le 1000 ] || e2e_fail "the right password took $unlocked ms"
# SIGTERM to the lock itself (the holder, as an idle watcher or a logout
# sends it) in the middle of a flood: the lock ends within half a second,
# with 0, and leaves no working folder.
e2e_start /S
open_prompt
flood &
flooding=$!
sleep 0.5
started=$(now_ms)
kill -TERM "$APP_PID"
e2e_wait_exit "$APP_PID" 5
lock_latency=$(($(now_ms) - started))
kill "$flooding" 2>/dev/null || true
wait "$flooding" 2>/dev/null || true
[ "$EXIT_CODE" = 0 ] || e2e_fail "SIGTERM to the lock during a flood gave '$EXIT_CODE': $(cat "$E2E_WORK/app.err")"
[ "$lock_latency" -le 500 ] || e2e_fail "SIGTERM to the lock during a flood took $lock_latency ms"
! ls -d "$XDG_RUNTIME_DIR"/nirra-saver-* 2>/dev/null || e2e_fail "the lock's end left a working folder"
e2e_pass "saver load idle $idle, 300 Returns $flooded, Return held 5 s $held core;" \
    "ended during a flood:$latencies; unlocked $unlocked ms after the right password;" \
    "the lock ended $lock_latency ms after its SIGTERM"
