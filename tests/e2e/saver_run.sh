# A saver run with the bundled archives on a first run: the screen shows the
# pictures over a background; the defaults are stored; a typed character
# after the grace period ends it with 0, leaving no file behind. A second
# run without backgrounds, where only the four pictures can change the
# screen, shows that they move.
# Usage: saver_run.sh BUILD_DIR VERSION
source "$(dirname "$0")/harness.sh"
e2e_init "$1"
version=$2

# run_saver SUFFIX: a saver run that takes two screenshots half a second
# apart, after the grace period, then ends by a typed character.
run_saver() {
    e2e_start /S
    e2e_wait_window "Nirra Screen Saver" 15 >/dev/null || e2e_fail "no saver window ($1)"
    # The Control Panel exists in the saver run for its list alone: it
    # never becomes a window of the X server, mapped or not.
    [ -z "$(xdotool search --name '^Control Panel$' 2>/dev/null || true)" ] ||
        e2e_fail "the saver run made a Control Panel window ($1)"
    sleep 2.5
    e2e_screenshot "$E2E_WORK/first-$1.png"
    sleep 0.5
    e2e_screenshot "$E2E_WORK/second-$1.png"
    e2e_alive "$APP_PID" || e2e_fail "the saver ended by itself ($1): $(cat "$E2E_WORK/app.err")"

    xdotool type x
    e2e_wait_exit "$APP_PID" 2
    [ "$EXIT_CODE" = 0 ] || e2e_fail "a typed character after the grace period gave '$EXIT_CODE' ($1)"

    [ -z "$(ls -A .)" ] || e2e_fail "the start folder holds new files ($1): $(ls -A .)"
    leftover=$(e2e_working_folders)
    [ -z "$leftover" ] || e2e_fail "the private working folder is left ($1): $leftover"
}

run_saver first-run
variation=$(e2e_variation "$E2E_WORK/first-first-run.png")
awk "BEGIN { exit !($variation > 0.05) }" || e2e_fail "the screen is nearly blank ($variation)"

key='HKCU\Software\Tavrin Software\Nirra Screen Saver'
for pair in Music=0x1 ScreenMode=0x0 PicChangeSpeed=0x1388 RotateSpeed=0x64 \
            BackGroundEnabled=0x1 BackGroundSpeed=0xc350 Separation=0x1; do
    e2e_reg query "$key" /v "${pair%%=*}" | grep -qi "REG_DWORD *${pair#*=}\$" ||
        e2e_fail "default ${pair} not stored: $(e2e_reg query "$key" /v "${pair%%=*}")"
done
e2e_reg query "$key" /v Version | grep -q "REG_SZ *$version" || e2e_fail "Version not stored"

# Without a background nothing but the four pictures is drawn, so the
# change between the screenshots is theirs alone.
e2e_set_setting BackGroundEnabled 0
run_saver no-background
variation=$(e2e_variation "$E2E_WORK/first-no-background.png")
awk "BEGIN { exit !($variation > 0.05) }" || e2e_fail "no pictures on the screen ($variation)"
changed=$(e2e_changed_pixels "$E2E_WORK/first-no-background.png" "$E2E_WORK/second-no-background.png")
[ "${changed%%.*}" -gt 5000 ] || e2e_fail "the pictures did not move ($changed pixels changed)"
e2e_pass "pictures shown and moving, defaults stored, ended cleanly"
