# When the system asks screen savers for a password, activity after the
# grace period opens the password window and the saver goes on.
source "$(dirname "$0")/harness.sh"
e2e_init "$1"
e2e_reg add 'HKCU\Control Panel\Desktop' /v ScreenSaveUsePassword /t REG_DWORD /d 1 /f >/dev/null
e2e_set_setting Music 0

e2e_start /S
e2e_wait_window "Nirra Screen Saver" 15 >/dev/null || e2e_fail "no saver window"
sleep 2.5
xdotool type z
e2e_wait_window "Password Entry" 5 >/dev/null || e2e_fail "no password window after activity"
sleep 0.5
e2e_alive "$APP_PID" || e2e_fail "the saver ended although a password is required"
[ "$(xdotool search --onlyvisible --name '^Password Entry$' | wc -l)" = 1 ] ||
    e2e_fail "more than one password window"
e2e_pass "activity opened the password window; the saver runs on"
