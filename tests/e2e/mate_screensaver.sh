# The saver in MATE's screen saver: installed where mate-screensaver looks
# (the screensavers entry and the link in /usr/libexec/xscreensaver/, both
# from this build's install, put in place for the test and taken away at its
# end), chosen with gsettings as the preferences choose it, and run by a real
# mate-screensaver in a session bus of its own (dbus-run-session) as an
# unprivileged user made for the test, with a runtime folder in /run/user/
# as the login manager makes one. mate-screensaver starts its savers with
# a few variables alone, XDG_RUNTIME_DIR not among them: the saver finds
# the login's runtime folder itself. On --activate mate-screensaver starts
# the saver through the link with --root and its window in
# XSCREENSAVER_WINDOW, and the saver's pictures fill the screen; on
# --deactivate the saver ends and its working folder goes with it, and the
# saver leaves nothing in /tmp, nor in the runtime folder but its lock
# files. Locked, a key brings MATE's unlock dialog, under which the saver
# is stopped; Esc takes the dialog away and the saver draws on.
# Needs root (it installs into /usr and makes a user); ends with 77, skipped,
# without it.
# Usage: mate_screensaver.sh BUILD_DIR CMAKE
source "$(dirname "$0")/harness.sh"
e2e_init "$1"
CMAKE=$2
[ "$(id -u)" = 0 ] || { echo "SKIP: needs root"; exit 77; }
command -v mate-screensaver >/dev/null || e2e_fail "mate-screensaver is not installed (scripts/setup.sh)"

LINK=/usr/libexec/xscreensaver/nirra-saver
ENTRY=/usr/share/applications/screensavers/nirra-saver.desktop
USER_NAME=nirra-mate-e2e
for path in "$LINK" "$ENTRY"; do
    [ ! -e "$path" ] && [ ! -L "$path" ] || e2e_fail "$path is there already (an installed package?)"
done
id "$USER_NAME" >/dev/null 2>&1 && e2e_fail "the user $USER_NAME is there already"

PLACED=()
MADE_USER=""
SESSION=""
mate_cleanup() {
    local path pid i
    set +e
    # mate-screensaver asked to end, its session's services end with the
    # bus; whatever of the user's still runs a moment later is ended by its
    # id, and a file system a portal left mounted is unmounted.
    [ -z "$SESSION" ] || "${command[@]}" --exit >/dev/null 2>&1
    if [ -n "$MADE_USER" ]; then
        for i in $(seq 50); do
            [ -z "$(ps -u "$USER_NAME" -o stat= | grep -v '^Z')" ] && break
            sleep 0.1
        done
        for pid in $(ps -u "$USER_NAME" -o pid=,stat= | awk '$2 !~ /^Z/ { print $1 }'); do
            kill -9 "$pid" 2>/dev/null
        done
    fi
    for path in $(awk -v w="$E2E_WORK" -v r="${RUNTIME:-/nonexistent}" \
        'index($2, w) == 1 || index($2, r) == 1 { print $2 }' /proc/mounts); do
        fusermount -u -z "$path" 2>/dev/null || umount -l "$path" 2>/dev/null
    done
    for path in "${PLACED[@]}"; do
        rm -rf "$path"
    done
    if [ -n "$MADE_USER" ]; then
        find /tmp -maxdepth 1 -user "$USER_NAME" -exec rm -rf {} + 2>/dev/null
        userdel --force "$USER_NAME" 2>/dev/null || echo "the user $USER_NAME is left" >&2
    fi
    e2e_cleanup
}
trap mate_cleanup EXIT

# This build installed under /usr into the test's folder; the link and the
# entry where mate-screensaver looks lead there.
chmod 711 "$E2E_WORK"
DESTDIR="$E2E_WORK/stage" "$CMAKE" --install "$BIN_DIR" --prefix /usr >"$E2E_WORK/install.log" ||
    e2e_fail "the install failed: $(cat "$E2E_WORK/install.log")"
