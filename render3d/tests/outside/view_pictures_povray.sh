#!/bin/bash
# Pictures of the 3D view's camera maths against a ray tracer: the probe draws boxes and a polygon of
# known corners for an oblique camera, one looking straight down, a stereo pair's second eye and a
# document's view taking an off-screen picture larger than its window, and writes each scene for
# POV-Ray with the same eye, target, up z and horizontal angle; the two pictures agree but for pixels
# at edges. Skips (77) when POV-Ray or numpy is missing.
set -u
probe="$1"
here=$(cd "$(dirname "$0")" && pwd)
command -v povray >/dev/null 2>&1 || { echo "SKIP: povray is not installed"; exit 77; }
/usr/bin/python3 -c "import numpy" 2>/dev/null || { echo "SKIP: python3-numpy is not installed"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS="detect_leaks=0"
"$probe" "$work" >"$work/scenes.txt" 2>&1 || { cat "$work/scenes.txt"; echo "FAIL: the probe drew nothing"; exit 1; }
status=0
while read -r scene; do
    povray +I"$work/$scene.pov" +O"$work/$scene-pov.ppm" +FP +W320 +H240 -A -D -V -GA +WT1 >"$work/$scene.log" 2>&1 ||
        { tail -5 "$work/$scene.log"; echo "FAIL: POV-Ray could not draw $scene"; exit 1; }
    result=$(/usr/bin/python3 "$here/compare_pictures.py" "$work/$scene.ppm" "$work/$scene-pov.ppm") || status=1
    echo "$scene: $result"
done <"$work/scenes.txt"
[ "$status" = 0 ] || echo "FAIL: the pictures differ"
exit "$status"
