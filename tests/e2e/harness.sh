# The end-to-end harness: sourced by every test of this folder.
#
# Each test gets a private Xvfb on a free display, its own XDG_CONFIG_HOME
# (so its own registry), XDG_RUNTIME_DIR (so its own instance lock) and
# working directory, and everything is torn down however the test ends.
# Usage: source harness.sh; e2e_init BINARY_DIR
set -euo pipefail

E2E_PIDS=()

e2e_cleanup() {
    local pid
    for pid in "${E2E_PIDS[@]}" ${XVFB_PID:-}; do
        kill -9 "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    [ -n "${E2E_KEEP:-}" ] || rm -rf "$E2E_WORK"
}

e2e_fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# e2e_init BINARY_DIR [SCREEN]: prepares the private world and starts Xvfb.
e2e_init() {
    BIN_DIR=$1
    NIRRA="$BIN_DIR/nirra-saver"
    local screen=${2:-1024x768x24}
    E2E_WORK=$(mktemp -d /tmp/nirra-e2e.XXXXXX)
    trap e2e_cleanup EXIT
    export XDG_CONFIG_HOME="$E2E_WORK/config" XDG_RUNTIME_DIR="$E2E_WORK/runtime"
    mkdir -p -m 700 "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
    mkdir -p "$E2E_WORK/cwd"
    cd "$E2E_WORK/cwd"
    unset QT_QPA_PLATFORM
    export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$E2E_WORK/display" \
        2>"$E2E_WORK/xvfb.log" &
    XVFB_PID=$!
    local i
    for i in $(seq 100); do
        [ -s "$E2E_WORK/display" ] && break
        sleep 0.1
    done
    [ -s "$E2E_WORK/display" ] || e2e_fail "Xvfb did not start: $(cat "$E2E_WORK/xvfb.log")"
    export DISPLAY=":$(head -n1 "$E2E_WORK/display")"
}

# e2e_start ARGS...: starts the saver binary in the background; APP_PID.
e2e_start() {
    "$NIRRA" "$@" >"$E2E_WORK/app.out" 2>"$E2E_WORK/app.err" &
    APP_PID=$!
    E2E_PIDS+=("$APP_PID")
}

# e2e_wait_window NAME [SECONDS]: waits for a visible window titled NAME;
# prints its id.
e2e_wait_window() {
    local name=$1 deadline=$((SECONDS + ${2:-10})) id
    while [ $SECONDS -lt $deadline ]; do
        id=$(xdotool search --onlyvisible --name "^$name\$" 2>/dev/null | head -n1 || true)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# e2e_wait_exit PID [SECONDS]: waits for PID to end and sets EXIT_CODE to
# its exit code, or to "timeout". Not to be called in a subshell: only the
# shell that started PID can collect its code.
e2e_wait_exit() {
    local pid=$1 deadline=$((SECONDS + ${2:-10}))
    EXIT_CODE=timeout
    while kill -0 "$pid" 2>/dev/null; do
        [ "$(ps -o stat= -p "$pid" 2>/dev/null | cut -c1)" = "Z" ] && break
        [ $SECONDS -lt $deadline ] || return 0
        sleep 0.05
    done
    EXIT_CODE=0
    wait "$pid" || EXIT_CODE=$?
}

# e2e_screenshot FILE: the whole screen as a picture.
e2e_screenshot() {
    import -window root "$1"
}

# e2e_pass MESSAGE: the closing line of a passing test.
e2e_pass() {
    echo "PASS: $*"
}
