#!/usr/bin/env bash
# Remakes the README's screenshots from the real program on a private Xvfb:
# docs/control-panel.png (the Control Panel with its settings loaded) and
# docs/saver.jpg (the saver a few seconds into a run). Each run uses a fresh,
# private registry: the Control Panel shows the defaults, the saver runs
# them with constant separation.
#   scripts/screenshots.sh [BUILD-DIR]     (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
[ -x "$build/nirra-saver" ] || { echo "no $build/nirra-saver: build first" >&2; exit 1; }

work=$(mktemp -d /tmp/nirra-shots.XXXXXX)
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" SDL_AUDIODRIVER=dummy
mkdir -p -m 700 "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"

# wait_for NAME: the id of the visible window titled NAME.
wait_for() {
    local id
    for _ in $(seq 150); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1 || true)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    echo "no window titled $1" >&2
    return 1
}

mkdir -p "$root/docs"
(cd "$work" && exec "$build/nirra-saver") &
pids+=($!)
id=$(wait_for "Control Panel")
sleep 1
import -window "$id" "$root/docs/control-panel.png"
xdotool windowfocus --sync "$id" 2>/dev/null || true
xdotool key Escape
wait "${pids[-1]}" || true

# Constant separation keeps all four pictures on the screen for the shot.
"$build/nirra-reg" add 'HKCU\Software\Tavrin Software\Nirra Screen Saver' /v Separation \
    /t REG_DWORD /d 0 /f >/dev/null
(cd "$work" && exec "$build/nirra-saver" /S) &
pids+=($!)
wait_for "Nirra Screen Saver" >/dev/null
sleep 4
import -window root -resize 640x480 -quality 85 "$root/docs/saver.jpg"
xdotool type x
wait "${pids[-1]}" || true
echo "wrote docs/control-panel.png and docs/saver.jpg"
