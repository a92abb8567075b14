# User activity: nothing ends the saver in the grace period; then five mouse
# moves, a click and Shift do nothing, and the sixth move ends it with 0.
source "$(dirname "$0")/harness.sh"
e2e_init "$1"

e2e_start /S
e2e_wait_window "Nirra Screen Saver" 15 >/dev/null || e2e_fail "no saver window"
xdotool type q
sleep 1
e2e_alive "$APP_PID" || e2e_fail "a character typed in the grace period ended the saver"
sleep 1.5

for x in 100 200 300 400 500; do
    xdotool mousemove "$x" 300
    sleep 0.1
done
xdotool click 1
xdotool key shift
sleep 0.5
e2e_alive "$APP_PID" || e2e_fail "five moves, a click or Shift ended the saver"

xdotool mousemove 600 300
e2e_wait_exit "$APP_PID" 2
[ "$EXIT_CODE" = 0 ] || e2e_fail "the sixth move gave '$EXIT_CODE'"
e2e_pass "grace period, move filter, click and Shift as expected"
