#!/bin/bash
# 3D models, survey points, GPS logs and STL as a user meets them. File > Import > 3D model brings an
# OBJ box (with its material's colour) into a new plan as a group: it shows in the plan and, through
# the 3D View button, in the 3D view; a 3DS triangle comes in beside it, then survey points in feet and
# a GPS track; the plan saved through Save As holds the three groups, the track and its ribbon.
# Then a plan holding a terrain mesh in a group: Select All, File > Export > STL and STL text write
# the mesh's 144 faces in millimetres, which admesh (when installed) reads back.
# Arguments: qvx, the mesh-plan writer, the object-listing program.
set -u
qvx="$1"
mesh_plan="$2"
list_objects="$3"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
plan="$work/models.qvx"
hill="$work/hill.qvx"

shot() { [ -n "${QVX_JOURNEY_SHOTS:-}" ] && cp "$work/shot.png" "$QVX_JOURNEY_SHOTS/models-$1.png" 2>/dev/null; true; }

# A box 3 m wide, 2 m deep and 0.4 m high (the file's y is up) in a light blue material.
cat >"$work/box.mtl" <<'MTL'
newmtl blue
Kd 0.1 0.6 0.9
MTL
cat >"$work/box.obj" <<'OBJ'
mtllib box.mtl
v 0 0 0
v 3 0 0
v 3 0 2
v 0 0 2
v 0 0.4 0
v 3 0.4 0
v 3 0.4 2
v 0 0.4 2
g box
usemtl blue
f 1 2 3 4
f 5 8 7 6
f 1 5 6 2
f 2 6 7 3
f 3 7 8 4
f 4 8 5 1
OBJ
# A 3DS file of one triangle 0.5 m on its sides.
/usr/bin/python3 - "$work/tri.3ds" <<'PY'
import struct, sys
def chunk(i, body): return struct.pack('<HI', i, len(body) + 6) + body
mesh = chunk(0x4110, struct.pack('<H9f', 3, 0, 0, 0, 0.5, 0, 0, 0, 0.5, 0)) + \
       chunk(0x4120, struct.pack('<H4H', 1, 0, 1, 2, 0))
open(sys.argv[1], 'wb').write(chunk(0x4D4D, chunk(0x3D3D, chunk(0x4000, b'tri\0' + chunk(0x4100, mesh)))))
PY

# Pixels near the box's colour (26, 153, 230) or, lit in 3D, blue well above red and green above red,
# inside the plan window's box; the desktop's own blue lies outside it.
box_pixels() {  # box_pixels <x> <y> <width> <height>
    count_pixels "(b - r > 0.35 && g - r > 0.2) ? 1 : 0" "${3}x${4}+${1}+${2}" "$work/shot.png"
}
box_at_least() {  # box_at_least <count> <x> <y> <width> <height>
    local n
    n=$(box_pixels "$2" "$3" "$4" "$5")
    echo "box colour at $2,$3 ${4}x$5: $n (at least $1)" >>"$work/pixels.log"
    [ "${n:-0}" -ge "$1" ]
}
box_at_most() {  # box_at_most <count> <x> <y> <width> <height>
    local n
    n=$(box_pixels "$2" "$3" "$4" "$5")
    echo "box colour at $2,$3 ${4}x$5: $n (at most $1)" >>"$work/pixels.log"
    [ "${n:-0}" -le "$1" ]
}

# The plan's grid: light greys.
grid_at_most() {  # grid_at_most <count> <x> <y> <width> <height>
    local n
    n=$(count_where "(abs(r - g) < 0.01 && abs(g - b) < 0.01 && r > 0.7 && r < 0.97) ? 1 : 0" "$@")
    echo "grid at $2,$3 ${4}x$5: $n (at most $1)" >>"$work/pixels.log"
    [ "${n:-0}" -le "$1" ]
}
# The box's faces as the 3D view lights them, however dark: blue above green above red.
lit_box_at_least() {  # lit_box_at_least <count> <x> <y> <width> <height>
    local n
    n=$(count_where "(b - r > 0.04 && g - r > 0.02 && b >= g) ? 1 : 0" "$@")
    echo "lit box at $2,$3 ${4}x$5: $n (at least $1)" >>"$work/pixels.log"
    [ "${n:-0}" -ge "$1" ]
}
count_where() {  # count_where <fx> <count> <x> <y> <width> <height>
    count_pixels "$1" "${5}x${6}+${3}+${4}" "$work/shot.png"
}

