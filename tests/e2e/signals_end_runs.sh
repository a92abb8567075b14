# Every signal whose default would end the program ends a running saver in
# order, as SIGTERM does: exit code 0, and its working folder, with the song
# extracted into it, removed. SIGPIPE is ignored and the saver runs on. A
# run ended by SIGKILL leaves its folder behind, and the next run removes
# it.
source "$(dirname "$0")/harness.sh"
e2e_init "$1"
e2e_set_setting Music 1
e2e_install_copy pics.ar bg.ar music.ar

# Starts a saver run; RUN_FOLDER, its working folder, holds the song.
start_run() {  # situation
    e2e_start /S
    e2e_wait_window "Nirra Screen Saver" 15 >/dev/null || e2e_fail "no saver window ($1)"
    RUN_FOLDER=$(ls -d "$XDG_RUNTIME_DIR/nirra-saver-$APP_PID-"?????? 2>/dev/null) ||
        e2e_fail "no working folder named after the run ($1)"
    [ -n "$(ls -A "$RUN_FOLDER")" ] || e2e_fail "no song in the working folder ($1)"
}

no_folder_left() {  # situation
    ! ls -d "$XDG_RUNTIME_DIR"/nirra-saver-* 2>/dev/null || e2e_fail "$1 left a working folder"
}

for signal in QUIT USR1 USR2 ALRM VTALRM PROF XCPU XFSZ IO PWR STKFLT RTMIN RTMIN+7 RTMAX; do
    start_run "SIG$signal"
    kill -"$signal" "$APP_PID"
    e2e_wait_exit "$APP_PID" 5
    [ "$EXIT_CODE" = 0 ] || e2e_fail "SIG$signal: exit '$EXIT_CODE', expected 0"
    no_folder_left "SIG$signal"
done

start_run SIGPIPE
kill -PIPE "$APP_PID"
sleep 0.5
e2e_alive "$APP_PID" || e2e_fail "SIGPIPE ended the saver"
kill -TERM "$APP_PID"
e2e_wait_exit "$APP_PID" 5
[ "$EXIT_CODE" = 0 ] || e2e_fail "SIGTERM after SIGPIPE: exit '$EXIT_CODE'"
no_folder_left "SIGTERM after SIGPIPE"

start_run SIGKILL
killed=$RUN_FOLDER
kill -KILL "$APP_PID"
e2e_wait_exit "$APP_PID" 5
[ -d "$killed" ] || e2e_fail "the killed run's folder is gone before the next run"
start_run "the run after SIGKILL"
[ ! -e "$killed" ] || e2e_fail "the next run left the killed run's folder"
kill -TERM "$APP_PID"
e2e_wait_exit "$APP_PID" 5
no_folder_left "the run after SIGKILL"
e2e_pass "every ending signal removes the working folder, SIGPIPE is ignored, a killed run's folder goes with the next run"
