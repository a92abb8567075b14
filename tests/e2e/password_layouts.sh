# A password typed on another keyboard layout is the same password
# everywhere it is typed: set with "/A" in the Password Entry window on a
# German, Russian, Greek or Polish layout (AltGr included), with the dead
# keys of us(intl), with a Compose key, or on the second layout of two
# (xdotool locks that layout for each of its keys), its stored form is the
# hash of the text the user meant; typed the same way into the saver's
# password window under the lock holder it ends the lock with 0 and the
# desktop shows again; and typed into the holder's own prompt it ends that
# lock too. A wrong text in the saver's window is refused: the lock holds, the
# window stays, and its field is emptied, so that the right password typed
# next unlocks on its own.
#
# The keys are pressed by keysym name (xdotool key), each on the key that
# shows it in the layout, as a user would press them. The saver's window
# reads them through Qt and the holder's prompt through xkbcommon: both
# must come to the same UTF-8 text.
source "$(dirname "$0")/harness.sh"
e2e_init "$1"
PROBE=$2
DESKTOP='#ff00ff'
KEY='HKCU\Software\Tavrin Software\Nirra Screen Saver'
ulimit -c 0
e2e_set_setting Music 0

"$PROBE" paint "$DESKTOP" 600 >"$E2E_WORK/desktop.out" &
E2E_PIDS+=("$!")
for _ in $(seq 50); do [ -s "$E2E_WORK/desktop.out" ] && break; sleep 0.1; done

stored() {  # NAME: the data of a stored value of the saver's key
    e2e_reg query "$KEY" /v "$1" 2>/dev/null | awk -v name="$1" '$1 == name { print $3 }'
}

# keymap LAYOUT VARIANT OPTIONS: the server's keymap from now on.
keymap() {
    setxkbmap -display "$DISPLAY" -option "" -layout "$1" -variant "$2" ${3:+-option "$3"} ||
        e2e_fail "setxkbmap refused $*"
}

# press KEY...: presses each key (xdotool key's names, '+' for a chord).
press() {
    local key
    for key in "$@"; do xdotool key "$key"; done
}

# desktop_shows WHEN: the lock's windows are gone and the desktop shows.
desktop_shows() {
    e2e_screenshot "$E2E_WORK/unlocked.png"
    [ "$(e2e_colour_pixels "$E2E_WORK/unlocked.png" "$DESKTOP")" != 0 ] ||
        e2e_fail "the desktop did not come back ($1)"
}

# set_password WHEN PASSWORD KEY...: the keys and Return in the window of
# "/A" store the hashed form of PASSWORD. A mismatch names the text whose
# form it is when that is one of the plain readings of the keys (the dead
# key or Compose key dropped, or taken as its spacing character).
set_password() {
    local when=$1 password=$2
    shift 2
    e2e_reg delete "$KEY" /v Password /f >/dev/null 2>&1 || true
    e2e_start /A
    e2e_wait_window "Password Entry" 15 >/dev/null || e2e_fail "no Password Entry window ($when)"
    sleep 0.3
    press "$@" Return
    e2e_wait_exit "$APP_PID" 20
    [ "$EXIT_CODE" = 0 ] || e2e_fail "/A ended with '$EXIT_CODE' ($when): $(cat "$E2E_WORK/app.err")"
    python3 - "$(stored Password)" "$password" <<'PY' || e2e_fail "the stored form is not that of '$password' ($when)"
import hashlib, re, sys, unicodedata
stored, password = sys.argv[1], sys.argv[2]
m = re.fullmatch(r"PBKDF2-SHA256:(\d{1,7}):([0-9a-f]{32}):([0-9a-f]{64})", stored)
if not m:
    sys.exit("not the hashed form: %r" % stored)
def form(text):
    return hashlib.pbkdf2_hmac("sha256", text.encode("utf-8"), bytes.fromhex(m.group(2)),
                               int(m.group(1))).hex()
if form(password) == m.group(3):
    sys.exit(0)
# The readings a keyboard input that lost the dead key or Compose would give.
decomposed = unicodedata.normalize("NFD", password)
bare = "".join(c for c in decomposed if not unicodedata.combining(c))
guesses = {bare, bare.replace("n", "n'", 1), decomposed,
           unicodedata.normalize("NFC", password).replace("é", "'e").replace("ό", "΄ο")}
for guess in sorted(guesses):
    if guess != password and form(guess) == m.group(3):
        sys.exit("the stored form is that of %r (%s)" % (guess, guess.encode("utf-8").hex()))
sys.exit("the stored form is that of none of the readings tried")
PY
}

