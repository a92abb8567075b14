# A saver run with the bundled archives on a first run: four pictures circle
# over a background and move; the defaults are stored; a typed character
# after the grace period ends it with 0, leaving no file behind.
source "$(dirname "$0")/harness.sh"
e2e_init "$1"

e2e_start /S
e2e_wait_window "Nirra Screen Saver" 15 >/dev/null || e2e_fail "no saver window"
# The Control Panel exists in the saver run for its list alone: it never
# becomes a window of the X server, mapped or not.
[ -z "$(xdotool search --name '^Control Panel$' 2>/dev/null || true)" ] ||
    e2e_fail "the saver run made a Control Panel window"
sleep 2.5
e2e_screenshot first.png
sleep 0.5
e2e_screenshot second.png
mv first.png second.png "$E2E_WORK/"

variation=$(e2e_variation "$E2E_WORK/first.png")
awk "BEGIN { exit !($variation > 0.05) }" || e2e_fail "the screen is nearly blank ($variation)"
changed=$(e2e_changed_pixels "$E2E_WORK/first.png" "$E2E_WORK/second.png")
[ "${changed%%.*}" -gt 5000 ] || e2e_fail "the pictures did not move ($changed pixels changed)"
e2e_alive "$APP_PID" || e2e_fail "the saver ended by itself: $(cat "$E2E_WORK/app.err")"

xdotool type x
e2e_wait_exit "$APP_PID" 2
[ "$EXIT_CODE" = 0 ] || e2e_fail "a typed character after the grace period gave '$EXIT_CODE'"

[ -z "$(ls -A .)" ] || e2e_fail "the start folder holds new files: $(ls -A .)"
leftover=$(find "$XDG_RUNTIME_DIR" -mindepth 1 ! -name TavrinsNirraScreenSaver.lock)
[ -z "$leftover" ] || e2e_fail "the private working folder is left: $leftover"

key='HKCU\Software\Tavrin Software\Nirra Screen Saver'
for pair in Music=0x1 ScreenMode=0x0 PicChangeSpeed=0x1388 RotateSpeed=0x64 \
            BackGroundEnabled=0x1 BackGroundSpeed=0xc350 Separation=0x1; do
    e2e_reg query "$key" /v "${pair%%=*}" | grep -qi "REG_DWORD *${pair#*=}\$" ||
        e2e_fail "default ${pair} not stored: $(e2e_reg query "$key" /v "${pair%%=*}")"
done
e2e_reg query "$key" /v Version | grep -q "REG_SZ *2.4" || e2e_fail "Version not stored"
e2e_pass "pictures shown and moving, defaults stored, ended cleanly"
