# A mode that needs a window says so in one line when there is no display
# and ends with 1: no abort, no core dump.
source "$(dirname "$0")/harness.sh"
e2e_init "$1"

for mode in /S /A /C; do
    code=0
    env -u DISPLAY "$NIRRA" $mode >out.txt 2>err.txt || code=$?
    [ "$code" = 1 ] || e2e_fail "$mode without a display ended with $code"
    [ "$(wc -l <err.txt)" = 1 ] || e2e_fail "$mode printed: $(cat err.txt)"
    grep -q "display" err.txt || e2e_fail "$mode did not name the display: $(cat err.txt)"
done
e2e_pass "no display: one line and exit code 1"