# saver_window WHEN: starts the saver under the lock holder and opens its
# password window with a key once the grace period is over.
saver_window() {
    e2e_start /S
    e2e_wait_window "Nirra Screen Saver" 15 >/dev/null || e2e_fail "no saver window ($1): $(cat "$E2E_WORK/app.err")"
    [ "$(ps -o comm= -p "$APP_PID")" = nirra-holder ] || e2e_fail "the saver does not run under the holder ($1)"
    SAVER_PID=$(e2e_saver_child "$APP_PID") || e2e_fail "no saver process under the holder ($1)"
    sleep 2.5
    xdotool type z
    PROMPT=$(e2e_wait_window "Password Entry" 5) || e2e_fail "the saver did not ask for the password ($1)"
    sleep 0.3
}

# saver_refuses WHEN KEY...: the keys and Return leave the lock held, the
# saver running and its window showing.
saver_refuses() {
    local when=$1
    shift
    press "$@" Return
    sleep 1.5
    e2e_alive "$APP_PID" || e2e_fail "a wrong text ended the lock ($when)"
    e2e_alive "$SAVER_PID" || e2e_fail "a wrong text ended the saver ($when)"
    [ "$(xdotool search --onlyvisible --name '^Password Entry$' 2>/dev/null | head -n1)" = "$PROMPT" ] ||
        e2e_fail "the password window went after a wrong text ($when)"
}

# unlocks WHEN KEY...: the keys and Return end the lock with 0, and the
# desktop shows.
unlocks() {
    local when=$1
    shift
    press "$@" Return
    e2e_wait_exit "$APP_PID" 15
    [ "$EXIT_CODE" = 0 ] || e2e_fail "the right password gave '$EXIT_CODE' ($when): $(cat "$E2E_WORK/app.err")"
    desktop_shows "$when"
}

# holder_prompt WHEN: starts a holder that has no saver beside it and
# waits for its own prompt.
e2e_holder_alone
holder_prompt() {
    local saver=$NIRRA
    NIRRA=$HOLDER_ALONE
    e2e_start
    NIRRA=$saver
    e2e_wait_holder_prompt "$1"
}

# One case a line: layout, variant, options, the password, its keys, and
# keys of a wrong text that the saver's window refuses first.
while IFS='|' read -r layout variant options password keys wrong; do
    [ -n "$layout" ] || continue
    when="$layout($variant) $options '$password'"
    keymap "$layout" "$variant" "$options"
    # shellcheck disable=SC2086
    set_password "$when" "$password" $keys
    e2e_password_flag 1
    saver_window "$when"
    # shellcheck disable=SC2086
    [ -z "$wrong" ] || saver_refuses "$when, wrong text" $wrong
    # shellcheck disable=SC2086
    unlocks "$when, the saver's window" $keys
    holder_prompt "$when"
    # shellcheck disable=SC2086
    unlocks "$when, the holder's prompt" $keys
    e2e_password_flag 0
done <<'EOF'
de|||Grüße|shift+g r udiaeresis ssharp e|g r udiaeresis ssharp e
ru|||пароль|Cyrillic_pe Cyrillic_a Cyrillic_er Cyrillic_o Cyrillic_el Cyrillic_softsign|
gr|||κωδικός|Greek_kappa Greek_omega Greek_delta Greek_iota Greek_kappa dead_acute Greek_omicron Greek_finalsmallsigma|
pl|||zażółć|z a ISO_Level3_Shift+z ISO_Level3_Shift+o ISO_Level3_Shift+l ISO_Level3_Shift+c|
de|||100€|1 0 0 ISO_Level3_Shift+e|
us|intl||café|c a f dead_acute e|
us||compose:ralt|né|n Multi_key apostrophe e|
us,ru|||aпа|a Cyrillic_pe Cyrillic_a|
EOF
e2e_pass "passwords set on other layouts, with dead keys and Compose, unlock the saver's window and the holder's prompt"
