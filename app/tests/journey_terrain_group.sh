#!/bin/bash
# A terrain grouped stays under what is drawn on it: a plan holding a raised flat mesh with a room's
# wall drawn across it (after it) is opened; a click inside the mesh, beside the wall, selects the mesh
# and Edit > Group (F9) makes it a group of its own. The wall must still show across the mesh, and the
# saved plan hold the group before the wall; Ungroup (Shift+F9) must leave the mesh under the wall too.
# A plan whose terrain group carries the label "HILL" in yellow shows it over the mesh's middle, and
# the 3D View button shows it lying over the terrain.
# Arguments: qvx, the mesh-plan writer, the object-listing program.
set -u
qvx="$1"
mesh_plan="$2"
list_objects="$3"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
plan="$work/walled.qvx"

shot() { [ -n "${QVX_JOURNEY_SHOTS:-}" ] && import -window root "$QVX_JOURNEY_SHOTS/terrain-group-$1.png" 2>/dev/null; true; }
order_of() {  # order_of <file>: the kinds of the saved plan's objects, first to last
    "$list_objects" "$1" >"$1.txt" 2>&1 || fail "$1 cannot be read" "$1.txt"
    awk '{ printf "%s ", $2 }' "$1.txt"
}

"$mesh_plan" --walled "$plan" || fail "the plan could not be written"
[ "$(order_of "$plan")" = "WZMesh WZLine " ] || fail "the written plan holds: $(cat "$plan.txt")"
start_new_plan
open_plan "$plan"
frame="${WIDTH}x${HEIGHT}+$X+$Y"
wait_seconds 30 region_settled "$frame" || fail "the opened plan kept changing"

# The mesh in its face colour on the screen; the wall runs down its middle.
grab_region "$frame" "$work/opened.png" || fail "no picture of the frame"
read -r mw mh mx my < <(/usr/bin/convert "$work/opened.png" -fill black +opaque "rgb(200,60,160)" -trim \
    -format "%w %h %X %Y" info: 2>/dev/null | tr -d '+')
[ "${mw:-0}" -ge 100 ] && [ "${mh:-0}" -ge 40 ] || fail "the mesh is not on the screen: ${mw:-?} x ${mh:-?}"
wall_band="9x$((mh - 10))+$((X + mx + mw / 2 - 4))+$((Y + my + 5))"
# Pixels of the band in the wall's dark ink, not the mesh's colour (which the band shows either side).
wall_pixels() { count_pixels "(r + g + b < 1.2) ? 1 : 0" "$wall_band"; }
wall_shows() { [ "$(wall_pixels)" -ge $((mh / 2)) ] 2>/dev/null; }
wall_shows || fail "the wall does not show across the mesh as opened: $(wall_pixels) dark pixels"
shot opened

# The Select family; a click inside the mesh, a third of the way across (away from the wall), and F9.
kit_click 1 2 "4 14 9" || fail "no Select family button: \"$(kit_shape)\""
wait_seconds 10 kit_checked 1 2 || fail "the Select family did not take"
changes_region "$frame" 20 xdotool mousemove $((X + mx + mw / 4)) $((Y + my + mh / 2)) click 1 ||
    fail "a click inside the mesh did not select it"
wait_seconds 20 region_settled "$frame" || fail "the plan kept changing after the click"
key F9
wait_seconds 20 region_settled "$frame" || fail "the plan kept changing after F9"
shot grouped
wall_shows || fail "grouped, the mesh is drawn over the wall: $(wall_pixels) dark pixels"
save_as "$work/grouped.qvx"
[ "$(order_of "$work/grouped.qvx")" = "WZGroup WZLine " ] ||
    fail "the grouped plan holds, in order: $(cat "$work/grouped.qvx.txt")"

# Shift+F9 takes the group apart again: the mesh keeps its place under the wall.
key shift+F9
wait_seconds 20 region_settled "$frame" || fail "the plan kept changing after Shift+F9"
shot ungrouped
wall_shows || fail "ungrouped, the mesh is drawn over the wall: $(wall_pixels) dark pixels"
save_as "$work/ungrouped.qvx"
[ "$(order_of "$work/ungrouped.qvx")" = "WZMesh WZLine " ] ||
    fail "the ungrouped plan holds, in order: $(cat "$work/ungrouped.qvx.txt")"

# The labelled group: yellow letters over the mesh's middle in the plan.
"$mesh_plan" --labelled "$work/labelled.qvx" || fail "the labelled plan could not be written"
open_plan "$work/labelled.qvx"
wait_seconds 30 region_settled "$frame" || fail "the labelled plan kept changing"
yellow='(r > 0.6 && g > 0.6 && b < 0.3) ? 1 : 0'
label_box="$((mw / 2))x$mh+$((X + mx + mw / 4))+$((Y + my))"
label_in_plan() { [ "$(count_pixels "$yellow" "$label_box")" -ge 30 ] 2>/dev/null; }
wait_seconds 20 label_in_plan || fail "the group's label does not show in the plan: $(count_pixels "$yellow" "$label_box")"
shot label-plan

# In 3D (the View bar's first button) the label lies over the terrain. The mesh's fascia, brown below
# its near edge, shows only in 3D: it tells that the 3D view has come.
view_3d="$((WIDTH - 40))x$((HEIGHT - 160))+$((X + 20))+$((Y + 100))"
fascia_3d() { [ "$(count_pixels "(r - b > 0.1 && g - b > 0.08 && r < 0.6) ? 1 : 0" "$view_3d")" -ge 200 ] 2>/dev/null; }
label_3d() { [ "$(count_pixels "$yellow" "$view_3d")" -ge 30 ] 2>/dev/null; }
xdotool mousemove $((X + 290)) $((Y + 67)) click 1
wait_seconds 60 fascia_3d || fail "the terrain does not show in 3D"
wait_seconds 20 label_3d || fail "the group's label does not show in 3D: $(count_pixels "$yellow" "$view_3d")"
shot label-3d
timeout 10 xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key --window "$win" alt+F4 2>/dev/null
wait_exit "after Alt+F4" || exit 1
echo "ok"
