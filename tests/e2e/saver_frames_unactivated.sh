# Under a window manager that never grants activation, the saver window
# still becomes the active one and its frames run: the pictures move.
source "$(dirname "$0")/harness.sh"
e2e_init "$1"
wm="$2"
e2e_set_setting Music 0
e2e_set_setting PicChangeSpeed 0

"$wm" >"$E2E_WORK/wm.out" 2>&1 &
E2E_PIDS+=("$!")
for i in $(seq 50); do
    grep -q ready "$E2E_WORK/wm.out" && break
    sleep 0.1
done
grep -q ready "$E2E_WORK/wm.out" || e2e_fail "the window manager did not start: $(cat "$E2E_WORK/wm.out")"

e2e_start /S
saver=$(e2e_wait_window "Nirra Screen Saver" 15) || e2e_fail "no saver window"
sleep 1
e2e_screenshot "$E2E_WORK/a.png"
sleep 0.5
e2e_screenshot "$E2E_WORK/b.png"
moved=$(e2e_changed_pixels "$E2E_WORK/a.png" "$E2E_WORK/b.png")
[ "${moved%%.*}" -gt 1000 ] || e2e_fail "no frames without activation ($moved pixels changed)"
[ "$(xdotool getwindowfocus)" = "$saver" ] || e2e_fail "the saver window does not have the focus"
kill -TERM "$APP_PID"
e2e_wait_exit "$APP_PID" 5
[ "$EXIT_CODE" = 0 ] || e2e_fail "exit '$EXIT_CODE' on SIGTERM"
e2e_pass "frames run under a window manager that refuses activation"
