# The saver drawn into another program's window: "--window-id ID",
# XSCREENSAVER_WINDOW, "/P ID" and "--root". Inside the window the run
# shows, around it nothing changes; the user's moves and keys are the
# host's business, even with the password flag on; a second run beside the
# first is not refused, and only one of them plays music, a preview none; a
# run ends on SIGTERM and when its window goes, and leaves nothing behind. The host
# window is the x11_probe's magenta 320 x 240 window at (100, 100).
source "$(dirname "$0")/harness.sh"
e2e_init "$1"
PROBE=$2
xsetroot -solid grey50  # a desktop that is neither black nor a picture
e2e_password_flag 1

# start_hosted NAME ARGS...: a run whose music, if any, SDL writes to
# $E2E_WORK/NAME.raw; NAME_PID its process.
start_hosted() {
    local name=$1
    shift
    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$E2E_WORK/$name.raw" "$NIRRA" "$@" \
        >"$E2E_WORK/$name.out" 2>"$E2E_WORK/$name.err" &
    local pid=$!
    E2E_PIDS+=("$pid")
    printf -v "${name}_PID" %s "$pid"
}

# changed_outside BEFORE AFTER: the pixels that differ around the host's
# place, in the four bands that frame it.
changed_outside() {
    local band total=0 n
    for band in 1024x100+0+0 1024x428+0+340 100x240+0+100 604x240+420+100; do
        convert "$1" -crop "$band" +repage "$E2E_WORK/band-a.png"
        convert "$2" -crop "$band" +repage "$E2E_WORK/band-b.png"
        n=$(e2e_changed_pixels "$E2E_WORK/band-a.png" "$E2E_WORK/band-b.png")
        total=$((total + ${n%%.*}))
    done
    echo "$total"
}

# check_drawn NAME: after a moment the host shows pictures (it varies, and
# is not all magenta) and nothing around it changed.
check_drawn() {
    sleep 3
    e2e_screenshot "$E2E_WORK/$1.png"
    convert "$E2E_WORK/$1.png" -crop 320x240+100+100 +repage "$E2E_WORK/$1-inside.png"
    local variation magenta outside
    variation=$(e2e_variation "$E2E_WORK/$1-inside.png")
    awk "BEGIN { exit !($variation > 0.05) }" || e2e_fail "$1: the host shows no pictures ($variation)"
    magenta=$(convert "$E2E_WORK/$1-inside.png" -fill black +opaque '#ff00ff' -fill white \
        -opaque '#ff00ff' -format '%[fx:mean]' info:)
    awk "BEGIN { exit !($magenta < 0.01) }" || e2e_fail "$1: the host is not drawn all over ($magenta)"
    outside=$(changed_outside "$E2E_WORK/before.png" "$E2E_WORK/$1.png")
    [ "$outside" = 0 ] || e2e_fail "$1: $outside pixels changed outside the host"
}

# saver_windows_in_host: how many saver windows the host holds.
saver_windows_in_host() {
    xwininfo -children -id "$HOST" | grep -c '^ *0x[0-9a-f]* "Nirra Screen Saver"' || true
}

# ends_with_0 NAME PID HOW: the run ended by itself with 0 within 5 s.
ends_with_0() {
    e2e_wait_exit "$2" 5
    [ "$EXIT_CODE" = 0 ] || e2e_fail "$1 ended with '$EXIT_CODE' $3: $(cat "$E2E_WORK/$1.err")"
}

e2e_open_host "$PROBE"
e2e_screenshot "$E2E_WORK/before.png"

# Two runs in one window, as xscreensaver starts one a monitor: the first
# by the option, the second by xscreensaver's variable.
start_hosted first --window-id "$(printf '0x%x' "$HOST")"
check_drawn first
[ "$(saver_windows_in_host)" = 1 ] || e2e_fail "the first run is not in the host window"

# Past the grace period, moves and keys over the window: a full-screen run
# would ask for the password now.
for point in "150 150" "300 250" "200 300" "400 120" "120 320" "250 200" "350 150"; do
    xdotool mousemove $point
    sleep 0.05
done
xdotool type xyz
xdotool key Return
sleep 1
e2e_alive "$first_PID" || e2e_fail "the user's input ended the run: $(cat "$E2E_WORK/first.err")"
[ -z "$(xdotool search --onlyvisible --name '^Password Entry$' 2>/dev/null || true)" ] ||
    e2e_fail "the run showed its password window"
"$PROBE" grab-keyboard >/dev/null || e2e_fail "the run holds the keyboard"

XSCREENSAVER_WINDOW=$HOST start_hosted second --root
check_drawn second
[ "$(saver_windows_in_host)" = 2 ] || e2e_fail "the second run is not in the host window"
e2e_alive "$first_PID" || e2e_fail "the first run ended beside the second: $(cat "$E2E_WORK/first.err")"
[ -e "$E2E_WORK/first.raw" ] || e2e_fail "the first run played no music"
[ ! -e "$E2E_WORK/second.raw" ] || e2e_fail "the second run played music too"
kill -TERM "$first_PID"
ends_with_0 first "$first_PID" "on SIGTERM"
e2e_alive "$second_PID" || e2e_fail "the second run ended with the first"
kill "$HOST_PID"
ends_with_0 second "$second_PID" "when its window went"

# A preview: drawn the same, silent, and the Control Panel still opens
# beside it.
e2e_open_host "$PROBE"
start_hosted preview /P "$HOST"
check_drawn preview
[ ! -e "$E2E_WORK/preview.raw" ] || e2e_fail "the preview played music"
e2e_start
e2e_wait_window "Control Panel" 15 >/dev/null || e2e_fail "no Control Panel beside the preview"
kill -TERM "$APP_PID"
e2e_wait_exit "$APP_PID" 5
kill "$HOST_PID"
ends_with_0 preview "$preview_PID" "when its window went"
e2e_open_host "$PROBE"
start_hosted preview /p "$HOST"
sleep 2
e2e_alive "$preview_PID" || e2e_fail "the preview did not start: $(cat "$E2E_WORK/preview.err")"
kill -TERM "$preview_PID"
ends_with_0 preview "$preview_PID" "on SIGTERM"
kill "$HOST_PID"

# On the root window, without xscreensaver's variable: the whole screen.
start_hosted root --root
sleep 3
e2e_screenshot "$E2E_WORK/root.png"
variation=$(e2e_variation "$E2E_WORK/root.png")
awk "BEGIN { exit !($variation > 0.05) }" || e2e_fail "--root shows no pictures ($variation)"
kill -TERM "$root_PID"
ends_with_0 root "$root_PID" "on SIGTERM"

# A window that is not there: a clear line, exit code 1, nothing shown.
start_hosted missing --window-id 0x7fffff
e2e_wait_exit "$missing_PID" 10
[ "$EXIT_CODE" = 1 ] || e2e_fail "a missing window gave '$EXIT_CODE'"
grep -q "There is no window 0x7fffff to draw into" "$E2E_WORK/missing.err" ||
    e2e_fail "a missing window said: $(cat "$E2E_WORK/missing.err")"

for run in first second preview root; do
    [ ! -s "$E2E_WORK/$run.err" ] || e2e_fail "the $run run reported: $(cat "$E2E_WORK/$run.err")"
done
[ -z "$(ls -A .)" ] || e2e_fail "the start folder holds new files: $(ls -A .)"
leftover=$(e2e_working_folders)
[ -z "$leftover" ] || e2e_fail "a private working folder is left: $leftover"
e2e_pass "drawn into the window and nowhere else, side by side, one music, ended by SIGTERM and by the window's end"
