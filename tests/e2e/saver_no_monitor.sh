# With the X server listing no monitor, Qt gives the saver a screen of no
# size: its display cannot start, and the "Application Error" box it would
# show could never map. The saver must not wait for an answer to it: the
# box's words go to stderr as one line and the program ends with 1, leaving
# no working folder behind.
source "$(dirname "$0")/harness.sh"
e2e_init "$1"
e2e_set_setting Music 0

e2e_remove_monitors

started=$(date +%s%N)
e2e_start /S
e2e_wait_exit "$APP_PID" 5
elapsed=$((($(date +%s%N) - started) / 1000000))
[ "$EXIT_CODE" = 1 ] || e2e_fail "exit '$EXIT_CODE' after ${elapsed} ms, expected 1: $(cat "$E2E_WORK/app.err")"
expected="nirra-saver: Application Error: Exception EDirectDrawError: Display mode cannot be changed (640x480 16bit)"
[ "$(cat "$E2E_WORK/app.err")" = "$expected" ] ||
    e2e_fail "stderr is not the box's one line: $(cat "$E2E_WORK/app.err")"
! ls -d "$XDG_RUNTIME_DIR"/nirra-saver-* 2>/dev/null || e2e_fail "the working folder was left behind"
e2e_pass "no monitor: the start-up error on stderr in one line, exit 1 after ${elapsed} ms"