# File > Import > 3D model, the path typed into the file dialog.
import_model() {  # import_model <file>
    timeout 10 xdotool windowfocus --sync "$win" 2>/dev/null
    menu_keys alt+f i 3 || fail "the File menu did not open"
    wait_seconds 20 dialog_up || fail "File > Import > 3D model showed no file dialog"
    xdotool type --delay 20 "$1"
    xdotool key Return
    wait_seconds 20 caption_active || fail "the file dialog did not close after $1"
}

# File > Export > the item of the key, the path typed into the save dialog.
export_stl() {  # export_stl <key> <file>
    timeout 10 xdotool windowfocus --sync "$win" 2>/dev/null
    menu_keys alt+f r "$1" || fail "the File menu did not open"
    wait_seconds 20 dialog_up || fail "File > Export ($1) showed no file dialog"
    xdotool type --delay 20 "$2"
    xdotool key Return
    wait_for 20 test -s "$2" || fail "no STL file written at $2"
    wait_seconds 10 caption_active || fail "the STL file dialog did not close"
}

start_new_plan
cascade_plan
wait_seconds 20 plan_settled || fail "no plan window"
box="$((cx + 4)) $((cy + 24)) $((cw - 24)) 270"
# shellcheck disable=SC2086
wait_seconds 10 box_at_most 20 $box || fail "box colour in the plan before the import" "$work/pixels.log"

import_model "$work/box.obj"
# shellcheck disable=SC2086
wait_seconds 30 box_at_least 40 $box || fail "the imported box does not show in the plan" "$work/pixels.log"
shot plan

# The 3D View button (the first of the View bar, right of the menu) and back.
button_x=$((X + 274)) button_y=$((Y + 67))
xdotool mousemove $button_x $button_y click 1
# shellcheck disable=SC2086
wait_seconds 60 grid_at_most 50 $box || fail "the plan's grid did not give way to the 3D view" "$work/pixels.log"
# shellcheck disable=SC2086
wait_seconds 30 lit_box_at_least 2000 $box || fail "the box does not show in the 3D view" "$work/pixels.log"
shot in3d
xdotool mousemove $button_x $button_y click 1
wait_seconds 30 plan_settled || fail "the plan did not come back from 3D"

import_model "$work/tri.3ds"

# Survey points in feet: File > Import > CSV file as Group of Points, then the scaling dialog's OK.
printf 'x,y,z\n10,20,1\n30,40,2\n50,10,3\n' >"$work/survey.csv"
timeout 10 xdotool windowfocus --sync "$win" 2>/dev/null
menu_keys alt+f i p || fail "the File menu did not open"
wait_seconds 20 dialog_up || fail "File > Import > CSV points showed no file dialog"
xdotool type --delay 20 "$work/survey.csv"
file_dialog=$(dialog_corner)
xdotool key Return
wait_seconds 20 other_dialog_up "$file_dialog" || fail "no scaling dialog" "$work/err.log"
shot scaling
xdotool key Return
wait_seconds 20 caption_active || fail "the scaling dialog did not close"

# A GPS track log: the GPS dialog's OK (tab-separated), then the file.
t="$(printf '\t')"
for p in "N47 30.000 E8 15.000" "N47 30.010 E8 15.000" "N47 30.010 E8 15.010"; do
    printf 'Trackpoint%s%s%s10:00%s100%sx%sx%sx%s12\n' "$t" "$p" "$t" "$t" "$t" "$t" "$t" "$t"
