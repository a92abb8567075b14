# "/A" asks for a new password after loading the settings (which stores the
# defaults on a first run). Esc ends it with nothing stored; the window takes
# the focus back from another program's window; a typed password and Enter
# store its salted PBKDF2-HMAC-SHA256 form, checked here by a computation of
# its own, and switch the requirement on; the saver then asks for that
# password and ends with it, leaving nothing behind.
source "$(dirname "$0")/harness.sh"
e2e_init "$1"
PROBE=$2
KEY='HKCU\Software\Tavrin Software\Nirra Screen Saver'

stored() {  # NAME: the data of a stored value of the saver's key
    e2e_reg query "$KEY" /v "$1" 2>/dev/null | awk -v name="$1" '$1 == name { print $3 }'
}

e2e_start /A
window=$(e2e_wait_window "Password Entry" 15) || e2e_fail "no window titled Password Entry"
[ -z "$(xdotool search --onlyvisible --name '^Control Panel$' 2>/dev/null)" ] ||
    e2e_fail "the Control Panel showed too"
[ "$(stored PicChangeSpeed)" = 0x1388 ] || e2e_fail "the defaults were not stored"
xdotool type --window "$window" "not kept"
xdotool key Escape
e2e_wait_exit "$APP_PID" 5
[ "$EXIT_CODE" = 0 ] || e2e_fail "Esc gave exit code '$EXIT_CODE'"
[ -z "$(stored Password)" ] || e2e_fail "Esc stored a password"

password='The Nirra 4ever'
e2e_start /A
window=$(e2e_wait_window "Password Entry" 15) || e2e_fail "no password window the second time"
e2e_focus_comes_back "$window" "$PROBE" ||
    e2e_fail "another program's window kept the focus: $(xdotool getwindowfocus -f)"
xdotool type "$password"
xdotool key Return
e2e_wait_exit "$APP_PID" 20
[ "$EXIT_CODE" = 0 ] || e2e_fail "Enter gave exit code '$EXIT_CODE': $(cat "$E2E_WORK/app.err")"
[ "$(stored PasswordEnabled)" = 0x1 ] || e2e_fail "PasswordEnabled is '$(stored PasswordEnabled)'"

python3 - "$(stored Password)" "$password" <<'PY' || e2e_fail "the stored form is not the password's"
import hashlib, re, sys
stored, password = sys.argv[1], sys.argv[2]
m = re.fullmatch(r"PBKDF2-SHA256:(\d{1,7}):([0-9a-f]{32}):([0-9a-f]{64})", stored)
if not m or m.group(1) != "600000":
    sys.exit("not the hashed form: %r" % stored)
key = hashlib.pbkdf2_hmac("sha256", password.encode(), bytes.fromhex(m.group(2)), int(m.group(1)))
sys.exit(0 if key.hex() == m.group(3) else "the key differs")
PY

# The saver, asked by the system for a password, takes that same password.
e2e_password_flag 1
e2e_set_setting Music 0
e2e_start /S
e2e_wait_window "Nirra Screen Saver" 15 >/dev/null || e2e_fail "no saver window"
sleep 2.5
xdotool type z
e2e_wait_window "Password Entry" 5 >/dev/null || e2e_fail "the saver did not ask for the password"
xdotool type "$password"
xdotool key Return
e2e_wait_exit "$APP_PID" 20
[ "$EXIT_CODE" = 0 ] || e2e_fail "the password set with /A gave '$EXIT_CODE': $(cat "$E2E_WORK/app.err")"
[ -z "$(ls -A "$E2E_WORK/cwd")" ] || e2e_fail "files left in the working folder: $(ls -A "$E2E_WORK/cwd")"
e2e_pass "Esc stores nothing; Enter stores the hashed password, switches it on, and it unlocks the saver"
