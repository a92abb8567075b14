# The saver as MATE and Xfce start it: an environment of DISPLAY, HOME,
# PATH, LANG, LANGUAGE, XAUTHORITY and the session bus alone, with no
# XDG_RUNTIME_DIR and no USER. In the host's window (XSCREENSAVER_WINDOW in
# upper-case hex) the run draws and says nothing; stopped for five seconds
# and continued, as MATE does under its unlock dialog, it goes on where it
# was: frames again within a second, the song going on; on SIGTERM it ends
# and leaves nothing in /tmp. Under the lock holder the holder and its saver
# share one runtime folder, which outlives a saver that dies and goes with
# the holder.
# Usage: minimal_environment.sh BUILD_DIR X11_PROBE AUDIO_CHECK
source "$(dirname "$0")/harness.sh"
e2e_init "$1"
PROBE=$2
AUDIO_CHECK=$3
e2e_install_copy pics.ar bg.ar
HOME_DIR="$E2E_WORK/home"
mkdir -p "$HOME_DIR"
# The settings where a program without XDG_CONFIG_HOME looks: ~/.config.
export XDG_CONFIG_HOME="$HOME_DIR/.config"
mkdir -p "$E2E_WORK/songs"
"$AUDIO_CHECK" tone "$E2E_WORK/songs/tone.wav" 1000 20 || e2e_fail "cannot make the tone"
e2e_pack "$INSTALL/music.ar" "$E2E_WORK/songs/tone.wav"
e2e_set_setting Music 1

# minimal NAME ARGS...: the program in MATE's environment, its output in
# NAME.out and NAME.err, its song in NAME.raw; NAME_PID its process.
minimal() {
    local name=$1
    shift
    local bus="unix:path=$E2E_WORK/no-session-bus"  # a session bus that answers nobody
    env -i DISPLAY="$DISPLAY" HOME="$HOME_DIR" PATH="$PATH" LANG=C.UTF-8 LANGUAGE=C \
        ${XAUTHORITY:+XAUTHORITY="$XAUTHORITY"} DBUS_SESSION_BUS_ADDRESS="$bus" \
        SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$E2E_WORK/$name.raw" \
        ${XSCREENSAVER_WINDOW:+XSCREENSAVER_WINDOW="$XSCREENSAVER_WINDOW"} \
        "$NIRRA" "$@" >"$E2E_WORK/$name.out" 2>"$E2E_WORK/$name.err" &
    local pid=$!
    E2E_PIDS+=("$pid")
    RUN_PIDS+=("$pid")
    printf -v "${name}_PID" %s "$pid"
}

# runtime_of PID: the XDG_RUNTIME_DIR that a process was started with.
runtime_of() {
    tr '\0' '\n' <"/proc/$1/environ" | sed -n 's/^XDG_RUNTIME_DIR=//p'
}

# runtime_named_by PID: the XDG_RUNTIME_DIR that a saver named for itself
# (its start environment does not show it): the folder that holds its
# working folder, which it keeps open.
runtime_named_by() {
    local folder
    folder=$(find "/proc/$1/fd" -lname "*/nirra-saver-$1-*" -printf '%l\n' 2>/dev/null | head -n1)
    [ -z "$folder" ] || dirname "$folder"
}

# check_private_runtime FOLDER WHO: a runtime folder of the user's own,
# mode 0700, that is not Qt's fallback; RUNTIME names it.
check_private_runtime() {
    RUNTIME=$1
    [ -n "$RUNTIME" ] || e2e_fail "$2 runs without XDG_RUNTIME_DIR"
    [ "$(stat -c '%a %u' "$RUNTIME")" = "700 $(id -u)" ] ||
        e2e_fail "$2's runtime folder $RUNTIME: $(stat -c '%a %U' "$RUNTIME")"
    case "$RUNTIME" in /tmp/runtime-*) e2e_fail "$2 runs in Qt's fallback $RUNTIME" ;; esac
}

