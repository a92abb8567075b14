# Both ways of presenting put the buffer on the screen scaled, with its
# aspect ratio kept and black bars beside it: the raster painter, and
# OpenGL (Mesa's software rasterizer stands in for a GPU here), and the
# raster painter again when OpenGL cannot build its shader program.
source "$(dirname "$0")/harness.sh"
e2e_init "$1" 1024x600x24
check="$2"

"$check" >"$E2E_WORK/raster.txt" 2>&1 || e2e_fail "raster present: $(cat "$E2E_WORK/raster.txt")"
"$check" --opengl >"$E2E_WORK/gl.txt" 2>&1 || e2e_fail "OpenGL present: $(cat "$E2E_WORK/gl.txt")"
"$check" --broken-shader >"$E2E_WORK/fallback.txt" 2>&1 ||
    e2e_fail "OpenGL without a shader program: $(cat "$E2E_WORK/fallback.txt")"
e2e_pass "raster and OpenGL presents scale the buffer with black bars; a failed shader falls back"
