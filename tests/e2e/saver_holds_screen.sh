# While a password is required the saver holds the screen: another client
# cannot grab the keyboard, not even after unmapping the saver window or
# after a menu of the password field closed; a close request to the saver
# window is refused, the password window's close only hides it, and an
# error box still gets its answer from the keyboard. The password window
# takes the focus back from another program's window. Without a password
# nothing is grabbed and a close request ends the saver.
source "$(dirname "$0")/harness.sh"
e2e_init "$1"
PROBE=$2
e2e_install_copy pics.ar bg.ar music.ar
e2e_set_setting Music 0

# With a password the saver runs under the lock holder (APP_PID), which
# would start it again should it end: SAVER_PID is the saver's own process.
start_saver() {
    e2e_start /S
    SAVER=$(e2e_wait_window "Nirra Screen Saver" 15) || e2e_fail "no saver window ($1)"
    SAVER_PID=$(e2e_saver_process)
}

# probe_grab_fails: waits up to 5 s for the saver's grab to shut the probe out.
probe_grab_fails() {
    local deadline=$((SECONDS + 5))
    while [ $SECONDS -lt $deadline ]; do
        "$PROBE" grab-keyboard >/dev/null || return 0
        sleep 0.2
    done
    return 1
}

prompt_shown() { xdotool search --onlyvisible --name '^Password Entry$' 2>/dev/null | head -n1; }

# Without a password: nothing is held, and the close request ends the run.
start_saver "no password"
sleep 1
"$PROBE" grab-keyboard >/dev/null || e2e_fail "the keyboard is grabbed without a password"
"$PROBE" close "$SAVER"
e2e_wait_exit "$APP_PID" 5
[ "$EXIT_CODE" = 0 ] || e2e_fail "the close request without a password gave '$EXIT_CODE'"

# With a password (never set, so an empty text unlocks).
e2e_password_flag 1
start_saver "password"
probe_grab_fails || e2e_fail "another client grabbed the keyboard while the saver holds the screen"
# Another client unmaps the saver window, which ends the grabs: the saver
# maps it again and takes them back.
xdotool windowunmap "$SAVER"
sleep 1
probe_grab_fails || e2e_fail "the keyboard stayed free after the saver window was unmapped"
xdotool search --onlyvisible --name '^Nirra Screen Saver$' | grep -qx "$SAVER" ||
    e2e_fail "the saver window stayed unmapped"
"$PROBE" close "$SAVER"
sleep 1
e2e_alive "$SAVER_PID" || e2e_fail "a close request ended a saver that asks for a password"
sleep 1.5
xdotool type z
prompt=$(e2e_wait_window "Password Entry" 5) || e2e_fail "no password window"
"$PROBE" grab-keyboard >/dev/null && e2e_fail "the keyboard was free while the password window shows"
e2e_focus_comes_back "$prompt" "$PROBE" ||
    e2e_fail "another program's window kept the focus: $(xdotool getwindowfocus -f)"
# The field's own menu (right button), closed with Esc, lets the input go:
# the grabs come back.
eval "$(xdotool getwindowgeometry --shell "$prompt")"
xdotool mousemove $((X + 60)) $((Y + 34)) click 3
sleep 0.5
xdotool key Escape
probe_grab_fails || e2e_fail "the keyboard stayed free after the field's menu closed"
[ -n "$(prompt_shown)" ] || e2e_fail "the menu's Esc took the password window away"
"$PROBE" close "$prompt"
sleep 0.5
[ -z "$(prompt_shown)" ] || e2e_fail "the close request left the password window up"
e2e_alive "$SAVER_PID" || e2e_fail "the password window's close ended the saver"
xdotool type z
e2e_wait_window "Password Entry" 5 >/dev/null || e2e_fail "no window after its close (no grace period)"
xdotool key Return
e2e_wait_exit "$APP_PID" 10
[ "$EXIT_CODE" = 0 ] || e2e_fail "the empty password gave '$EXIT_CODE'"

# An error box of a failed picture change answers the keyboard under the grab.
e2e_set_setting PicChangeSpeed 3000
start_saver "error box"
probe_grab_fails || e2e_fail "no grab in the error box run"
rm "$INSTALL/pics.ar"
box=$(e2e_wait_window "Tavrin's Nirra Screen Saver" 10) || e2e_fail "the failed change was not reported"
sleep 0.3
xdotool key Return
sleep 0.5
xdotool search --onlyvisible --name "^Tavrin's Nirra Screen Saver\$" | grep -qx "$box" &&
    e2e_fail "the error box did not answer Return"
e2e_alive "$SAVER_PID" || e2e_fail "the saver ended after the error box"
kill -TERM "$APP_PID"
e2e_wait_exit "$APP_PID" 5
[ "$EXIT_CODE" = 0 ] || e2e_fail "SIGTERM gave '$EXIT_CODE'"
e2e_pass "grabs held only with a password; close requests refused; the error box answers"
