# Both ways of presenting draw into another program's window: the buffer
# scaled to the window with black bars, nothing outside it, and the same
# after the window changes size; through the raster painter and through
# OpenGL (Mesa's software rasterizer stands in for a GPU here).
source "$(dirname "$0")/harness.sh"
e2e_init "$1"
check="$2"
probe="$(dirname "$check")/x11_probe"

# check_in_host NAME [ARG]: the check in a fresh host window of the probe's.
check_in_host() {
    "$probe" host 60 >"$E2E_WORK/host-$1.out" &
    local pid=$! host="" i
    E2E_PIDS+=("$pid")
    for i in $(seq 50); do
        host=$(head -n1 "$E2E_WORK/host-$1.out")
        [ -n "$host" ] && break
        sleep 0.1
    done
    [ -n "$host" ] || e2e_fail "the host window did not show ($1)"
    "$check" ${2:-} "$host" >"$E2E_WORK/$1.txt" 2>&1 || e2e_fail "$1 present: $(cat "$E2E_WORK/$1.txt")"
    kill "$pid"
}

check_in_host raster
check_in_host gl --opengl
e2e_pass "raster and OpenGL presents fill the host window with black bars, and nothing beside it"
