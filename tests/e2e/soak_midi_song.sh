# The soak of a saver whose only song is a MIDI one, so that a MIDI song is
# open at every reading of the memory: the soak still finds readings of one
# kind to compare, a window apart, and passes, instead of waiting for a
# reading without a MIDI song that never comes.
# Usage: soak_midi_song.sh BUILD_DIR SOAK_SCRIPT
set -euo pipefail
build=$1
soak=$2
work=$(mktemp -d /tmp/nirra-soak-midi.XXXXXX)
trap 'rm -rf "$work"' EXIT

# A build of the soak's own: the programs and the bundled archives, the
# songs archive holding the MIDI song alone.
copy="$work/build"
mkdir -p "$copy" "$work/songs"
cp "$build/nirra-saver" "$build/nirra-holder" "$build/nirra-reg" "$build/pics.ar" "$build/bg.ar" "$copy/"
midi=$("$build/nirra-ar" list "$build/music.ar" | awk '$1 ~ /\.midi?$/ { print $1; exit }')
[ -n "$midi" ] || { echo "FAIL: the bundled songs hold no MIDI song" >&2; exit 1; }
"$build/nirra-ar" extract "$build/music.ar" "$midi" -C "$work/songs" >/dev/null
"$build/nirra-ar" create "$copy/music.ar" "$work/songs/$midi" >/dev/null

NIRRA_BUILD_DIR="$copy" bash "$soak" 30 | tee "$work/soak.out"
grep -q "least RSS with a MIDI song open" "$work/soak.out" ||
    { echo "FAIL: the soak did not compare readings with the MIDI song open" >&2; exit 1; }
echo "PASS: the soak of a MIDI song alone compared the readings taken while it played"
