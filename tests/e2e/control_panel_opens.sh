# Without an argument the Control Panel opens; a second start while it is
# open ends at once with exit code 0.
source "$(dirname "$0")/harness.sh"
e2e_init "$1"

e2e_start
e2e_wait_window "Control Panel" 15 >/dev/null || e2e_fail "no window titled Control Panel"
first=$APP_PID

e2e_start /S
e2e_wait_exit "$APP_PID" 10
code=$EXIT_CODE
[ "$code" = 0 ] || e2e_fail "second instance ended with '$code', expected 0"
kill -0 "$first" || e2e_fail "the first instance died"
[ "$(xdotool search --onlyvisible --name 'Control Panel' | wc -l)" = 1 ] ||
    e2e_fail "the second instance opened a window"
e2e_pass "Control Panel shown, second instance ended with 0"
