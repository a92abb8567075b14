# On a HiDPI screen the windows grow with the screen's scale. Qt takes the
# scale from the X resource Xft.dpi (96 dots per inch is 1) or from
# QT_SCALE_FACTOR: the Control Panel (473 x 442 window pixels) and the
# password window (257 x 89) show at 1.5 times their size at 144 dpi and at
# twice it at 192 dpi or QT_SCALE_FACTOR=2, in screen pixels. At 192 dpi a
# screenshot of the Control Panel has that size, and its two logos are the
# ones drawn at twice the size, not the small ones stretched: each is
# closer to the large drawing than to the small one. The saver's window
# covers the whole screen at every scale, and shows its pictures.
# Usage: hidpi_windows.sh BUILD_DIR
source "$(dirname "$0")/harness.sh"
e2e_init "$1" 1600x1200x24
LOGOS="$BIN_DIR/controlpanel/logos"

# set_scale DPI|none [QT_SCALE_FACTOR]: the screen's resources, read by
# every program started afterwards (the Xvfb keeps them, as it never
# resets), and the scale factor of the next starts.
set_scale() {
    if [ "$1" = none ]; then
        xrdb -nocpp -load /dev/null
    else
        echo "Xft.dpi: $1" | xrdb -nocpp -load
    fi
    if [ -n "${2:-}" ]; then export QT_SCALE_FACTOR=$2; else unset QT_SCALE_FACTOR; fi
}

# window_size ID: "WIDTHxHEIGHT" of a window in screen pixels.
window_size() {
    xwininfo -id "$1" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'
}

# stop_app: ends the program of the row with SIGTERM, as a desktop's logout does.
stop_app() {
    kill -TERM "$APP_PID"
    e2e_wait_exit "$APP_PID" 10
    [ "$EXIT_CODE" = 0 ] || e2e_fail "$1 ended with '$EXIT_CODE' on SIGTERM: $(cat "$E2E_WORK/app.err")"
}

# rmse A B: how far two pictures of one size are apart (root mean square).
rmse() {
    { compare -metric RMSE "$1" "$2" null: 2>&1 || true; } | awk '{ print $1 }'
}

# closer_to_sharp SHOT X Y W H NAME: the screenshot's box is closer to the
# double-size logo NAME@2x.bmp than to NAME.bmp, both stretched to the box.
closer_to_sharp() {
    local shot=$1 box="$4x$5+$2+$3" name=$6 sharp stretched
    convert "$shot" -crop "$box" +repage "$E2E_WORK/box.png"
    convert "$LOGOS/$name@2x.bmp" -resize "$4x$5!" "$E2E_WORK/sharp.png"
    convert "$LOGOS/$name.bmp" -resize "$4x$5!" "$E2E_WORK/stretched.png"
    sharp=$(rmse "$E2E_WORK/box.png" "$E2E_WORK/sharp.png")
    stretched=$(rmse "$E2E_WORK/box.png" "$E2E_WORK/stretched.png")
    awk "BEGIN { exit !($sharp < $stretched) }" ||
        e2e_fail "$name shows the small drawing stretched ($sharp from the large, $stretched from the small)"
}

# Each row: the screen's Xft.dpi (or none), QT_SCALE_FACTOR (or -), the
# Control Panel's size and the password window's size in screen pixels.
e2e_set_setting Music 0
while read -r dpi factor panel password <&3; do
    [ "$factor" = - ] && factor=""
    row="Xft.dpi $dpi${factor:+, QT_SCALE_FACTOR $factor}"
    set_scale "$dpi" "$factor"

    e2e_start
    window=$(e2e_wait_window "Control Panel" 15) || e2e_fail "$row: no Control Panel"
    [ "$(window_size "$window")" = "$panel" ] ||
        e2e_fail "$row: the Control Panel is $(window_size "$window"), not $panel"
    if [ "$dpi" = 192 ]; then
        sleep 0.5  # the first paint
        import -window "$window" "$E2E_WORK/panel.png"
        shot=$(identify -format '%wx%h' "$E2E_WORK/panel.png")
        [ "$shot" = "$panel" ] || e2e_fail "$row: the Control Panel's screenshot is $shot"
        closer_to_sharp "$E2E_WORK/panel.png" 16 0 338 226 logo-colour
        closer_to_sharp "$E2E_WORK/panel.png" 352 0 290 226 logo-mono
    fi
    stop_app "$row: the Control Panel"

    e2e_start /A
    window=$(e2e_wait_window "Password Entry" 15) || e2e_fail "$row: no password window"
    [ "$(window_size "$window")" = "$password" ] ||
        e2e_fail "$row: the password window is $(window_size "$window"), not $password"
    stop_app "$row: the password window"

    e2e_start /S
    window=$(e2e_wait_window "Nirra Screen Saver" 15) || e2e_fail "$row: no saver window"
    sleep 2.5
    read -r x y width height < <(xwininfo -id "$window" | awk '
        /Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 }
        /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y, w, h }')
    [ "$x" -le 0 ] && [ "$y" -le 0 ] && [ $((x + width)) -ge 1600 ] && [ $((y + height)) -ge 1200 ] ||
        e2e_fail "$row: the saver covers ${width}x$height at $x,$y, not the 1600x1200 screen"
    e2e_screenshot "$E2E_WORK/saver.png"
    variation=$(e2e_variation "$E2E_WORK/saver.png")
    awk "BEGIN { exit !($variation > 0.05) }" || e2e_fail "$row: the saver's screen is nearly blank"
    stop_app "$row: the saver"
done 3<<'ROWS'
none - 473x442 257x89
144 - 710x663 386x134
192 - 946x884 514x178
none 2 946x884 514x178
ROWS
e2e_pass "the windows grow 1.5 and 2 times with the screen's scale, the logos drawn large; the saver fills the screen"
