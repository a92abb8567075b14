# The Control Panel on a real X server without a window manager: its first
# activation loads the settings; a real click on "Repeatedly" and Enter
# ("Done") store Music 2; a click on "Never" and Esc store nothing. Its
# caption is "Control Panel" for every property a window manager reads.
source "$(dirname "$0")/harness.sh"
e2e_init "$1"

key='HKCU\Software\Tavrin Software\Nirra Screen Saver'
e2e_set_setting Music 0

# stored_music: the stored Music value as the registry editor shows it.
stored_music() {
    e2e_reg query "$key" /v Music | awk '/REG_DWORD/ { print $3 }'
}

# click_at WINDOW X Y: a real click at a place of the window's client area.
click_at() {
    xdotool mousemove --sync --window "$1" "$2" "$3" click 1
}

# wait_panel: waits for the Control Panel and its first activation, which
# stores "InstallDir"; prints the window id. (Started outside, so that this
# shell keeps the process's id.)
wait_panel() {
    local id
    id=$(e2e_wait_window "Control Panel" 15) || e2e_fail "no window titled Control Panel"
    local i
    for i in $(seq 100); do
        e2e_reg query "$key" /v InstallDir >/dev/null 2>&1 && break
        sleep 0.1
    done
    e2e_reg query "$key" /v InstallDir >/dev/null 2>&1 ||
        e2e_fail "the first activation did not load the settings"
    echo "$id"
}

e2e_start
id=$(wait_panel)
for property in WM_NAME _NET_WM_NAME; do
    caption=$(xprop -id "$id" "$property")
    [ "$caption" = "$property(UTF8_STRING) = \"Control Panel\"" ] ||
        [ "$caption" = "$property(STRING) = \"Control Panel\"" ] ||
        e2e_fail "caption in $property: $caption"
done
size=$(xdotool getwindowgeometry "$id" | awk '/Geometry/ { print $2 }')
[ "$size" = 473x442 ] || e2e_fail "the window is $size, not 473x442"

# "Repeatedly": the options group at (8, 176), the button at (240, 112), 81 x 17;
# clicked on its round indicator.
click_at "$id" $((8 + 240 + 6)) $((176 + 112 + 8))
e2e_press_return "$id"
e2e_wait_exit "$APP_PID" 10
[ "$EXIT_CODE" = 0 ] || e2e_fail "Done ended with '$EXIT_CODE': $(cat "$E2E_WORK/app.err")"
[ "$(stored_music)" = 0x2 ] || e2e_fail "Done stored Music $(stored_music), expected 0x2"

e2e_reg delete "$key" /v InstallDir /f >/dev/null
e2e_start
id=$(wait_panel)
# "Never" at (240, 80) in the options group.
click_at "$id" $((8 + 240 + 6)) $((176 + 80 + 8))
xdotool windowfocus --sync "$id" 2>/dev/null || xdotool windowfocus "$id"
xdotool key --clearmodifiers Escape
e2e_wait_exit "$APP_PID" 10
[ "$EXIT_CODE" = 0 ] || e2e_fail "Esc ended with '$EXIT_CODE'"
[ "$(stored_music)" = 0x2 ] || e2e_fail "Esc stored Music $(stored_music)"

# "&Add" at (144, 80) in the options group opens the real open dialog, which
# works without a window manager: a typed path and Enter add the picture,
# and a click on Done stores it.
convert -size 8x6 xc:red "$E2E_WORK/mine.bmp"
e2e_start
id=$(wait_panel)
click_at "$id" $((8 + 144 + 37)) $((176 + 80 + 12))
dialog=$(e2e_wait_window "Open" 10) || e2e_fail "no open dialog"
xdotool windowfocus --sync "$dialog" 2>/dev/null || xdotool windowfocus "$dialog"
xdotool type --delay 20 "$E2E_WORK/mine.bmp"
xdotool key --clearmodifiers Return
for _ in $(seq 50); do
    xdotool search --onlyvisible --name '^Open$' >/dev/null 2>&1 || break
    sleep 0.1
done
# "&Add" keeps the focus, so Enter would press it again: "Done" at
# (368, 160) is clicked instead. On a loaded machine the panel may not yet
# take the click the moment the dialog is gone: clicked again until it ends.
for _ in $(seq 10); do
    click_at "$id" $((8 + 368 + 37)) $((176 + 160 + 12))
    e2e_wait_exit "$APP_PID" 2
    [ "$EXIT_CODE" = timeout ] || break
done
[ "$EXIT_CODE" = 0 ] || e2e_fail "Done after Add ended with '$EXIT_CODE'"
e2e_reg query "$key\Custom Pictures" /v 0 | grep -q "REG_SZ *$E2E_WORK/mine.bmp\$" ||
    e2e_fail "the added picture was not stored: $(e2e_reg query "$key\Custom Pictures" /s)"
e2e_pass "settings loaded at the first activation, Done stored the click, Esc stored nothing, Add stored a picture"
