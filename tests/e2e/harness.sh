# The end-to-end harness: sourced by every test of this folder.
#
# Each test gets a private Xvfb on a free display, its own XDG_CONFIG_HOME
# (so its own registry), XDG_RUNTIME_DIR (so its own instance lock) and
# working directory, no session bus (see e2e_init), and everything is torn
# down however the test ends.
# Usage: source harness.sh; e2e_init BINARY_DIR
set -euo pipefail

E2E_PIDS=()
E2E_AT_EXIT=()

e2e_cleanup() {
    local pid step
    for pid in "${E2E_PIDS[@]}" ${XVFB_PID:-}; do
        kill -9 "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    # The test's own steps, last added first, once its processes are gone.
    for ((step = ${#E2E_AT_EXIT[@]} - 1; step >= 0; step--)); do
        eval "${E2E_AT_EXIT[step]}" || true
    done
    [ -n "${E2E_KEEP:-}" ] || rm -rf "$E2E_WORK"
}

# e2e_at_exit COMMAND: runs COMMAND (one shell line) when the test ends,
# however it ends, after its processes are killed: the place to undo what
# a test made outside its folder. The harness's EXIT trap stays the one.
e2e_at_exit() {
    E2E_AT_EXIT+=("$1")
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
    # Sealed from the machine's desktop session: the session bus named is a
    # socket that is not there, so a look for the bus fails and nothing is
    # launched on the test's display (libdbus would start a dbus-daemon
    # through dbus-launch without a name, and services activated on it would
    # write into the test's runtime folder). A test that wants a bus starts
    # its own.
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$E2E_WORK/no-session-bus"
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

# e2e_working_folders [FOLDER...]: lists the saver's private working
# folders (nirra-saver-*) in the FOLDERs, by default in the folders the
# saver makes them in: XDG_RUNTIME_DIR, else TMPDIR. Empty when none is
# left. Only the program's own folders count: what a library puts into the
# runtime folder is no working folder of the saver's.
e2e_working_folders() {
    local folders=("$@")
    [ ${#folders[@]} -gt 0 ] || folders=("$XDG_RUNTIME_DIR" ${TMPDIR:+"$TMPDIR"})
    find "${folders[@]}" -mindepth 1 -maxdepth 1 -name 'nirra-saver-*' 2>/dev/null || true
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

# e2e_install_copy [ARCHIVE...]: a private install folder holding a copy of
# the program (and of the lock holder beside it) and of the named bundled
# archives; NIRRA then runs the copy, so a test may change its archives
# freely.
e2e_install_copy() {
    INSTALL="$E2E_WORK/install"
    mkdir -p "$INSTALL"
    cp "$BIN_DIR/nirra-saver" "$BIN_DIR/nirra-holder" "$INSTALL/"
    local archive
    for archive in "$@"; do
        cp "$BIN_DIR/$archive" "$INSTALL/"
    done
    NIRRA="$INSTALL/nirra-saver"
}

# e2e_reg ARGS...: the registry editor on this test's own registry.
e2e_reg() {
    "$BIN_DIR/nirra-reg" "$@"
}

# e2e_set_setting NAME VALUE: stores a saver setting as a REG_DWORD.
e2e_set_setting() {
    e2e_reg add 'HKCU\Software\Tavrin Software\Nirra Screen Saver' /v "$1" /t REG_DWORD /d "$2" /f \
        >/dev/null
}

# e2e_password_flag 0|1: the desktop's flag that makes the saver ask for
# the password (and, under /S, start the lock holder).
e2e_password_flag() {
    e2e_reg add 'HKCU\Control Panel\Desktop' /v ScreenSaveUsePassword /t REG_DWORD /d "$1" /f \
        >/dev/null
}

# e2e_store_password TEXT [ROUNDS]: stores the hashed form of TEXT (UTF-8),
# made here with a salt and a round count of the test's own (1000 unless
# given), as the saver's password; the empty TEXT deletes the password.
e2e_store_password() {
    local key='HKCU\Software\Tavrin Software\Nirra Screen Saver' stored
    if [ -z "$1" ]; then
        e2e_reg delete "$key" /v Password /f >/dev/null 2>&1 || true
        return
    fi
    stored=$(python3 -c '
import hashlib, sys
salt = bytes.fromhex("00112233445566778899aabbccddeeff")
rounds = int(sys.argv[2])
key = hashlib.pbkdf2_hmac("sha256", sys.argv[1].encode("utf-8"), salt, rounds)
print("PBKDF2-SHA256:%d:%s:%s" % (rounds, salt.hex(), key.hex()))' "$1" "${2:-1000}")
    e2e_reg add "$key" /v Password /d "$stored" /f >/dev/null
}

# e2e_open_host PROBE [MODE [SECONDS]]: a host window of the x11_probe's
# (MODE "host", or "host-motion" to hear the pointer over it), for SECONDS
# (60); HOST its id, HOST_PID its owner, and what it prints in
# $E2E_WORK/host.out.
e2e_open_host() {
    "$1" "${2:-host}" "${3:-60}" >"$E2E_WORK/host.out" &
    HOST_PID=$!
    E2E_PIDS+=("$HOST_PID")
    HOST=""
    local i
    for i in $(seq 50); do
        HOST=$(head -n1 "$E2E_WORK/host.out")
        [ -n "$HOST" ] && break
        sleep 0.1
    done
    [ -n "$HOST" ] || e2e_fail "the host window did not show"
}

# e2e_holder_alone: a copy of the lock holder alone in a folder of its own,
# with no saver beside it, so that it asks for the password itself; its
# path in HOLDER_ALONE.
e2e_holder_alone() {
    HOLDER_ALONE="$E2E_WORK/alone/nirra-holder"
    mkdir -p "$E2E_WORK/alone"
    cp "$BIN_DIR/nirra-holder" "$HOLDER_ALONE"
}

# e2e_wait_holder_prompt WHEN [SECONDS]: waits until the lock holder APP_PID
# says that it asks for the password itself (20 seconds at most), then a
# moment for the prompt to draw.
e2e_wait_holder_prompt() {
    local deadline=$((SECONDS + ${2:-20}))
    until grep -qs "the lock asks for the password itself" "$E2E_WORK/app.err"; do
        e2e_alive "$APP_PID" || e2e_fail "the holder ended ($1): $(cat "$E2E_WORK/app.err")"
        [ $SECONDS -lt $deadline ] || e2e_fail "no prompt of the holder ($1): $(cat "$E2E_WORK/app.err")"
        sleep 0.05
    done
    sleep 0.3
}

# e2e_remove_monitors: the X server lists no monitor from now on, as with a
# laptop's lid shut and the other screen unplugged. Xvfb's one monitor
# belongs to its output, and --delmonitor refuses it: the output is
# switched off instead (xrandr then fails to shrink the screen, which stays
# as it was), and a monitor of the test's own, made first so that the last
# monitor goes by --delmonitor, is deleted. OUTPUT and MODE name what was
# switched off.
e2e_remove_monitors() {
    OUTPUT=$(xrandr | awk '$2 == "connected" { print $1; exit }')
    MODE=$(xrandr | awk '/\*/ { print $1; exit }')
    [ -n "$OUTPUT" ] || e2e_fail "no output: $(xrandr)"
    xrandr --setmonitor nirra-test 1024/271x768/203+0+0 none
    xrandr --output "$OUTPUT" --off 2>/dev/null || true
    xrandr --delmonitor nirra-test
    [ "$(xrandr --listmonitors | head -n1)" = "Monitors: 0" ] ||
        e2e_fail "the server still lists a monitor: $(xrandr --listmonitors)"
}

# e2e_pack ARCHIVE FILE...: packs files into an archive with the packer.
e2e_pack() {
    "$BIN_DIR/nirra-ar" create "$@" >/dev/null
}

# e2e_alive PID: true while PID runs (a zombie counts as ended). One look
# at the process table: a zombie can be reaped between two looks, and a
# process that ps no longer finds has ended too.
e2e_alive() {
    local stat
    stat=$(ps -o stat= -p "$1" 2>/dev/null) || return 1
    [ -n "$stat" ] && [ "${stat:0:1}" != Z ]
}

# e2e_variation FILE: how much a picture varies, the standard deviation of
# its grey levels from 0 to 1; a blank screen gives 0.
e2e_variation() {
    convert "$1" -colorspace gray -format '%[fx:standard_deviation]' info:
}

# e2e_saver_shows_pictures WHICH SECONDS: starts "$NIRRA /S" (WHICH names
# the saver in the messages), checks that its screen is not blank after the
# grace period, and that a typed character ends it with 0 within SECONDS.
e2e_saver_shows_pictures() {
    e2e_start /S
    e2e_wait_window "Nirra Screen Saver" 15 >/dev/null ||
        e2e_fail "no saver window: $(cat "$E2E_WORK/app.err")"
    sleep 2.5
    e2e_screenshot "$E2E_WORK/saving.png"
    local variation
    variation=$(e2e_variation "$E2E_WORK/saving.png")
    awk "BEGIN { exit !($variation > 0.05) }" || e2e_fail "the screen is nearly blank ($variation)"
    xdotool type x
    e2e_wait_exit "$APP_PID" "$2"
    [ "$EXIT_CODE" = 0 ] || e2e_fail "the $1 saver ended with '$EXIT_CODE': $(cat "$E2E_WORK/app.err")"
}

# e2e_changed_pixels A B: how many pixels of two screenshots differ.
e2e_changed_pixels() {
    compare -metric AE "$1" "$2" null: 2>&1 || true
}

# e2e_press_return WINDOW: focuses a window and presses Return in it.
e2e_press_return() {
    xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
    xdotool key --clearmodifiers Return
}

# e2e_focus_comes_back WINDOW PROBE: a window of another program (the
# x11_probe's) takes the input focus; true when WINDOW has it again within
# two and a half seconds.
e2e_focus_comes_back() {
    local window=$1 probe=$2 other="" pid i back=1
    "$probe" window 30 >"$E2E_WORK/probe.out" &
    pid=$!
    E2E_PIDS+=("$pid")
    for i in $(seq 50); do
        other=$(head -n1 "$E2E_WORK/probe.out")
        [ -n "$other" ] && break
        sleep 0.1
    done
    [ -n "$other" ] || e2e_fail "the probe's window did not show"
    xdotool windowfocus "$other"
    for i in $(seq 25); do
        sleep 0.1
        if [ "$(xdotool getwindowfocus -f)" = "$window" ]; then
            back=0
            break
        fi
    done
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    return $back
}

# e2e_saver_child HOLDER [SECONDS]: waits for the saver process that the
# lock holder HOLDER runs; prints its pid.
e2e_saver_child() {
    local deadline=$((SECONDS + ${2:-10})) pid
    while [ $SECONDS -lt $deadline ]; do
        pid=$(pgrep -P "$1" -x nirra-saver | head -n1 || true)
        if [ -n "$pid" ] && e2e_alive "$pid"; then
            echo "$pid"
            return 0
        fi
        sleep 0.05
    done
    return 1
}

# e2e_saver_process: the process that draws the saver started by e2e_start:
# with a password required APP_PID is the lock holder and the saver is its
# child; without one APP_PID is the saver. Prints its pid.
e2e_saver_process() {
    if [ "$(ps -o comm= -p "$APP_PID")" = nirra-holder ]; then
        e2e_saver_child "$APP_PID"
    else
        echo "$APP_PID"
    fi
}

# e2e_colour_pixels FILE COLOUR: how many pixels of a picture are exactly
# COLOUR.
e2e_colour_pixels() {
    convert "$1" -fill black +opaque "$2" -fill white -opaque "$2" \
        -format '%[fx:round(mean*w*h)]' info:
}
