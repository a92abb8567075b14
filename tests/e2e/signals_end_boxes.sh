# SIGTERM, SIGINT and SIGHUP end the program in order within a second even
# while a box runs its own loop: the start-up error box before the main loop
# has started, and the default error report inside it. The boxes and the
# saver window carry exactly their own captions.
source "$(dirname "$0")/harness.sh"
e2e_init "$1"
e2e_set_setting Music 0
e2e_install_copy pics.ar bg.ar music.ar

caption() {  # the caption window managers show, _NET_WM_NAME
    xprop -id "$1" _NET_WM_NAME | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p'
}

expect_caption() {  # window, caption
    local shown
    shown=$(caption "$1")
    [ "$shown" = "$2" ] || e2e_fail "caption '$shown', expected '$2'"
}

# Sends the signal and expects an orderly end within a second, with the
# exit code given and the working folder gone.
expect_orderly_end() {  # signal, exit code, situation
    kill -"$1" "$APP_PID"
    local i
    for i in $(seq 25); do
        e2e_alive "$APP_PID" || break
        sleep 0.04
    done
    ! e2e_alive "$APP_PID" || e2e_fail "SIG$1 with $3: still running after a second"
    e2e_wait_exit "$APP_PID" 1
    [ "$EXIT_CODE" = "$2" ] || e2e_fail "SIG$1 with $3: exit '$EXIT_CODE', expected $2"
    ! ls -d "$XDG_RUNTIME_DIR"/nirra-saver-* 2>/dev/null ||
        e2e_fail "SIG$1 with $3 left the working folder"
}

for signal in TERM INT HUP; do
    # The start-up error box: an empty "pics.ar" fails the first pick.
    : >"$INSTALL/pics.ar"
    e2e_start /S
    box=$(e2e_wait_window "Application Error" 15) || e2e_fail "no start-up error box"
    expect_caption "$box" "Application Error"
    expect_orderly_end "$signal" 1 "the start-up error box"

    # The default error report: the pictures archive goes while the saver runs.
    cp "$BIN_DIR/pics.ar" "$INSTALL/"
    e2e_set_setting PicChangeSpeed 300
    e2e_start /S
    saver=$(e2e_wait_window "Nirra Screen Saver" 15) || e2e_fail "no saver window"
    expect_caption "$saver" "Nirra Screen Saver"
    rm "$INSTALL/pics.ar"
    report=$(e2e_wait_window "Tavrin's Nirra Screen Saver" 10) || e2e_fail "no error report"
    expect_caption "$report" "Tavrin's Nirra Screen Saver"
    expect_orderly_end "$signal" 0 "the default error report"
done
e2e_pass "SIGTERM, SIGINT and SIGHUP end the program in order with a box open; captions exact"
