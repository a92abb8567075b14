# A mode that needs a window says so in one line when there is no display,
# or when the display goes before Qt connects, and ends with 1: no abort,
# no core dump.
source "$(dirname "$0")/harness.sh"
e2e_init "$1"

for mode in /S /A /C; do
    code=0
    env -u DISPLAY "$NIRRA" $mode >out.txt 2>err.txt || code=$?
    [ "$code" = 1 ] || e2e_fail "$mode without a display ended with $code"
    [ "$(wc -l <err.txt)" = 1 ] || e2e_fail "$mode printed: $(cat err.txt)"
    grep -q "display" err.txt || e2e_fail "$mode did not name the display: $(cat err.txt)"
done

# A display that answers the check and is gone when Qt connects: the same
# one line and exit code 1, not Qt's abort.
gate="$2"
number=$((600 + $$ % 300))
while [ -e "/tmp/.X11-unix/X$number" ]; do number=$((number + 1)); done
gate_socket="/tmp/.X11-unix/X$number"
"$gate" "$gate_socket" "/tmp/.X11-unix/X${DISPLAY#:}" >"$E2E_WORK/gate.out" 2>&1 &
E2E_PIDS+=("$!")
trap 'rm -f "$gate_socket"; e2e_cleanup' EXIT
for i in $(seq 50); do
    grep -q ready "$E2E_WORK/gate.out" && break
    sleep 0.1
done
grep -q ready "$E2E_WORK/gate.out" || e2e_fail "the gate did not start: $(cat "$E2E_WORK/gate.out")"
code=0
DISPLAY=":$number" "$NIRRA" /C >out.txt 2>err.txt || code=$?
[ "$code" = 1 ] || e2e_fail "a display lost before Qt connected ended with $code: $(cat err.txt)"
[ "$(wc -l <err.txt)" = 1 ] || e2e_fail "a lost display printed: $(cat err.txt)"
grep -qF "cannot open the display \":$number\"; the" err.txt ||
    e2e_fail "a lost display was not named: $(cat err.txt)"
e2e_pass "no display and a display lost before Qt connects: one line and exit code 1"
