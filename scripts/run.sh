#!/usr/bin/env bash
# Installs what is missing, builds, and runs the saver with ARGS (default /S).
# Without a display it runs the program for a few seconds on a private Xvfb,
# saves build/screenshot.png and ends it cleanly.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${NIRRA_BUILD_DIR:-$root/build}
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" >/dev/null
[ $# -gt 0 ] || set -- /S

if [ -n "${DISPLAY:-}" ]; then
    exec "$build/nirra-saver" "$@"
fi

shot="$build/screenshot.png"
tmp=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb=$!
cleanup() { kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; rm -rf "$tmp"; }
trap cleanup EXIT
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$tmp/display")"
echo "run: no display found; running on a private Xvfb at $DISPLAY"

"$build/nirra-saver" "$@" &
app=$!
sleep "${NIRRA_RUN_SECONDS:-5}"
if kill -0 "$app" 2>/dev/null; then
    import -window root "$shot"
    # SIGTERM ends the saver's loop in order: windows freed, private
    # working folder removed.
    kill -TERM "$app" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$app" 2>/dev/null || true
    wait "$app" 2>/dev/null || true
    echo "run: screenshot saved to $shot"
else
    code=0
    wait "$app" || code=$?
    echo "run: nirra-saver $* ended by itself with exit code $code"
    exit "$code"
fi
