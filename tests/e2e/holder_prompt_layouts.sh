# The lock holder's own prompt types with the keyboard's own keymap: a
# password stored as UTF-8 unlocks when typed on a German, Russian, Greek
# or Polish layout (AltGr included), with the dead keys of us(intl), with a
# Compose key, and on the second layout of two; a
# keymap set while the prompt shows is followed. A wrong text is refused.
# Caps Lock shows on the prompt while it is locked and goes when it is let
# go, and with two layouts the prompt follows the switch between them.
#
# The keys are pressed by keysym name (xdotool key), each on the key that
# shows it, as a user would press them; for a keysym of another layout of
# the keymap xdotool locks that layout for the press and the one before
# back after it, and x11_probe's "group" switches layouts for good.
source "$(dirname "$0")/harness.sh"
e2e_init "$1"
PROBE=$2
ulimit -c 0
e2e_password_flag 1

# keymap LAYOUT VARIANT OPTIONS: the server's keymap from now on.
keymap() {
    setxkbmap -display "$DISPLAY" -option "" -layout "$1" -variant "$2" ${3:+-option "$3"} ||
        e2e_fail "setxkbmap refused $*"
}

# No saver beside the holder, so it asks for the password itself.
e2e_holder_alone
NIRRA=$HOLDER_ALONE

# start_prompt WHEN: starts the holder and waits for its prompt.
start_prompt() {
    e2e_start
    e2e_wait_holder_prompt "$1"
}

# press KEY...: presses each key (xdotool key's names, '+' for a chord).
press() {
    local key
    for key in "$@"; do xdotool key "$key"; done
}

# unlocks WHEN KEY...: the keys and Return end the lock with 0.
unlocks() {
    local when=$1
    shift
    press "$@" Return
    e2e_wait_exit "$APP_PID" 10
    [ "$EXIT_CODE" = 0 ] || e2e_fail "the right password gave '$EXIT_CODE' ($when): $(cat "$E2E_WORK/app.err")"
}

# refused WHEN KEY...: the keys and Return leave the lock held.
refused() {
    local when=$1
    shift
    press "$@" Return
    sleep 1
    e2e_alive "$APP_PID" || e2e_fail "a wrong text ended the lock ($when)"
}

# One case a line: layout, variant, options, the password, its keys.
while IFS='|' read -r layout variant options password keys; do
    [ -n "$layout" ] || continue
    when="$layout($variant) $options"
    keymap "$layout" "$variant" "$options"
    e2e_store_password "$password"
    start_prompt "$when"
    # shellcheck disable=SC2086
    unlocks "$when" $keys
done <<'EOF'
de|||Grüße€|shift+g r udiaeresis ssharp e ISO_Level3_Shift+e
ru|||пароль|Cyrillic_pe Cyrillic_a Cyrillic_er Cyrillic_o Cyrillic_el Cyrillic_softsign
gr|||κωδικός|Greek_kappa Greek_omega Greek_delta Greek_iota Greek_kappa dead_acute Greek_omicron Greek_finalsmallsigma
pl|||zażółć|z a ISO_Level3_Shift+z ISO_Level3_Shift+o ISO_Level3_Shift+l ISO_Level3_Shift+c
us|intl||café|c a f dead_acute e
us||compose:ralt|né|n Multi_key apostrophe e
us,ru|||aпа|a Cyrillic_pe Cyrillic_a
EOF

# A keymap set while the prompt shows is the one the keys type with; a
# wrong text is refused, the right one unlocks.
keymap us "" ""
e2e_store_password "пароль"
start_prompt "keymap changed"
keymap ru "" ""
sleep 0.5
refused "letters swapped" Cyrillic_a Cyrillic_pe Cyrillic_er Cyrillic_o Cyrillic_el Cyrillic_softsign
refused "one letter short" Cyrillic_pe Cyrillic_a Cyrillic_er Cyrillic_o Cyrillic_el
unlocks "keymap changed" Cyrillic_pe Cyrillic_a Cyrillic_er Cyrillic_o Cyrillic_el Cyrillic_softsign

# snap FILE: the screen, after the holder has drawn what just changed.
snap() {
    sleep 0.5
    e2e_screenshot "$1"
}

# Caps Lock shows while it is locked, and only then.
keymap us "" ""
e2e_store_password "abc"
start_prompt "Caps Lock"
snap "$E2E_WORK/caps-off.png"
press Caps_Lock
snap "$E2E_WORK/caps-on.png"
press Caps_Lock
snap "$E2E_WORK/caps-off-again.png"
[ "$(e2e_changed_pixels "$E2E_WORK/caps-off.png" "$E2E_WORK/caps-on.png")" != 0 ] ||
    e2e_fail "the prompt does not show Caps Lock"
[ "$(e2e_changed_pixels "$E2E_WORK/caps-off.png" "$E2E_WORK/caps-off-again.png")" = 0 ] ||
    e2e_fail "the prompt still shows Caps Lock after it was let go"
# A Caps Lock left on types capitals: the lower-case password is refused.
press Caps_Lock
refused "Caps Lock on" a b c
press Caps_Lock

# With two layouts the prompt names the one in use, and follows a switch.
keymap us,ru "" ""
snap "$E2E_WORK/layout-us.png"
"$PROBE" group 1 >/dev/null
snap "$E2E_WORK/layout-ru.png"
"$PROBE" group 0 >/dev/null
snap "$E2E_WORK/layout-us-again.png"
[ "$(e2e_changed_pixels "$E2E_WORK/caps-off.png" "$E2E_WORK/layout-us.png")" != 0 ] ||
    e2e_fail "the prompt names no layout with two of them"
[ "$(e2e_changed_pixels "$E2E_WORK/layout-us.png" "$E2E_WORK/layout-ru.png")" != 0 ] ||
    e2e_fail "the prompt did not follow the switch to the second layout"
[ "$(e2e_changed_pixels "$E2E_WORK/layout-us.png" "$E2E_WORK/layout-us-again.png")" = 0 ] ||
    e2e_fail "the prompt did not come back to the first layout"
unlocks "two layouts" a b c
e2e_pass "the holder's own prompt types with every layout, dead key and Compose key"
