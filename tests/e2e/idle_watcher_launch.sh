# Started by an idle watcher: xautolock runs the saver as its locker. Told to
# lock now, it starts the saver, which covers the whole screen with its
# pictures; a typed character after the grace period ends it with 0, and the
# watcher, which waits for its locker, can start a fresh saver at once.
source "$(dirname "$0")/harness.sh"
e2e_init "$1" 1280x1024x24

# xautolock hands its locker to /bin/sh.
xautolock -time 10 -noclose -locker "$(printf '%q /S' "$NIRRA")" \
    >"$E2E_WORK/app.out" 2>"$E2E_WORK/app.err" &
WATCHER_PID=$!
E2E_PIDS+=("$WATCHER_PID")

# lock_now: asks the watcher to start its locker (it may not be listening
# yet at the first try) and waits for the saver window; sets WINDOW and
# SAVER_PID.
lock_now() {
    local deadline=$((SECONDS + 30))
    WINDOW=
    while [ -z "$WINDOW" ] && [ $SECONDS -lt $deadline ]; do
        e2e_alive "$WATCHER_PID" || e2e_fail "xautolock ended: $(cat "$E2E_WORK/app.err")"
        xautolock -locknow
        WINDOW=$(e2e_wait_window "Nirra Screen Saver" 3 || true)
    done
    [ -n "$WINDOW" ] || e2e_fail "xautolock -locknow started no saver: $(cat "$E2E_WORK/app.err")"
    SAVER_PID=$(xdotool getwindowpid "$WINDOW")
    E2E_PIDS+=("$SAVER_PID")
}

lock_now
[ "$(ps -o comm= -p "$SAVER_PID")" = nirra-saver ] || e2e_fail "the window is not the saver's"
eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
[ "$X,$Y,$WIDTH,$HEIGHT" = "0,0,1280,1024" ] ||
    e2e_fail "the saver window does not cover the screen: $X,$Y ${WIDTH}x$HEIGHT"
sleep 2.5
e2e_screenshot "$E2E_WORK/saving.png"
variation=$(e2e_variation "$E2E_WORK/saving.png")
awk "BEGIN { exit !($variation > 0.05) }" || e2e_fail "the screen is nearly blank ($variation)"

xdotool type x
deadline=$((SECONDS + 3))
while e2e_alive "$SAVER_PID" && [ $SECONDS -lt $deadline ]; do sleep 0.05; done
e2e_alive "$SAVER_PID" && e2e_fail "a typed character did not end the saver"
e2e_alive "$WATCHER_PID" || e2e_fail "xautolock ended with its locker"

# The watcher noticed the end of its locker and counts again: a new lock
# starts a new saver.
lock_now
e2e_alive "$SAVER_PID" || e2e_fail "the second saver ended by itself"
e2e_pass "xautolock started the saver over the whole screen; a key ended it; it started again"
