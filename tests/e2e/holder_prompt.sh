# The lock holder asks for the password itself when the saver cannot run:
# when there is no saver to start, when its start-up fails (an unreadable
# "pics.ar", or a song that cannot be decoded: its box shows first), and when it ended more often than three
# times a minute, signalled or killed. Its prompt shows a dot for each typed character, takes
# Backspace, empties the field after a wrong text and ends the lock with
# the right one (with no stored password, with the empty text), all on a
# covered, held screen.
source "$(dirname "$0")/harness.sh"
e2e_init "$1"
PROBE=$2
DESKTOP='#ff00ff'
ulimit -c 0
e2e_set_setting Music 0
e2e_install_copy pics.ar bg.ar music.ar
e2e_password_flag 1
"$PROBE" paint "$DESKTOP" 600 >"$E2E_WORK/desktop.out" &
E2E_PIDS+=("$!")
for _ in $(seq 50); do [ -s "$E2E_WORK/desktop.out" ] && break; sleep 0.1; done

# held WHEN FILE: FILE is a screenshot of the covered screen, and another
# client cannot grab the keyboard.
held() {
    e2e_screenshot "$2"
    [ "$(e2e_colour_pixels "$2" "$DESKTOP")" = 0 ] || e2e_fail "the desktop shows ($1)"
    ! "$PROBE" grab-keyboard >/dev/null || e2e_fail "another client grabbed the keyboard ($1)"
}

# refused WHEN TEXT: TEXT and Enter leave the lock, with an empty field.
refused() {
    xdotool type "$2"
    sleep 0.3
    held "$1, typed" "$E2E_WORK/typed.png"
    [ "$(e2e_changed_pixels "$E2E_WORK/empty.png" "$E2E_WORK/typed.png")" != 0 ] ||
        e2e_fail "no dots for the typed text ($1)"
    xdotool key Return
    sleep 1.5
    e2e_alive "$APP_PID" || e2e_fail "a wrong text ended the lock ($1)"
    held "$1, refused" "$E2E_WORK/refused.png"
    [ "$(e2e_changed_pixels "$E2E_WORK/empty.png" "$E2E_WORK/refused.png")" = 0 ] ||
        e2e_fail "the field kept its dots after a wrong text ($1)"
}

# unlocks WHEN TEXT [KEY...]: TEXT typed and the keys pressed end the lock
# with 0, and the desktop shows.
unlocks() {
    local when=$1 text=$2 key
    shift 2
    [ -z "$text" ] || xdotool type "$text"
    for key in "$@"; do xdotool key "$key"; done
    e2e_wait_exit "$APP_PID" 10
    [ "$EXIT_CODE" = 0 ] || e2e_fail "the right password gave '$EXIT_CODE' ($when)"
    e2e_screenshot "$E2E_WORK/unlocked.png"
    [ "$(e2e_colour_pixels "$E2E_WORK/unlocked.png" "$DESKTOP")" != 0 ] ||
        e2e_fail "the desktop did not come back ($when)"
}

# No saver beside the holder: it cannot start at all.
e2e_holder_alone
saver=$NIRRA
NIRRA=$HOLDER_ALONE
for case in stored none; do
    if [ "$case" = stored ]; then e2e_store_password "Open Sesame"; else e2e_store_password ""; fi
    e2e_start
    e2e_wait_holder_prompt "no saver, $case"
    held "no saver, $case" "$E2E_WORK/empty.png"
    [ "$(convert "$E2E_WORK/empty.png" -format '%[fx:maxima]' info:)" != 0 ] ||
        e2e_fail "the prompt shows no text ($case)"
    if [ "$case" = stored ]; then
        refused "wrong case" "open sesame"
        unlocks "stored, Backspace" "Open Sesamez" BackSpace Return
    else
        refused "text without a password" "x"
        unlocks "no password, the empty text" "" Return
    fi
done
NIRRA=$saver
e2e_store_password "Open Sesame"