program="$E2E_WORK/stage/usr/lib/nirra-saver/nirra-saver"
PLACED+=("$LINK")
ln -s "$program" "$LINK"
PLACED+=("$ENTRY")
install -m 644 "$E2E_WORK/stage$ENTRY" "$ENTRY"

useradd --no-create-home --shell /usr/sbin/nologin "$USER_NAME" || e2e_fail "cannot make the user $USER_NAME"
MADE_USER=1
uid=$(id -u "$USER_NAME")
RUNTIME=/run/user/$uid
[ ! -e "$RUNTIME" ] || e2e_fail "$RUNTIME is there already"
# Without a login manager there may be no /run/user either: made then,
# and taken away with the rest.
if [ ! -d /run/user ]; then
    PLACED+=(/run/user)
    mkdir -m 755 /run/user
fi
PLACED+=("$RUNTIME")
install -d -m 700 -o "$USER_NAME" -g "$USER_NAME" "$RUNTIME"
home="$E2E_WORK/home"
mkdir -p "$home"
cat >"$home/session.sh" <<'EOF_SESSION'
echo "$DBUS_SESSION_BUS_ADDRESS" >"$HOME/bus"
gsettings set org.mate.screensaver mode 'single'
gsettings set org.mate.screensaver themes "['screensavers-nirra-saver']"
gsettings set org.mate.screensaver lock-enabled false
gsettings set org.mate.screensaver idle-activation-enabled false
exec mate-screensaver --no-daemon
EOF_SESSION
chown -R "$USER_NAME": "$home"
as_user=(runuser -u "$USER_NAME" -- env -i HOME="$home" DISPLAY="$DISPLAY" PATH=/usr/bin:/bin
         XDG_RUNTIME_DIR="$RUNTIME" SDL_AUDIODRIVER="$SDL_AUDIODRIVER")

user_tmp() { find /tmp -maxdepth 1 -user "$USER_NAME" -printf '%f\n' | sort; }
user_runtime() { find "$RUNTIME" -mindepth 1 -maxdepth 1 -printf '%f\n' | sort; }

xsetroot -solid grey50
"${as_user[@]}" dbus-run-session -- bash "$home/session.sh" >"$E2E_WORK/mate.log" 2>&1 &
E2E_PIDS+=($!)
SESSION=1
for i in $(seq 100); do
    [ -s "$home/bus" ] && break
    sleep 0.1
done
[ -s "$home/bus" ] || e2e_fail "no session bus: $(cat "$E2E_WORK/mate.log")"
command=("${as_user[@]}" DBUS_SESSION_BUS_ADDRESS="$(cat "$home/bus")" mate-screensaver-command)
for i in $(seq 100); do
    "${command[@]}" --query >/dev/null 2>&1 && break
    sleep 0.1
done
"${command[@]}" --query >/dev/null 2>&1 || e2e_fail "mate-screensaver does not answer: $(cat "$E2E_WORK/mate.log")"
tmp_before=$(user_tmp)
runtime_before=$(user_runtime)

# wait_saver WHEN: the saver mate-screensaver started, in `saver`.
wait_saver() {
    local i
    saver=""
    for i in $(seq 100); do
        saver=$(pgrep -u "$USER_NAME" -x nirra-saver | head -n1 || true)
        [ -n "$saver" ] && return
        sleep 0.1
    done
    e2e_fail "mate-screensaver started no saver ($1): $(cat "$E2E_WORK/mate.log")"
}

"${command[@]}" --activate >/dev/null || e2e_fail "--activate failed: $(cat "$E2E_WORK/mate.log")"
wait_saver "--activate"
[ "$(tr '\000' ' ' <"/proc/$saver/cmdline")" = "$LINK --root " ] ||
    e2e_fail "mate-screensaver ran: $(tr '\000' ' ' <"/proc/$saver/cmdline")"
