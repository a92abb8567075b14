# A saver whose lock holder has gone before it could hand its grabs over
# holds the screen alone: it takes the keyboard and the pointer itself,
# another client's grab fails, and its own password window, checking for
# itself now, ends it with the right password.
source "$(dirname "$0")/harness.sh"
e2e_init "$1"
PROBE=$2
e2e_set_setting Music 0
e2e_password_flag 1
e2e_store_password "Open Sesame"

# A stand-in for the holder: it starts the saver with its end of a socket
# pair, as the holder does, and lets its own end go at once.
python3 - "$NIRRA" >"$E2E_WORK/app.out" 2>"$E2E_WORK/app.err" <<'PY' &
import os, socket, sys
holder, saver = socket.socketpair()
os.set_inheritable(saver.fileno(), True)
env = dict(os.environ, NIRRA_HOLDER_FD=str(saver.fileno()))
child = os.spawnve(os.P_NOWAIT, sys.argv[1], [sys.argv[1], "/S"], env)
saver.close()
holder.close()
_, status = os.waitpid(child, 0)
sys.exit(os.waitstatus_to_exitcode(status))
PY
APP_PID=$!
E2E_PIDS+=("$APP_PID")

e2e_wait_window "Nirra Screen Saver" 15 >/dev/null || e2e_fail "no saver window: $(cat "$E2E_WORK/app.err")"
for _ in $(seq 50); do grep -qs "the saver holds the screen alone" "$E2E_WORK/app.err" && break; sleep 0.1; done
grep -qs "the saver holds the screen alone" "$E2E_WORK/app.err" || e2e_fail "the saver did not see its holder go: $(cat "$E2E_WORK/app.err")"
sleep 0.5
! "$PROBE" grab-keyboard >/dev/null || e2e_fail "another client grabbed the keyboard: the saver holds nothing"
sleep 2.5  # the grace period
xdotool type z
e2e_wait_window "Password Entry" 5 >/dev/null || e2e_fail "no password window"
xdotool type "Open Sesame"
xdotool key Return
e2e_wait_exit "$APP_PID" 10
[ "$EXIT_CODE" = 0 ] || e2e_fail "the right password gave '$EXIT_CODE': $(cat "$E2E_WORK/app.err")"
e2e_pass "a saver whose holder went before the hand-over holds the screen alone, and its password ends it"
