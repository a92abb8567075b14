# With the pictures standing still, they change when the picture timer is
# fast and never when its interval is 0.
source "$(dirname "$0")/harness.sh"
e2e_init "$1"

# Still pictures on black: only a change can alter the screen.
e2e_set_setting RotateSpeed 0
e2e_set_setting Separation 0
e2e_set_setting BackGroundEnabled 0
e2e_set_setting Music 0

shots_differ() {  # interval: prints the pixels changed between two shots
    e2e_set_setting PicChangeSpeed "$1"
    e2e_start /S
    e2e_wait_window "Nirra Screen Saver" 15 >/dev/null || e2e_fail "no saver window"
    sleep 1
    e2e_screenshot "$E2E_WORK/a.png"
    sleep 1.5
    e2e_screenshot "$E2E_WORK/b.png"
    kill -TERM "$APP_PID"
    e2e_wait_exit "$APP_PID" 5
    e2e_changed_pixels "$E2E_WORK/a.png" "$E2E_WORK/b.png"
}

still=$(shots_differ 0)
[ "${still%%.*}" = 0 ] || e2e_fail "pictures changed with interval 0 ($still pixels)"
changing=$(shots_differ 150)
[ "${changing%%.*}" -gt 1000 ] || e2e_fail "pictures did not change at 150 ms ($changing pixels)"
e2e_pass "no change at interval 0, changes at 150 ms"