# The system's runtime folder for the user, when the saver is to take it:
# then it lists after each run what it listed before, and is never removed.
SYSTEM_RUNTIME=/run/user/$(id -u)
if [ -d "$SYSTEM_RUNTIME" ] && [ ! -L "$SYSTEM_RUNTIME" ] &&
    [ "$(stat -c '%a %u' "$SYSTEM_RUNTIME")" = "700 $(id -u)" ]; then
    ls -A "$SYSTEM_RUNTIME" >"$E2E_WORK/system-runtime.before"
else
    SYSTEM_RUNTIME=""
fi

# check_runtime_gone FOLDER WHO: a folder the program made is gone; the
# system's holds what it held.
check_runtime_gone() {
    if [ "$1" = "$SYSTEM_RUNTIME" ]; then
        ls -A "$1" | diff "$E2E_WORK/system-runtime.before" - >/dev/null ||
            e2e_fail "$2 left in $1: $(ls -A "$1" | diff "$E2E_WORK/system-runtime.before" -)"
    elif [ -e "$1" ]; then
        e2e_fail "$2 left its runtime folder: $(find "$1")"
    fi
}

# check_runtime_owner FOLDER PID: the folder is the system's, where it is
# there, or else one that the process PID made for itself.
check_runtime_owner() {
    if [ -n "$SYSTEM_RUNTIME" ]; then
        [ "$1" = "$SYSTEM_RUNTIME" ] || e2e_fail "$1 is used, not $SYSTEM_RUNTIME"
    else
        case "$1" in /tmp/*-"$2"-*) ;; *) e2e_fail "$1 is not the own folder of process $2" ;; esac
    fi
}

# left_in_tmp PID: what a process of that id left directly in /tmp.
left_in_tmp() {
    find /tmp -maxdepth 1 -newer "$E2E_WORK/start" -name "*-$1-*" 2>/dev/null
}

# screen_of NAME: a screenshot of the host window's place.
screen_of() {
    e2e_screenshot "$E2E_WORK/$1.png"
    convert "$E2E_WORK/$1.png" -crop 320x240+100+100 +repage "$E2E_WORK/$1.png"
}

bytes() { stat -c %s "$1" 2>/dev/null || echo 0; }

# What the runs make outside the test's folder goes at the test's end, also
# when it fails: each run's own runtime folder, Qt's fallback folder should
# a run make it, and the lock files of a program without a runtime folder
# that were not there before, once nobody holds them.
RUN_PIDS=()
OUTSIDE=()
for file in "/tmp/runtime-$(id -un)" "/tmp/TavrinsNirraScreenSaver-$(id -u).lock" \
    "/tmp/TavrinsNirraScreenSaverMusic-$(id -u).lock"; do
    [ -e "$file" ] || OUTSIDE+=("$file")
done
remove_outside() {
    e2e_cleanup
    local pid file
    for pid in "${RUN_PIDS[@]}"; do
        rm -rf /tmp/nirra-runtime-"$pid"-*
    done
    for file in "${OUTSIDE[@]}"; do
        if [ -d "$file" ]; then
            rm -rf "$file"
        elif [ -f "$file" ]; then
            flock -n "$file" rm -f "$file" || true
        fi
    done
}
trap remove_outside EXIT
touch "$E2E_WORK/start"
e2e_open_host "$PROBE"
XSCREENSAVER_WINDOW=$(printf '0x%X' "$HOST") minimal hosted --root
sleep 3
e2e_alive "$hosted_PID" || e2e_fail "the hosted run ended: $(cat "$E2E_WORK/hosted.err")"
xwininfo -children -id "$HOST" | grep -q '"Nirra Screen Saver"' || e2e_fail "the run is not in the host's window"
check_private_runtime "$(runtime_named_by "$hosted_PID")" "the hosted run"
hosted_runtime=$RUNTIME
check_runtime_owner "$RUNTIME" "$hosted_PID"

# Stopped, nothing changes on the screen and nothing is played.
kill -STOP "$hosted_PID"
sleep 0.5
screen_of stopped-a
stopped_bytes=$(bytes "$E2E_WORK/hosted.raw")
sleep 4.5
screen_of stopped-b
[ "$(e2e_changed_pixels "$E2E_WORK/stopped-a.png" "$E2E_WORK/stopped-b.png")" = 0 ] ||
    e2e_fail "the screen changed while the run was stopped"
[ "$(bytes "$E2E_WORK/hosted.raw")" = "$stopped_bytes" ] || e2e_fail "the song went on while stopped"
kill -CONT "$hosted_PID"
sleep 1
screen_of continued
[ "$(e2e_changed_pixels "$E2E_WORK/stopped-b.png" "$E2E_WORK/continued.png")" != 0 ] ||
    e2e_fail "no new frame within a second of SIGCONT"
continued_bytes=$(bytes "$E2E_WORK/hosted.raw")
sleep 2
# The song plays on after the stop: two more seconds of it, and of the tone,
# not of silence after a song that ended or stopped.
tail -c +$((continued_bytes + 1)) "$E2E_WORK/hosted.raw" >"$E2E_WORK/after-stop.raw"
"$AUDIO_CHECK" scan "$E2E_WORK/after-stop.raw" 1000 >"$E2E_WORK/after-stop.scan"
awk '$1 == "tone" { exit !($2 >= 1.5) }' "$E2E_WORK/after-stop.scan" ||
    e2e_fail "the song did not go on after SIGCONT: $(cat "$E2E_WORK/after-stop.scan")"

kill -TERM "$hosted_PID"
e2e_wait_exit "$hosted_PID" 5
[ "$EXIT_CODE" = 0 ] || e2e_fail "the hosted run ended with '$EXIT_CODE': $(cat "$E2E_WORK/hosted.err")"
[ ! -s "$E2E_WORK/hosted.err" ] || e2e_fail "the hosted run reported: $(cat "$E2E_WORK/hosted.err")"
check_runtime_gone "$hosted_runtime" "the hosted run"
left=$(left_in_tmp "$hosted_PID")
[ -z "$left" ] || e2e_fail "the hosted run left in /tmp: $left"

# Under the lock holder: the saver that the holder executed in its own
# process made the folder, the holder's savers run in it, a saver that
# dies leaves it to the next, and the holder removes it at its end.
e2e_store_password secret
e2e_password_flag 1
minimal locked /S
saver=$(e2e_saver_child "$locked_PID" 15) || e2e_fail "the holder started no saver: $(cat "$E2E_WORK/locked.err")"
[ "$(ps -o comm= -p "$locked_PID")" = nirra-holder ] || e2e_fail "/S did not hand over to the holder"
check_private_runtime "$(runtime_of "$saver")" "the holder's saver"
[ "$(runtime_named_by "$saver")" = "$RUNTIME" ] || e2e_fail "the saver works outside $RUNTIME"
check_runtime_owner "$RUNTIME" "$locked_PID"
sleep 2
kill -KILL "$saver"
next=""
for i in $(seq 100); do
    next=$(e2e_saver_child "$locked_PID" 1 || true)
    [ -n "$next" ] && [ "$next" != "$saver" ] && break
    sleep 0.1
done
[ -n "$next" ] && [ "$next" != "$saver" ] || e2e_fail "the holder started no saver again"
for i in $(seq 50); do
    [ -n "$(runtime_named_by "$next")" ] && break
    sleep 0.1
done
[ "$(runtime_named_by "$next")" = "$RUNTIME" ] ||
    e2e_fail "the next saver does not work in $RUNTIME: $(ls -la "$RUNTIME" 2>&1)"
[ "$(runtime_of "$next")" = "$RUNTIME" ] || e2e_fail "the next saver runs in $(runtime_of "$next")"
kill -TERM "$locked_PID"
e2e_wait_exit "$locked_PID" 10
[ "$EXIT_CODE" != timeout ] || e2e_fail "the holder did not end on SIGTERM"
! e2e_alive "$next" || e2e_fail "the saver outlived its holder"
check_runtime_gone "$RUNTIME" "the holder"
left=$(left_in_tmp "$locked_PID")
[ -z "$left" ] || e2e_fail "the lock left in /tmp: $left"
! grep -q "XDG_RUNTIME_DIR" "$E2E_WORK/locked.err" || e2e_fail "the lock reported: $(cat "$E2E_WORK/locked.err")"
e2e_pass "no runtime folder given: none asked for, none left; a stopped run goes on where it was"
