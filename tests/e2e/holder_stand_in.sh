# Only the holder's own check ends the lock. A stand-in for the saver (any
# program in its place beside the holder) says every message of the lock,
# unasked and in every shape (framed with and without a payload, the bare
# byte of an unlock, a frame too long to be one), then ends with 0: the
# lock holds all along, desktop hidden and keyboard held, and the holder
# asks itself; the right password there ends it with 0. One that says
# nothing at all is ended after four seconds, and met the same way.
source "$(dirname "$0")/harness.sh"
e2e_init "$1"
PROBE=$2
DESKTOP='#ff00ff'
ulimit -c 0
e2e_password_flag 1
e2e_store_password "Open Sesame"

mkdir -p "$E2E_WORK/stand-in"
cp "$BIN_DIR/nirra-holder" "$E2E_WORK/stand-in/"
cat >"$E2E_WORK/stand-in/nirra-saver" <<'PY'
#!/usr/bin/env python3
import os, socket, struct, time
with open(os.environ["STAND_IN_LOG"], "a") as log:
    log.write("ran\n")
link = socket.socket(fileno=int(os.environ["NIRRA_HOLDER_FD"]))
for kind in b"WRBPrYNU\0":
    link.send(bytes([kind]) + b"\0\0")
    link.send(bytes([kind]) + struct.pack(">H", 4) + b"\1\0\0\0")
link.send(b"U")
time.sleep(0.3)
try:
    link.send(b"P\xff\xff")
except OSError:
    pass
PY
chmod +x "$E2E_WORK/stand-in/nirra-saver"
export STAND_IN_LOG="$E2E_WORK/stand-in.log"

"$PROBE" paint "$DESKTOP" 600 >"$E2E_WORK/desktop.out" &
E2E_PIDS+=("$!")
for _ in $(seq 50); do [ -s "$E2E_WORK/desktop.out" ] && break; sleep 0.1; done

NIRRA="$E2E_WORK/stand-in/nirra-holder"
e2e_start
deadline=$((SECONDS + 20))
until grep -qs "the lock asks for the password itself" "$E2E_WORK/app.err"; do
    e2e_alive "$APP_PID" || e2e_fail "the lock ended (exit $(wait "$APP_PID"; echo $?)): $(cat "$E2E_WORK/app.err")"
    [ $SECONDS -lt $deadline ] || e2e_fail "no prompt of the holder: $(cat "$E2E_WORK/app.err")"
    e2e_screenshot "$E2E_WORK/held.png"
    [ "$(e2e_colour_pixels "$E2E_WORK/held.png" "$DESKTOP")" = 0 ] || e2e_fail "the desktop shows"
    ! "$PROBE" grab-keyboard >/dev/null || e2e_fail "another client grabbed the keyboard"
done
# Its "start failed" (or its broken framing, which ends it) means it cannot
# start: it is not started again.
[ "$(grep -c ran "$STAND_IN_LOG")" = 1 ] || e2e_fail "the stand-in ran $(grep -c ran "$STAND_IN_LOG") times"
sleep 0.3
! "$PROBE" grab-keyboard >/dev/null || e2e_fail "another client grabbed the keyboard at the prompt"
xdotool type "Open Sesame"
xdotool key Return
e2e_wait_exit "$APP_PID" 10
[ "$EXIT_CODE" = 0 ] || e2e_fail "the right password gave '$EXIT_CODE'"
# A stand-in that never reports its start (a start-up that hangs) is ended
# after four seconds, and the holder asks for the password.
cat >"$E2E_WORK/stand-in/nirra-saver" <<'SH'
#!/bin/sh
exec sleep 600
SH
: >"$E2E_WORK/app.err"
started=$SECONDS
e2e_start
until grep -qs "the lock asks for the password itself" "$E2E_WORK/app.err"; do
    e2e_alive "$APP_PID" || e2e_fail "the lock ended with a silent saver: $(cat "$E2E_WORK/app.err")"
    [ $((SECONDS - started)) -lt 8 ] || e2e_fail "no prompt for a silent saver: $(cat "$E2E_WORK/app.err")"
    sleep 0.1
done
grep -q "did not report its start" "$E2E_WORK/app.err" || e2e_fail "the silent saver: $(cat "$E2E_WORK/app.err")"
sleep 0.3
! "$PROBE" grab-keyboard >/dev/null || e2e_fail "another client grabbed the keyboard after a silent saver"
xdotool type "Open Sesame"
xdotool key Return
e2e_wait_exit "$APP_PID" 10
[ "$EXIT_CODE" = 0 ] || e2e_fail "the right password after a silent saver gave '$EXIT_CODE'"
e2e_pass "a saver that says every message and ends with 0, or says nothing, never ends the lock; the holder's check does"
