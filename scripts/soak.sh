#!/usr/bin/env bash
# The soak: runs the real saver for SECONDS (default 600) on a private Xvfb
# with a password required, songs repeating, pictures changing every 50 ms
# and backgrounds every 200 ms, under random input (mouse moves, keys, wrong
# passwords, Esc, Cancel), then checks: it never ended nor showed an error,
# its resident memory did not grow once settled (see below), its open file
# descriptors (the song's file aside) are no more than after the settling, its
# working folder holds at most the current song, and SIGTERM ends it
# cleanly. With the password required the saver runs under the lock holder:
# the figures are the saver's own process, which must be the same one from
# start to end (a saver that died and was started again fails the soak),
# and SIGTERM goes to the holder, as an idle watcher sends it. Prints the
# figures; exits 1 on the first failed check.
# Usage: scripts/soak.sh [SECONDS] (NIRRA_BUILD_DIR picks the build).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${NIRRA_BUILD_DIR:-$root/build}
duration=${1:-600}
# Resident memory rises through the first minute of a run (the allocator's
# heap and Qt's caches reach their working size), so the run settles for a
# minute, or a third of a shorter run. A run that settled a whole minute is
# held to 2 MB of growth after it; a shorter one (the test suite's minute)
# measures while memory still rises by a few MB, and is held to 16 MB: a
# lost picture at every change (20 a second) overruns that in seconds.
settle=$((duration / 3 < 60 ? duration / 3 : 60))
if [ "$settle" -ge 60 ]; then growth_bound=2048; else growth_bound=16384; fi
# The memory is compared over windows of this length: a picture's decoding
# holds a few MB for a moment and the MIDI synthesizer holds its sound font
# (some 14 MB) while its song plays, so single readings differ by that much
# without any growth. Each reading is taken with a MIDI song open or with
# none, and only readings of one kind are compared: the least of the first
# window of that kind after the settling against the least of its last
# window. Which song plays is the saver's random pick, so the kind is chosen
# once the run is over, from the readings it gave (see choose_memory_windows):
# the readings without a MIDI song when they span two windows, else the kind
# whose readings span the longest time. One kind always spans half the run
# after the settling, so there is always a pair to compare, whatever played.
window=$((duration / 6 < 60 ? duration / 6 : 60))
password="soak-secret"

work=$(mktemp -d /tmp/nirra-soak.XXXXXX)
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "SOAK FAILED: $*" >&2; exit 1; }

export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p -m 700 "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" "$work/cwd"
cd "$work/cwd"
unset QT_QPA_PLATFORM
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
# No session bus: the soak measures the saver, not a desktop's services
# started on the soak's display. The bus named is a socket that is not there.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-session-bus"

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" \
    2>"$work/xvfb.log" &
pids+=("$!")
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$work/display")"

reg() { "$build/nirra-reg" add "$@" /f >/dev/null; }
saver_key='HKCU\Software\Tavrin Software\Nirra Screen Saver'
reg 'HKCU\Control Panel\Desktop' /v ScreenSaveUsePassword /t REG_DWORD /d 1
reg "$saver_key" /v Password /t REG_SZ /d "$password"
reg "$saver_key" /v Music /t REG_DWORD /d 2
reg "$saver_key" /v PicChangeSpeed /t REG_DWORD /d 50
reg "$saver_key" /v BackGroundEnabled /t REG_DWORD /d 1
reg "$saver_key" /v BackGroundSpeed /t REG_DWORD /d 200

"$build/nirra-saver" /S >"$work/app.out" 2>"$work/app.err" &
app=$!
pids+=("$app")
for _ in $(seq 150); do
    xdotool search --onlyvisible --name '^Nirra Screen Saver$' >/dev/null 2>&1 && break
    sleep 0.1
done
xdotool search --onlyvisible --name '^Nirra Screen Saver$' >/dev/null 2>&1 || fail "no saver window"
[ "$(ps -o comm= -p "$app")" = nirra-holder ] || fail "the saver does not run under the lock holder"
saver=$(pgrep -P "$app" -x nirra-saver | head -n1 || true)
[ -n "$saver" ] || fail "no saver process under the lock holder"

