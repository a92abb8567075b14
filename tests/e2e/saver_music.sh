# The music as the real program plays it, heard through SDL's disk output:
# a pure tone of one second played once, then one time after another, and
# a MIDI song; after each run no song file is left.
source "$(dirname "$0")/harness.sh"
e2e_init "$1"
AUDIO_CHECK=$2
e2e_install_copy pics.ar bg.ar
mkdir "$E2E_WORK/songs"
"$AUDIO_CHECK" tone "$E2E_WORK/songs/tone.wav" 1000 1.0 || e2e_fail "cannot make the tone"

# play_for MODE SECONDS: runs the saver in the music mode, ends it with a
# typed character after SECONDS, checks its exit and what it left, and
# scans the recording into $E2E_WORK/heard.
play_for() {
    e2e_set_setting Music "$1"
    rm -f "$E2E_WORK/played.raw"
    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$E2E_WORK/played.raw" e2e_start /S
    e2e_wait_window "Nirra Screen Saver" 15 >/dev/null || e2e_fail "no saver window (mode $1)"
    sleep "$2"
    xdotool type x
    e2e_wait_exit "$APP_PID" 10
    [ "$EXIT_CODE" = 0 ] || e2e_fail "mode $1 ended with '$EXIT_CODE': $(cat "$E2E_WORK/app.err")"
    local left
    left=$(find "$E2E_WORK" -type f \( -name '*.wav' -o -name '*.mid' \) ! -path "$E2E_WORK/songs/*")
    [ -z "$left" ] || e2e_fail "song files left after mode $1: $left"
    "$AUDIO_CHECK" scan "$E2E_WORK/played.raw" 1000 >"$E2E_WORK/heard"
}

heard() {  # the figure of a line of the scan
    awk -v key="$1" '$1 == key { print $2 }' "$E2E_WORK/heard"
}

segments() {
    grep -c '^segment' "$E2E_WORK/heard" || true
}

# at_least A B: true when A >= B, for decimal figures.
at_least() {
    awk -v a="$1" -v b="$2" 'BEGIN { exit !(a >= b) }'
}

# Played once: the tone sounds for its second, then the saver runs on in
# silence.
e2e_pack "$INSTALL/music.ar" "$E2E_WORK/songs/tone.wav"
play_for 1 3.5
[ "$(segments)" = 1 ] || e2e_fail "play once: not one stretch of tone: $(cat "$E2E_WORK/heard")"
at_least "$(heard tone)" 0.9 && at_least 1.1 "$(heard tone)" ||
    e2e_fail "play once: the tone lasted $(heard tone) s"
at_least "$(heard tone)" "$(awk -v s="$(heard sound)" 'BEGIN { print s - 0.05 }')" ||
    e2e_fail "play once: sound besides the tone: $(cat "$E2E_WORK/heard")"
at_least "$(heard seconds)" 3 || e2e_fail "play once: the recording ends after $(heard seconds) s"

# Repeatedly: the song follows itself.
play_for 2 3.5
at_least "$(segments)" 3 || e2e_fail "repeatedly: $(segments) stretches of tone: $(cat "$E2E_WORK/heard")"
at_least "$(heard tone)" 2.7 || e2e_fail "repeatedly: the tone lasted only $(heard tone) s"

# A MIDI song, the bundled one, makes sound.
"$BIN_DIR/nirra-ar" extract "$BIN_DIR/music.ar" night.mid -C "$E2E_WORK/songs" >/dev/null ||
    e2e_fail "no MIDI song in the bundled music.ar"
e2e_pack "$INSTALL/music.ar" "$E2E_WORK/songs/night.mid"
play_for 1 3
at_least "$(heard sound)" 1.5 || e2e_fail "the MIDI song was silent: $(cat "$E2E_WORK/heard")"
e2e_pass "a tone played once and repeatedly, a MIDI song heard, no song file left"