# An unreadable "pics.ar" (a folder stands in, as root reads any file):
# the box tells why, then the holder holds the screen and asks.
mv "$INSTALL/pics.ar" "$E2E_WORK/pics.ar"
mkdir "$INSTALL/pics.ar"
e2e_start /S
box=$(e2e_wait_window "Application Error" 15) || e2e_fail "no start-up error box"
grep -q "nirra-saver: Exception E" "$E2E_WORK/app.err" || e2e_fail "the box's text: $(cat "$E2E_WORK/app.err")"
# The box holds the input while it shows: another client's grab fails.
sleep 0.5
held "the start-up box" "$E2E_WORK/box.png"
e2e_press_return "$box"
e2e_wait_holder_prompt "unreadable pics.ar"
held "after the box" "$E2E_WORK/empty.png"
[ "$(grep -c 'nirra-saver: Exception' "$E2E_WORK/app.err")" = 1 ] || e2e_fail "the failing start-up ran again"
unlocks "after the box" "Open Sesame" Return
rmdir "$INSTALL/pics.ar"
mv "$E2E_WORK/pics.ar" "$INSTALL/pics.ar"

# A song that cannot be decoded fails the start-up only once the first
# frame has shown, the saver holding the screen by then: the box still
# tells why, the screen stays held, and the holder asks.
mv "$INSTALL/music.ar" "$E2E_WORK/music.ar"
echo "not a song" >"$E2E_WORK/bad.ogg"
e2e_pack "$INSTALL/music.ar" "$E2E_WORK/bad.ogg"
e2e_set_setting Music 1
e2e_start /S
box=$(e2e_wait_window "Application Error" 15) || e2e_fail "no error box for the song"
grep -q "Not an Ogg Vorbis audio stream" "$E2E_WORK/app.err" || e2e_fail "the song's box: $(cat "$E2E_WORK/app.err")"
held "the song's box" "$E2E_WORK/box.png"
e2e_press_return "$box"
e2e_wait_holder_prompt "undecodable song"
held "after the song's box" "$E2E_WORK/empty.png"
[ "$(grep -c 'nirra-saver: Exception' "$E2E_WORK/app.err")" = 1 ] || e2e_fail "the failing start-up ran again"
unlocks "after the song's box" "Open Sesame" Return
e2e_set_setting Music 0
mv "$E2E_WORK/music.ar" "$INSTALL/music.ar"

# A saver that ends a fourth time within the minute is not started again.
# A termination signal to the saver alone is such an end too: only the
# holder's own signals end the lock. A saver that ends in order leaves its
# grabs for the holder to take over, as a crashed one does: another client
# that tries to grab the keyboard once a millisecond never gets it.
e2e_start /S
e2e_wait_window "Nirra Screen Saver" 15 >/dev/null || e2e_fail "no saver window"
"$PROBE" contend 60 >"$E2E_WORK/contend.out" &
contender=$!
E2E_PIDS+=("$contender")
for signal in TERM INT HUP KILL; do
    child=$(e2e_saver_child "$APP_PID" 15) || e2e_fail "no saver for SIG$signal"
    e2e_wait_window "Nirra Screen Saver" 15 >/dev/null || e2e_fail "no saver window for SIG$signal"
    sleep 0.5  # the hand-over
    kill -"$signal" "$child"
    while e2e_alive "$child"; do sleep 0.05; done
    e2e_alive "$APP_PID" || e2e_fail "SIG$signal to the saver ended the lock"
    sleep 0.2
done
e2e_wait_holder_prompt "four deaths"
kill -TERM "$contender"
wait "$contender" || true
[ "$(tail -n1 "$E2E_WORK/contend.out")" = 0 ] ||
    e2e_fail "another client got the keyboard $(tail -n1 "$E2E_WORK/contend.out") times as the saver ended"
[ -z "$(pgrep -P "$APP_PID" -x nirra-saver)" ] || e2e_fail "a fifth saver started"
held "four deaths" "$E2E_WORK/empty.png"
unlocks "four deaths" "Open Sesame" Return
e2e_pass "the holder's own prompt: dots, Backspace, wrong text refused, right one unlocks"
