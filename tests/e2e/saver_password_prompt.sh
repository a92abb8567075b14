# When the system asks screen savers for a password, activity after the
# grace period opens the password window and the saver goes on: a wrong
# password keeps it running, Esc gives two seconds of quiet, and the right
# password, clicked with the mouse, ends it with 0, leaving nothing behind.
source "$(dirname "$0")/harness.sh"
e2e_init "$1"
e2e_password_flag 1
e2e_set_setting Music 0
# A stored form made here, with its own salt and a count of its own.
e2e_store_password "Open Sesame"

prompt_shown() { xdotool search --onlyvisible --name '^Password Entry$' 2>/dev/null | head -n1; }

e2e_start /S
e2e_wait_window "Nirra Screen Saver" 15 >/dev/null || e2e_fail "no saver window"
# The saver runs under the lock holder (APP_PID), which would start it
# again should it end: the checks below look at the saver's own process.
SAVER_PID=$(e2e_saver_process)
sleep 2.5
xdotool type z
e2e_wait_window "Password Entry" 5 >/dev/null || e2e_fail "no password window after activity"
sleep 0.3
xdotool mousemove 10 10 mousemove 20 20 type q
sleep 0.3
e2e_alive "$SAVER_PID" || e2e_fail "the saver ended although a password is required"
[ "$(xdotool search --onlyvisible --name '^Password Entry$' | wc -l)" = 1 ] ||
    e2e_fail "more than one password window"

xdotool type "open sesame"
xdotool key Return
sleep 1
e2e_alive "$SAVER_PID" || e2e_fail "a wrong password ended the saver"
[ -n "$(prompt_shown)" ] || e2e_fail "the window went after a wrong password"

xdotool key Escape
sleep 0.3
[ -z "$(prompt_shown)" ] || e2e_fail "Esc left the window up"
xdotool type x
sleep 0.7
[ -z "$(prompt_shown)" ] || e2e_fail "activity in the grace period after Esc showed the window"
sleep 1.5
xdotool type x
window=$(e2e_wait_window "Password Entry" 5) || e2e_fail "a key after the grace period showed nothing"

xdotool type "Open Sesame"
xdotool mousemove --window "$window" 133 68 click 1  # the middle of OK
e2e_wait_exit "$APP_PID" 20
[ "$EXIT_CODE" = 0 ] || e2e_fail "the right password gave '$EXIT_CODE': $(cat "$E2E_WORK/app.err")"
[ -z "$(ls -A "$E2E_WORK/cwd")" ] || e2e_fail "files left in the working folder: $(ls -A "$E2E_WORK/cwd")"
left=$(e2e_working_folders)
[ -z "$left" ] || e2e_fail "the private working folder is left: $left"
e2e_pass "wrong password refused, Esc gave a grace period, the right one ended the saver"
