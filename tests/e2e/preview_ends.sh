# "/P" ends at once with exit code 0 and shows no window, with or without a
# display.
source "$(dirname "$0")/harness.sh"
e2e_init "$1"

e2e_start /P
e2e_wait_exit "$APP_PID" 10
code=$EXIT_CODE
[ "$code" = 0 ] || e2e_fail "/P ended with '$code'"
[ -z "$(xdotool search --onlyvisible --name '.' 2>/dev/null)" ] || e2e_fail "/P showed a window"

code=0
env -u DISPLAY "$NIRRA" /p >/dev/null 2>&1 || code=$?
[ "$code" = 0 ] || e2e_fail "/p without a display ended with $code"
e2e_pass "/P ended with 0 and showed nothing"