running() { kill -0 "$1" 2>/dev/null && [ "$(ps -o stat= -p "$1" | cut -c1)" != Z ]; }
alive() { running "$app" && running "$saver"; }
rss() { awk '/^VmRSS/ {print $2}' "/proc/$saver/status"; }
# The saver's private working folder: the one folder it makes in its runtime
# folder, which is the soak's own.
working_folder() { readlink -f "$(ls -d "$XDG_RUNTIME_DIR"/nirra-saver-* 2>/dev/null | head -n1)"; }
# Open file descriptors, less those of files in the working folder: a WAV
# song is read from its file as it plays, a MIDI song is read whole when it
# opens, so whether the current song holds one depends on the song. Other
# descriptors come and go too (a worker thread's wakeup descriptor lives as
# long as the thread), so, like the memory, the count is the least over
# each window: a leaked descriptor stays in every later reading.
fds() {
    local fd count=0 folder
    folder=$(working_folder)
    for fd in /proc/"$saver"/fd/*; do
        case $(readlink "$fd" 2>/dev/null) in "$folder"/*) ;; *) count=$((count + 1)) ;; esac
    done
    echo "$count"
}
error_box() {
    xdotool search --onlyvisible --name "^(Application Error|Tavrin's Nirra Screen Saver)\$" 2>/dev/null |
        head -n1 || true
}

keys=(a b c x space BackSpace Left Shift_L Tab)
# One random action; never the right password.
act() {
    local password_window
    case $((RANDOM % 6)) in
    0 | 1) xdotool mousemove $((RANDOM % 1024)) $((RANDOM % 768)) ;;
    2) xdotool key --clearmodifiers "${keys[RANDOM % ${#keys[@]}]}" ;;
    3) xdotool type --delay 5 "wrong$RANDOM"; xdotool key Return ;;
    4) xdotool key Escape ;;
    5) # Cancel: the password window's Escape, where the window is up.
       password_window=$(xdotool search --onlyvisible --name '^Password Entry$' 2>/dev/null | head -n1 || true)
       if [ -n "$password_window" ]; then xdotool key --window "$password_window" Escape; else xdotool key b; fi ;;
    esac
}

# What plays: "midi" while a MIDI song is open, "plain" while none is.
playing() {
    ls "$(working_folder)" | grep -qiE '\.midi?$' && echo midi || echo plain
}
# A resident size and what played while it was read, as "KIND SIZE", or
# nothing when the song changed between the looks.
rss_reading() {
    local before reading
    before=$(playing)
    reading=$(rss)
    [ "$(playing)" = "$before" ] && echo "$before $reading"
    return 0
}
least() { [ -z "$1" ] || [ "$2" -lt "$1" ] && echo "$2" || echo "$1"; }

# choose_memory_windows WINDOW < READINGS: the memory readings to compare,
# from lines "SECONDS KIND SIZE". The readings without a MIDI song when they
# span two windows; else the kind whose readings span the longest, its
# windows shortened to half its span so that they never overlap. Prints
# "KIND WINDOW BASE END": the kind, the windows' length and the least size
# of its first and of its last window.
choose_memory_windows() {
    awk -v window="$1" '
        !($2 in first) { first[$2] = $1 }
        { last[$2] = $1; n++; t[n] = $1; kind[n] = $2; size[n] = $3 }
        END {
            if (n == 0) exit 1
            if ("plain" in first && last["plain"] - first["plain"] >= 2 * window) {
                best = "plain"
            } else {
                for (k in first)
                    if (best == "" || last[k] - first[k] > last[best] - first[best] ||
                        (last[k] - first[k] == last[best] - first[best] && k == "plain"))
                        best = k
            }
            span = last[best] - first[best]
            w = span < 2 * window ? span / 2 : window
            for (i = 1; i <= n; i++) {
                if (kind[i] != best) continue
                if (t[i] <= first[best] + w && (base == "" || size[i] < base)) base = size[i]
                if (t[i] >= last[best] - w && (end == "" || size[i] < end)) end = size[i]
            }
            print best, w, base, end
        }'
}

start=$SECONDS
base_fds= end_fds=
: >"$work/readings"
while [ $((SECONDS - start)) -lt "$duration" ]; do
    elapsed=$((SECONDS - start))
    alive || fail "the saver ended after $elapsed s: $(tail -n3 "$work/app.err")"
    [ -z "$(error_box)" ] || fail "an error box after $elapsed s: $(tail -n3 "$work/app.err")"
    if [ "$elapsed" -ge "$settle" ]; then
        if [ "$elapsed" -lt $((settle + window)) ] || [ -z "$base_fds" ]; then
            base_fds=$(least "$base_fds" "$(fds)")
        elif [ "$elapsed" -ge $((duration - window)) ]; then
            end_fds=$(least "$end_fds" "$(fds)")
        fi
        reading=$(rss_reading)
        [ -z "$reading" ] || echo "$elapsed $reading" >>"$work/readings"
    fi
    act || true
    sleep 0.$((RANDOM % 3 + 1))
done
alive || fail "the saver ended at the close of the run"
end_fds=$(least "$end_fds" "$(fds)")
read -r rss_kind rss_window base_rss end_rss < <(choose_memory_windows "$window" <"$work/readings") ||
    fail "no reading of the memory after the settling"
[ "$rss_kind" = plain ] && compared="without a MIDI song" || compared="with a MIDI song open"
growth=$((end_rss - base_rss))

# The working folder: at most the current song. A change may be between
# extracting and deleting its picture at the moment of looking, so look a
# few times. A song is any file the player takes (the sample music holds
# WAV and MIDI songs).
songs='\.(wav|mid|midi|ogg|mp3|flac)$'
folder=$(working_folder)
for _ in 1 2 3 4 5; do
    left=$(ls -A "$folder")
    [ "$(printf '%s' "$left" | grep -c .)" -le 1 ] && ! printf '%s' "$left" | grep -qvE "$songs" && break
    sleep 0.2
done
[ "$(printf '%s' "$left" | grep -c .)" -le 1 ] || fail "the working folder holds: $left"
! printf '%s' "$left" | grep -qvE "$songs" || fail "the working folder holds more than a song: $left"

kill -TERM "$app"
for _ in $(seq 40); do running "$app" || running "$saver" || break; sleep 0.05; done
running "$app" && fail "the holder still runs two seconds after SIGTERM"
running "$saver" && fail "the saver still runs two seconds after SIGTERM"
code=0
wait "$app" || code=$?
[ "$code" = 0 ] || fail "exit code $code on SIGTERM"
[ ! -e "$folder" ] || fail "the working folder stayed after SIGTERM"
grep -q . "$work/app.err" && fail "the saver wrote to stderr: $(head -n3 "$work/app.err")"

echo "soak: ${duration} s; least RSS $compared ${base_rss} kB over its first ${rss_window} s after ${settle} s," \
     "${end_rss} kB over its last ${rss_window} s" \
     "(grew $growth kB); least open fds $base_fds then $end_fds; working folder: ${left:-empty}"
[ "$growth" -le "$growth_bound" ] || fail "resident memory grew by $growth kB (bound $growth_bound kB)"
[ "$end_fds" -le "$base_fds" ] || fail "open file descriptors went from $base_fds to $end_fds"
echo "soak: passed"