[ "$(readlink "/proc/$saver/exe")" = "$program" ] || e2e_fail "the saver runs $(readlink "/proc/$saver/exe")"
window=$(tr '\000' '\n' <"/proc/$saver/environ" | sed -n 's/^XSCREENSAVER_WINDOW=//p')
[[ "$window" =~ ^0x[0-9A-Fa-f]+$ ]] || e2e_fail "the saver's window: '$window'"
sleep 3
e2e_alive "$saver" || e2e_fail "the saver ended: $(cat "$E2E_WORK/mate.log")"
work=$(user_runtime | grep "^nirra-saver-$saver-" || true)
[ -n "$work" ] || e2e_fail "no working folder of the saver in $RUNTIME: $(user_runtime)"

# The saver's pictures over the whole screen: neither mate-screensaver's
# black nor the grey desktop.
e2e_screenshot "$E2E_WORK/active.png"
variation=$(e2e_variation "$E2E_WORK/active.png")
awk "BEGIN { exit !($variation > 0.05) }" || e2e_fail "the screen shows no pictures ($variation)"
grey=$(e2e_colour_pixels "$E2E_WORK/active.png" grey50)
[ "$grey" -lt 1000 ] || e2e_fail "the desktop shows through: $grey grey pixels"

"${command[@]}" --deactivate >/dev/null || e2e_fail "--deactivate failed"
for i in $(seq 100); do
    e2e_alive "$saver" || break
    sleep 0.05
done
e2e_alive "$saver" && e2e_fail "the saver runs on after --deactivate"
[ ! -e "$RUNTIME/$work" ] || e2e_fail "the saver's working folder is left: $RUNTIME/$work"
left=$(comm -13 <(echo "$tmp_before") <(user_tmp))
[ -z "$left" ] || e2e_fail "left in /tmp: $left"
# In the runtime folder its lock files stay, as everywhere, and so do two
# folders of the session's own services, which any desktop session has
# running and this bare one starts when the saver first asks for them: the
# sound server's, pulse (its client makes it when the music looks for the
# server), and the document portal's mount, doc (where xdg-desktop-portal
# is installed, the session bus starts it when the saver's Qt asks it).
left=$(comm -13 <(echo "$runtime_before") <(user_runtime) |
    grep -v -e '^TavrinsNirraScreenSaver.*\.lock$' -e '^pulse$' -e '^doc$' || true)
[ -z "$left" ] || e2e_fail "left in $RUNTIME: $left"
# Locked: a key brings MATE's unlock dialog, under which mate-screensaver
# stops the saver (SIGSTOP); Esc takes the dialog away and the saver goes
# on drawing where it was.
"${as_user[@]}" DBUS_SESSION_BUS_ADDRESS="$(cat "$home/bus")" \
    gsettings set org.mate.screensaver lock-enabled true
"${command[@]}" --lock >/dev/null || e2e_fail "--lock failed: $(cat "$E2E_WORK/mate.log")"
wait_saver "--lock"
sleep 3
state() { awk '{ print $3 }' "/proc/$1/stat" 2>/dev/null; }
xdotool key a
for i in $(seq 50); do
    [ "$(state "$saver")" = T ] && break
    sleep 0.1
done
[ "$(state "$saver")" = T ] || e2e_fail "the saver was not stopped under MATE's dialog (state $(state "$saver"))"
xdotool key Escape
for i in $(seq 100); do
    [ "$(state "$saver")" != T ] && break
    sleep 0.1
done
[ "$(state "$saver")" != T ] || e2e_fail "the saver stayed stopped after Esc"
sleep 1.5
e2e_screenshot "$E2E_WORK/after-a.png"
sleep 0.5
e2e_screenshot "$E2E_WORK/after-b.png"
[ "$(e2e_changed_pixels "$E2E_WORK/after-a.png" "$E2E_WORK/after-b.png")" -gt 1000 ] ||
    e2e_fail "the saver does not draw again after MATE's dialog"
e2e_alive "$saver" || e2e_fail "the saver ended under MATE's lock"
e2e_pass "mate-screensaver ran the saver through $LINK in its window, ended it on --deactivate," \
    "and stopped and continued it under its unlock dialog"
