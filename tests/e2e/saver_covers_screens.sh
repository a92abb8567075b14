# The saver on a desktop of two monitors: it draws on the primary one, the
# other one is black, and input there reaches the saver as on its own
# screen (the move filter, a typed character, the password window).
#
# How the two monitors are made: Xvfb has one screen of 2048 x 768, and
# RandR 1.5 monitors (`xrandr --setmonitor`) split it into two of
# 1024 x 768 side by side. The left one is tied to Xvfb's only output, so
# it is the primary (until the last case makes the right one the primary);
# the right one is tied to no output. Qt takes each
# monitor as a screen of its own and follows monitors added and removed
# while it runs (Xvfb's +xinerama alone would still give Qt one screen).
source "$(dirname "$0")/harness.sh"
e2e_init "$1" 2048x768x24
PROBE=$2
e2e_install_copy pics.ar bg.ar music.ar
e2e_set_setting Music 0

COVER="Nirra Screen Saver Cover"

add_right_monitor() { xrandr --setmonitor right 1024/270x768/200+1024+0 none >/dev/null; }
xrandr --setmonitor left 1024/270x768/200+0+0 screen >/dev/null
add_right_monitor
xsetroot -solid grey50  # a desktop that is not black, as the cover is

start_saver() {
    xdotool mousemove 1500 400  # on the right monitor, before the covers come
    e2e_start /S
    e2e_wait_window "Nirra Screen Saver" 15 >/dev/null || e2e_fail "no saver window ($1)"
    e2e_wait_window "$COVER" 5 >/dev/null || e2e_fail "no cover on the right monitor ($1)"
    # With a password the saver runs under the lock holder (APP_PID).
    SAVER_PID=$(e2e_saver_process)
    sleep 2.5  # the grace period, and frames on the screen
}

covers_shown() { xdotool search --onlyvisible --name "^$COVER\$" 2>/dev/null | wc -l; }

# check_screens WHEN: the left monitor shows the saver's pictures, the right
# one is black all over.
check_screens() {
    e2e_screenshot "$E2E_WORK/both.png"
    convert "$E2E_WORK/both.png" -crop 1024x768+0+0 +repage "$E2E_WORK/left.png"
    convert "$E2E_WORK/both.png" -crop 1024x768+1024+0 +repage "$E2E_WORK/right.png"
    local left right
    left=$(e2e_variation "$E2E_WORK/left.png")
    right=$(convert "$E2E_WORK/right.png" -format '%[fx:maxima]' info:)
    awk -v v="$left" 'BEGIN { exit !(v > 0.02) }' || e2e_fail "no saver on the left ($1): $left"
    [ "$right" = 0 ] || e2e_fail "the right monitor is not black ($1): brightest $right"
}

# move_right N: N pointer moves over the right monitor.
move_right() {
    local i
    for i in $(seq "$1"); do
        xdotool mousemove $((1100 + 60 * i)) $((200 + 20 * i))
        sleep 0.1
    done
}

# Without a password: both screens, the right monitor removed and added
# again, then the move filter counting the moves over the cover.
start_saver "no password"
check_screens "at the start"
[ "$(covers_shown)" = 1 ] || e2e_fail "$(covers_shown) covers for one other monitor"
xrandr --delmonitor right >/dev/null
sleep 1
[ "$(covers_shown)" = 0 ] || e2e_fail "the cover stayed after its monitor went"
add_right_monitor
e2e_wait_window "$COVER" 5 >/dev/null || e2e_fail "no cover on the monitor added again"
sleep 0.5
check_screens "after the monitor came back"
move_right 5
sleep 0.5
e2e_alive "$APP_PID" || e2e_fail "five moves over the cover ended the saver"
move_right 1
e2e_wait_exit "$APP_PID" 3
[ "$EXIT_CODE" = 0 ] || e2e_fail "the sixth move over the cover gave '$EXIT_CODE'"

# A character typed while the cover has the keyboard focus.
start_saver "key"
xdotool windowfocus "$(xdotool search --onlyvisible --name "^$COVER\$" | head -n1)"
xdotool type q
e2e_wait_exit "$APP_PID" 3
[ "$EXIT_CODE" = 0 ] || e2e_fail "a character typed at the cover gave '$EXIT_CODE'"

# With a password (never set, so an empty text unlocks): a close request
# to the cover changes nothing, moves over it bring the password window,
# and the keyboard goes to that window.
e2e_password_flag 1
start_saver "password"
"$PROBE" close "$(xdotool search --onlyvisible --name "^$COVER\$" | head -n1)"
sleep 0.5
e2e_alive "$SAVER_PID" || e2e_fail "a close request to the cover ended a saver with a password"
[ "$(covers_shown)" = 1 ] || e2e_fail "a close request took the cover away"
move_right 6
e2e_wait_window "Password Entry" 5 >/dev/null || e2e_fail "no password window for moves over the cover"
check_screens "with the password window"
xdotool key Return
e2e_wait_exit "$APP_PID" 10
[ "$EXIT_CODE" = 0 ] || e2e_fail "the empty password gave '$EXIT_CODE'"

# A termination signal ends the saver in order, covers and all.
start_saver "signal"
kill -TERM "$APP_PID"
e2e_wait_exit "$APP_PID" 5
[ "$EXIT_CODE" = 0 ] || e2e_fail "SIGTERM gave '$EXIT_CODE'"
# The saver's own monitor unplugged: the right one made the primary, the
# saver starts there, and when it goes the system moves the saver window to
# the left one, which the saver must then fill (no desktop around it).
xrandr --delmonitor right >/dev/null
xrandr --setmonitor '*right' 1024/270x768/200+1024+0 none >/dev/null
start_saver "own monitor unplugged"
xrandr --delmonitor right >/dev/null
sleep 1
e2e_screenshot "$E2E_WORK/both.png"
convert "$E2E_WORK/both.png" -crop 1024x768+0+0 +repage "$E2E_WORK/left.png"
left=$(e2e_variation "$E2E_WORK/left.png")
awk -v v="$left" 'BEGIN { exit !(v > 0.02) }' || e2e_fail "no saver on the monitor left: $left"
place=$(xdotool search --onlyvisible --name '^Nirra Screen Saver$' getwindowgeometry --shell |
    grep -E '^(X|Y|WIDTH|HEIGHT)=' | tr '\n' ' ')
[ "$place" = "X=0 Y=0 WIDTH=1024 HEIGHT=768 " ] || e2e_fail "the saver window is at $place"
kill -TERM "$APP_PID"
e2e_wait_exit "$APP_PID" 5
[ "$EXIT_CODE" = 0 ] || e2e_fail "SIGTERM after the unplugging gave '$EXIT_CODE'"
e2e_pass "the other monitor covered and followed; its input reaches the saver"