done >"$work/track.txt"
timeout 10 xdotool windowfocus --sync "$win" 2>/dev/null
menu_keys alt+f i g || fail "the File menu did not open"
wait_seconds 20 caption_inactive || fail "File > Import > GPS showed no dialog"
shot gps
wait_seconds 20 dialog_up || fail "File > Import > GPS showed no dialog"
gps_dialog=$(dialog_corner)
xdotool key Return
wait_seconds 20 other_dialog_up "$gps_dialog" || fail "no file dialog after the GPS dialog"
xdotool type --delay 20 "$work/track.txt"
xdotool key Return
wait_seconds 20 caption_active || fail "the GPS file dialog did not close"
wait_seconds 20 region_still 0.5 "1280x1024+0+0" 0 0% "$work/shot.png" || fail "the plan kept changing after the GPS import"
shot imported

save_as "$plan"
"$list_objects" "$plan" >"$work/saved.txt" 2>&1 || fail "the saved plan cannot be read" "$work/saved.txt"
[ "$(grep -c '^5 WZGroup ' "$work/saved.txt")" = 3 ] || fail "the plan does not hold three groups: $(cat "$work/saved.txt")"
grep -q ' WZPolygon ' "$work/saved.txt" || fail "the plan does not hold the GPS track: $(cat "$work/saved.txt")"
grep -q '^41 WZMesh ' "$work/saved.txt" || fail "the plan does not hold the GPS ribbon: $(cat "$work/saved.txt")"

# A plan of a terrain mesh in a group, opened with Ctrl+O; Select All picks the group.
"$mesh_plan" --grouped "$hill" || fail "the mesh plan could not be written"
open_plan "$hill"
wait_seconds 20 data_bar_box || fail "no Data bar on the right"
shoot_bar unselected
xdotool key ctrl+a 2>/dev/null
wait_seconds 20 bar_differs_from unselected || fail "Select All showed no group in the Data bar"
export_stl t "$work/hill.stl"
export_stl l "$work/hill-text.stl"

# 144 faces: 84 + 50 bytes each; the header names the group; the corners in millimetres.
[ "$(stat -c %s "$work/hill.stl")" = 7284 ] || fail "the binary STL has $(stat -c %s "$work/hill.stl") bytes"
head -c 32 "$work/hill.stl" | grep -q -- '-- Quorvantis STL Export -- Hill' || fail "the STL header does not name the group"
/usr/bin/python3 - "$work/hill.stl" "$work/hill-text.stl" <<'PY' || fail "the STL files do not hold the mesh"
import struct, sys
data = open(sys.argv[1], 'rb').read()
n = struct.unpack_from('<I', data, 80)[0]
xs, ys, zs = [], [], []
for i in range(n):
    v = struct.unpack_from('<12f', data, 84 + 50 * i)
    xs += v[3::3]; ys += v[4::3]; zs += v[5::3]
assert n == 144, n
assert abs(min(xs)) < 1e-3 and abs(max(xs) - 1200) < 1e-2, (min(xs), max(xs))
assert abs(max(ys) - 600) < 1e-2 and abs(max(zs) - 120) < 1e-2, (max(ys), max(zs))
text = open(sys.argv[2]).read().split('\n')
assert text[0] == 'solid Hill' and text.count('outer loop') == 144, text[:3]
PY
if [ -x /usr/bin/admesh ]; then
    for f in hill.stl hill-text.stl; do
        /usr/bin/admesh "$work/$f" >"$work/admesh.txt" 2>&1 || fail "admesh cannot read $f" "$work/admesh.txt"
        grep -q "Number of facets *: *144" "$work/admesh.txt" || fail "admesh does not count 144 facets in $f" "$work/admesh.txt"
        # Facet order and normals as written, without the facets admesh adds to close the open terrain.
        /usr/bin/admesh --exact --normal-directions --normal-values "$work/$f" >"$work/admesh.txt" 2>&1 ||
            fail "admesh cannot check $f" "$work/admesh.txt"
        grep -q "Facets reversed *: *0" "$work/admesh.txt" || fail "admesh had to reverse facets of $f" "$work/admesh.txt"
        grep -q "Normals fixed *: *0" "$work/admesh.txt" || fail "admesh had to fix normals of $f" "$work/admesh.txt"
    done
fi

timeout 10 xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key --window "$win" alt+F4 2>/dev/null
wait_exit "after Exit" || exit 1
echo "ok"
