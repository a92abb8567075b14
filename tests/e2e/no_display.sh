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
# one line and exit code 1, not Qt's abort. The gate either closes Qt's
# connection at once or, with a named pipe for XAUTHORITY, drops it just
# before Qt's first write; that write must fail with an error the program
# handles, not end it with SIGPIPE.
gate="$2"
gate_socket=""
trap 'rm -f "$gate_socket"; e2e_cleanup' EXIT
# lost_display_check HOW [AUTH_FIFO]: one run of the Control Panel on a gate.
lost_display_check() {
    local how=$1 number code=0 i gate_pid
    local auth=()
    [ $# -lt 2 ] || auth=("XAUTHORITY=$2")
    number=$((600 + $$ % 300))
    while [ -e "/tmp/.X11-unix/X$number" ]; do number=$((number + 1)); done
    gate_socket="/tmp/.X11-unix/X$number"
    # Emptied here, not by the gate's own redirection, which may come late:
    # the last gate's "ready" must not pass for this one's.
    : >"$E2E_WORK/gate.out"
    "$gate" "$gate_socket" "/tmp/.X11-unix/X${DISPLAY#:}" "${@:2}" >"$E2E_WORK/gate.out" 2>&1 &
    gate_pid=$!
    E2E_PIDS+=("$gate_pid")
    for i in $(seq 50); do
        grep -q ready "$E2E_WORK/gate.out" && break
        sleep 0.1
    done
    grep -q ready "$E2E_WORK/gate.out" || e2e_fail "the gate did not start: $(cat "$E2E_WORK/gate.out")"
    env "${auth[@]}" DISPLAY=":$number" "$NIRRA" /C >out.txt 2>err.txt || code=$?
    kill "$gate_pid" 2>/dev/null || true
    wait "$gate_pid" 2>/dev/null || true
    unset 'E2E_PIDS[-1]'  # ended here: the cleanup must not kill a later owner of its id
    rm -f "$gate_socket"
    [ "$code" = 1 ] || e2e_fail "a display $how ended with $code: $(cat err.txt)"
    [ "$(wc -l <err.txt)" = 1 ] || e2e_fail "a display $how printed: $(cat err.txt)"
    grep -qF "cannot open the display \":$number\"; the" err.txt ||
        e2e_fail "a display $how was not named: $(cat err.txt)"
}
lost_display_check "lost before Qt connected"
lost_display_check "dropped at Qt's first write" "$E2E_WORK/auth.fifo"
e2e_pass "no display and a display lost before Qt connects: one line and exit code 1"
