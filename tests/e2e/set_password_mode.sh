# "/A" shows the password window asking for a new password, after loading
# the settings, which stores the defaults on a first run.
source "$(dirname "$0")/harness.sh"
e2e_init "$1"

e2e_start /A
e2e_wait_window "Password Entry" 15 >/dev/null || e2e_fail "no window titled Password Entry"
[ -z "$(xdotool search --onlyvisible --name '^Control Panel$' 2>/dev/null)" ] ||
    e2e_fail "the Control Panel showed too"
e2e_reg query 'HKCU\Software\Tavrin Software\Nirra Screen Saver' /v PicChangeSpeed |
    grep -qi "REG_DWORD *0x1388" || e2e_fail "the defaults were not stored"
e2e_pass "password window shown, defaults stored"
