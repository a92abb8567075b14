# Keys never jam the holder's own prompt. With the real cost of a check
# (600000 rounds), 300 Returns flooded and Return held for five seconds
# start at most a check or two: the holder's processor load stays low; a
# SIGTERM during a flood ends the lock within half a second, with 0; and
# afterwards the right password still unlocks within a second.
source "$(dirname "$0")/harness.sh"
e2e_init "$1"
ulimit -c 0
e2e_password_flag 1
e2e_store_password "Open Sesame" 600000

# No saver beside the holder, so it asks for the password itself.
e2e_holder_alone
NIRRA=$HOLDER_ALONE

start_prompt() {
    e2e_start
    e2e_wait_holder_prompt "$1"
}

# The processor time of PID so far, in clock ticks.
ticks() {
    awk '{ print $14 + $15 }' "/proc/$1/stat"
}
now() {
    date +%s.%N
}
# load TICKS0 TICKS1 T0 T1: cores used on average between the two looks.
load() {
    python3 -c 'import os, sys; t0, t1, w0, w1 = map(float, sys.argv[1:]); print("%.3f" % ((t1 - t0) / os.sysconf("SC_CLK_TCK") / (w1 - w0)))' "$@"
}
returns() {
    printf 'Return %.0s' $(seq "$1")
}

start_prompt "floods"
for flood in "300 Returns" "Return held 5 s"; do
    t0=$(ticks "$APP_PID") w0=$(now)
    if [ "$flood" = "300 Returns" ]; then
        xdotool key --delay 5 $(returns 300)
    else
        xdotool keydown Return; sleep 5; xdotool keyup Return
    fi
    sleep 0.5  # what the flood left to do
    cores=$(load "$t0" "$(ticks "$APP_PID")" "$w0" "$(now)")
    echo "$flood: the holder used $cores of a core"
    python3 -c "import sys; sys.exit(0 if $cores < 0.3 else 1)" ||
        e2e_fail "$flood: the holder used $cores of a core"
    e2e_alive "$APP_PID" || e2e_fail "$flood ended the lock"
done

# SIGTERM in the middle of a flood.
xdotool key --delay 5 $(returns 300) &
flood=$!
sleep 0.7
t0=$(now)
kill -TERM "$APP_PID"
e2e_wait_exit "$APP_PID" 5
took=$(python3 -c "import sys; print('%.3f' % ($(now) - $t0))")
kill "$flood" 2>/dev/null || true
wait "$flood" 2>/dev/null || true
echo "SIGTERM during a flood: the lock ended in $took s with $EXIT_CODE"
[ "$EXIT_CODE" = 0 ] || e2e_fail "SIGTERM during a flood gave '$EXIT_CODE'"
python3 -c "import sys; sys.exit(0 if $took < 0.5 else 1)" || e2e_fail "SIGTERM took $took s"

# And after a flood, the right password at once.
start_prompt "after the floods"
xdotool key --delay 5 $(returns 100)
sleep 0.3
xdotool type "Open Sesame"
t0=$(now)
xdotool key Return
e2e_wait_exit "$APP_PID" 5
took=$(python3 -c "import sys; print('%.3f' % ($(now) - $t0))")
echo "the right password after a flood: the lock ended in $took s"
[ "$EXIT_CODE" = 0 ] || e2e_fail "the right password gave '$EXIT_CODE'"
python3 -c "import sys; sys.exit(0 if $took < 1 else 1)" || e2e_fail "the right password took $took s"
e2e_pass "a flooded or held Return never jams the holder's prompt"
