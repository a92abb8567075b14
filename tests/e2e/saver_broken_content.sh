# Broken content never crashes or hangs the saver: it either ends the
# start-up with the error box and exit code 1, or reports a failed change
# while it runs on.
source "$(dirname "$0")/harness.sh"
e2e_init "$1"
e2e_set_setting Music 0

expect_startup_error() {  # what: the error expected on stderr
    e2e_start /S
    local box
    box=$(e2e_wait_window "Application Error" 15) || e2e_fail "no error box ($1)"
    grep -qF "$1" "$E2E_WORK/app.err" || e2e_fail "expected '$1', got: $(cat "$E2E_WORK/app.err")"
    e2e_press_return "$box"
    e2e_wait_exit "$APP_PID" 5
    [ "$EXIT_CODE" = 1 ] || e2e_fail "exit code '$EXIT_CODE' after '$1'"
}

expect_runs_on() {  # what: the situation, for the message
    e2e_start /S
    e2e_wait_window "Nirra Screen Saver" 15 >/dev/null || e2e_fail "no saver window ($1)"
    sleep 1
    e2e_alive "$APP_PID" || e2e_fail "the saver ended ($1): $(cat "$E2E_WORK/app.err")"
}

# No "bg.ar": the backgrounds come from "pics.ar", and the saver runs.
e2e_install_copy pics.ar music.ar
expect_runs_on "no bg.ar"
kill -TERM "$APP_PID"; e2e_wait_exit "$APP_PID" 5

# An empty "pics.ar": the first pick fails.
: >"$INSTALL/pics.ar"
cp "$BIN_DIR/bg.ar" "$INSTALL/"
expect_startup_error "List index out of bounds (0)"

# A picture whose extension no decoder knows.
echo "not a picture" >"$E2E_WORK/bad.xyz"
e2e_pack "$INSTALL/pics.ar" "$E2E_WORK/bad.xyz"
expect_startup_error "Unknown picture file extension (.xyz)"

# A song that cannot be decoded, with music on: SDL_mixer's words.
cp "$BIN_DIR/pics.ar" "$INSTALL/"
echo "not a song" >"$E2E_WORK/bad.ogg"
e2e_pack "$INSTALL/music.ar" "$E2E_WORK/bad.ogg"
e2e_set_setting Music 1
expect_startup_error "Exception EMCIDeviceError: Not an Ogg Vorbis audio stream."
e2e_set_setting Music 0

# A "bg.ar" entry named "../b.jpg", which the packer refuses to make: the
# name never becomes a path, so the user's b.jpg in the folder above the
# working folder is neither shown nor deleted (backgrounds are on by
# default), and the start-up names the entry on one line.
raw_entry() {  # name, data file: one archive entry, its name taken as it is
    local size
    size=$(stat -c %s "$2")
    printf "\\x$(printf %02x ${#1})%s" "$1"
    head -c $((12 - ${#1})) /dev/zero
    printf "\\x$(printf %02x $((size & 255)))\\x$(printf %02x $((size >> 8 & 255)))"
    printf "\\x$(printf %02x $((size >> 16 & 255)))\\x$(printf %02x $((size >> 24 & 255)))"
    cat "$2"
}
"$BIN_DIR/nirra-ar" extract "$BIN_DIR/bg.ar" -C "$E2E_WORK" >/dev/null
bg=$("$BIN_DIR/nirra-ar" list "$BIN_DIR/bg.ar" | head -n1 | cut -f1)
cp "$E2E_WORK/$bg" "$XDG_RUNTIME_DIR/b.jpg"
raw_entry ../b.jpg "$E2E_WORK/$bg" >"$INSTALL/bg.ar"
expect_startup_error 'Exception EFOpenError: Cannot open file "'"$XDG_RUNTIME_DIR"'/nirra-saver-'
grep -qF '..\x2fb.jpg". Invalid argument' "$E2E_WORK/app.err" ||
    e2e_fail "the entry is not named: $(cat "$E2E_WORK/app.err")"
cmp -s "$E2E_WORK/$bg" "$XDG_RUNTIME_DIR/b.jpg" || e2e_fail "the user's b.jpg was touched"
cp "$BIN_DIR/bg.ar" "$INSTALL/"

# "pics.ar" gone while the saver runs: each change is reported, the saver
# goes on.
cp "$BIN_DIR/pics.ar" "$INSTALL/"
e2e_set_setting PicChangeSpeed 300
expect_runs_on "before pics.ar goes"
rm "$INSTALL/pics.ar"
e2e_wait_window "Tavrin's Nirra Screen Saver" 10 >/dev/null || e2e_fail "the failed change was not reported"
# The box's text, as the report also writes it to stderr.
grep -qxF "nirra-saver: File not found." "$E2E_WORK/app.err" ||
    e2e_fail "the report does not say why: $(cat "$E2E_WORK/app.err")"
e2e_alive "$APP_PID" || e2e_fail "the saver ended after a failed change"
e2e_pass "missing bg.ar, empty pics.ar, unknown extension, undecodable song, an entry named ../b.jpg and a vanished archive handled"
