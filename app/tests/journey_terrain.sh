#!/bin/bash
# qvx on a real X display opening a plan that holds a terrain mesh as a user does (Ctrl+O, the file
# typed into the dialog): the mesh must show in the plan in its face colour, and the plan saved again
# through Save As must still hold it where it was, with the contour line Ctrl+Shift+C drew round it
# first. Ctrl+Shift+Y with the mesh and that line selected asks for a mesh and a group of heights
# instead; with the line undone, Ctrl+Shift+K on the mesh alone adds its elevation contours as a group.
# An oak planted on the mesh is stood on its surface by Align Plants to Mesh or Terrain, and grown anew
# by Regenerate plants from its pop-up menu, then by its key J. A room's wall across a raised mesh is
# no track to conform to. The 3D View button then shows the mesh's surface shaded in its colour with
# its fascia hanging below the near edge. A click inside the mesh with the Select family selects it.
# Arguments: qvx, the mesh-plan writer, the object-listing program.
set -u
qvx="$1"
mesh_plan="$2"
list_objects="$3"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
plan="$work/terrain.qvx"
again="$work/terrain-again.qvx"

shot() { [ -n "${QVX_JOURNEY_SHOTS:-}" ] && import -window root "$QVX_JOURNEY_SHOTS/terrain-$1.png" 2>/dev/null; true; }
# Pixels of the screen in the mesh's face colour (200, 60, 160).
mesh_pixels() {
    import -window root "$work/shot.png" 2>/dev/null
    /usr/bin/convert "$work/shot.png" -fill black +opaque "rgb(200,60,160)" -fill white -opaque "rgb(200,60,160)" \
        -colorspace gray -format "%[fx:int(mean * w * h + 0.5)]" info: 2>/dev/null
}
mesh_shows() {
    local n
    n=$(mesh_pixels)
    [ -n "$n" ] && [ "$n" -ge 2000 ]
}

"$mesh_plan" "$plan" || fail "the plan could not be written"
"$list_objects" "$plan" >"$work/written.txt" 2>&1 || fail "the written plan cannot be read" "$work/written.txt"

start_new_plan
wait_seconds 20 caption_active || fail "the frame did not come back after the wizard"
n=$(mesh_pixels)
[ "${n:-0}" -lt 100 ] || fail "the mesh colour shows before the plan is opened: $n pixels"

timeout 10 xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key ctrl+o 2>/dev/null
wait_seconds 20 dialog_up || fail "Ctrl+O showed no file dialog"
xdotool type --delay 20 "$plan"
xdotool key Return
wait_seconds 20 caption_active || fail "the file dialog did not close (the plan was refused?)"
wait_seconds 30 mesh_shows || fail "the mesh does not show in the plan: $(mesh_pixels) pixels of its colour"
shot opened
echo "mesh pixels on screen: $(mesh_pixels)"

# Select All, then Create Contour Line surrounding Mesh (Ctrl+Shift+C): a contour line round the
# mesh's edge comes first in the plan, selected in place of the mesh (its outline and handles, and
# the data bar, change on the screen; the saved plan is checked below).
frame="${WIDTH}x${HEIGHT}+$X+$Y"
changes_region "$frame" 20 key ctrl+a || fail "Ctrl+A did not select the mesh"
wait_seconds 20 region_settled "$frame" || fail "the window kept changing after Ctrl+A"
grab_region "$frame" "$work/selected.png" || fail "no picture of the selected mesh"
shot selected
key ctrl+shift+c
contour_shows() {
    grab_region "$frame" "$work/contour.png" || return 1
    n=$(/usr/bin/compare -metric AE "$work/selected.png" "$work/contour.png" null: 2>&1)
    [ "${n%%[^0-9]*}" -ge 300 ] 2>/dev/null
}
wait_seconds 20 contour_shows || fail "nothing changed on Ctrl+Shift+C: $n pixels"
[ "$(mesh_pixels)" -ge 2000 ] || fail "the mesh no longer shows after its contour line was made"
shot contour

menu_keys alt+f a || fail "the File menu did not open"
wait_seconds 20 caption_inactive || fail "no Save As dialog"
xdotool type --delay 20 "$again"
xdotool key Return
wait_for 20 test -s "$again" || fail "the plan was not saved as $again"
wait_seconds 10 caption_active || fail "the Save As dialog did not close"
"$list_objects" "$again" >"$work/saved.txt" 2>&1 || fail "the saved plan cannot be read" "$work/saved.txt"
grep -q '^41 WZMesh 0.000 0.000 1.200 0.600 ' "$work/saved.txt" ||
    fail "the saved plan does not hold the mesh: $(cat "$work/saved.txt")"
head -n1 "$work/saved.txt" | grep -q '^11 WZPolygon ' ||
    fail "the contour line is not the plan's first object: $(cat "$work/saved.txt")"
[ "$(wc -l <"$work/saved.txt")" = "$(($(wc -l <"$work/written.txt") + 1))" ] ||
    fail "the saved plan holds other objects than the opened one and its contour: $(cat "$work/saved.txt")"

# Conform Mesh to Topography Group (Ctrl+Shift+Y) with the mesh and its contour line, not a group,
# selected: the program says what to select, and OK leaves the plan as it was.
changes_region "$frame" 20 key ctrl+a || fail "Ctrl+A did not select the mesh beside its contour line"
key ctrl+shift+y
wait_seconds 20 dialog_up || fail "Ctrl+Shift+Y with a mesh and a line said nothing"
shot topography
xdotool key Return
wait_seconds 10 caption_active || fail "the topography message did not close"

# Ctrl+Z takes the contour line away again; with the mesh alone selected, Create Elevation Contours
# for Mesh (Ctrl+Shift+K) asks for the range (the mesh's own heights, an inch apart) and OK adds the
# mesh's contour lines as a group, which the saved plan holds beside the mesh.
changes_region "$frame" 20 key ctrl+z || fail "Ctrl+Z did not take the contour line away"
changes_region "$frame" 20 key ctrl+a || fail "Ctrl+A did not select the mesh"
key ctrl+shift+k
wait_seconds 20 dialog_up || fail "Ctrl+Shift+K on the mesh asked for no contour range"
shot contour-range
xdotool key Return
wait_seconds 20 caption_active || fail "the contour range dialog did not close"
save_as "$work/contours.qvx"
"$list_objects" "$work/contours.qvx" >"$work/contours.txt" 2>&1 || fail "the plan with contours cannot be read" "$work/contours.txt"
grep -q '^5 WZGroup ' "$work/contours.txt" || fail "the plan holds no contour lines: $(cat "$work/contours.txt")"
grep -q '^41 WZMesh ' "$work/contours.txt" || fail "the mesh went with its contours: $(cat "$work/contours.txt")"

# With the Select family a click inside the mesh, away from its edge, selects it: Delete takes it away
# and Ctrl+Z brings it back.
grab_region "${WIDTH}x${HEIGHT}+$X+$Y" "$work/frame.png" || fail "no picture of the frame"
read -r mw mh mx my < <(/usr/bin/convert "$work/frame.png" -fill black +opaque "rgb(200,60,160)" -trim \
    -format "%w %h %X %Y" info: 2>/dev/null | tr -d '+')
[ "${mw:-0}" -ge 40 ] || fail "the mesh is not on the screen to click in"
kit_click 1 2 "4 14 9" || fail "no Select family button: \"$(kit_shape)\""
wait_seconds 10 kit_checked 1 2 || fail "the Select family did not take"
xdotool mousemove $((X + mx + mw / 3)) $((Y + my + mh / 2)) click 1
mesh_gone() { [ "$(mesh_pixels)" -lt 100 ] 2>/dev/null; }
key Delete
wait_seconds 20 mesh_gone || fail "a click inside the mesh did not select it: Delete left $(mesh_pixels) pixels of it"
key ctrl+z
wait_seconds 20 mesh_shows || fail "Ctrl+Z did not bring the mesh back"
shot inside-click
kit_click 1 1 "4 8" || fail "no Draw family button: \"$(kit_shape)\""

# An oak planted on the mesh's east half (the fractal plant entry, its first species, a click) stands
# at the plan's height; with the mesh selected from its west edge, Edit > Terrain mesh > Align Plants
# to Mesh or Terrain (Ctrl+Shift+P) stands it on the rising surface.
grab_region "${WIDTH}x${HEIGHT}+$X+$Y" "$work/frame.png" || fail "no picture of the frame"
read -r mw mh mx my < <(/usr/bin/convert "$work/frame.png" -fill black +opaque "rgb(200,60,160)" -trim \
    -format "%w %h %X %Y" info: 2>/dev/null | tr -d '+')
[ "${mw:-0}" -ge 40 ] || fail "the mesh is not on the screen to plant on"
mx=$((X + mx)) my=$((Y + my))
kit_click 2 10 "4 14 9" || fail "no fractal plant entry on the Tool Kit: \"$(kit_shape)\""
wait_seconds 10 kit_shape_is "4 14 13" || fail "the plant entry shows no species: \"$(kit_shape)\""
kit_click 3 1 "4 14 13" || fail "no oak among the species"
wait_seconds 10 kit_checked 3 1 || fail "the oak was not picked"
grab_region "${WIDTH}x${HEIGHT}+$X+$Y" "$work/frame.png"
read -r mw mh mx my < <(/usr/bin/convert "$work/frame.png" -fill black +opaque "rgb(200,60,160)" -trim \
    -format "%w %h %X %Y" info: 2>/dev/null | tr -d '+')
mx=$((X + mx)) my=$((Y + my))
xdotool mousemove $((mx + mw * 3 / 4)) $((my + mh / 2)) click 1
save_as "$work/planted.qvx"
"$list_objects" --elevations "$work/planted.qvx" >"$work/planted.txt" 2>&1 || fail "the planted plan cannot be read"
"$list_objects" "$work/planted.qvx" >"$work/planted-kinds.txt" 2>&1
plant=$(awk '$1 == 39 { print $7 }' "$work/planted-kinds.txt")
[ -n "$plant" ] || fail "no plant in the plan: $(cat "$work/planted-kinds.txt")"
region="240x300+$((mx + 1))+$((my + mh / 2))"
grab_region "$region" "$work/menu-before.png" || fail "no picture beside the mesh"
xdotool mousemove $((mx + 1)) $((my + mh / 2)) click 3
wait_seconds 30 menu_shown "$region" || fail "the right click showed no menu on the mesh's edge"
key Escape
key ctrl+shift+p
save_as "$work/aligned.qvx"
"$list_objects" --elevations "$work/aligned.qvx" >"$work/aligned.txt" 2>&1 || fail "the aligned plan cannot be read"
echo "plant before: $(awk -v n="$plant" '$1 == n' "$work/planted.txt"), after: $(awk -v n="$plant" '$1 == n' "$work/aligned.txt")"
awk -v n="$plant" 'FNR == NR { if ($1 == n) before = $2; next } $1 == n { after = $2 }
     END { exit !(after - before > 0.01) }' "$work/planted.txt" "$work/aligned.txt" ||
    fail "Align Plants did not raise the oak: $(cat "$work/aligned.txt")"
shot plants

# A right click on the oak offers Regenerate plants, its letter l runs it. The plan saved then holds the
# oak grown anew where it stood; the item's key J grows it anew once more.
"$list_objects" "$work/aligned.qvx" >"$work/aligned-kinds.txt" 2>&1
ox=$((mx + mw * 3 / 4)) oy=$((my + mh / 2))
region="240x300+$((ox + 1))+$oy"
grab_region "$region" "$work/menu-before.png" || fail "no picture beside the oak"
xdotool mousemove "$ox" "$oy" click 3
wait_seconds 30 menu_shown "$region" || fail "the right click showed no menu on the oak"
shot regenerate-menu
key l
save_as "$work/regrown.qvx"
shot regrown
"$list_objects" "$work/regrown.qvx" >"$work/regrown-kinds.txt" 2>&1 || fail "the regrown plan cannot be read"
"$list_objects" --elevations "$work/regrown.qvx" >"$work/regrown.txt" 2>&1
echo "oak aligned: $(awk -v n="$plant" '$1 == n' "$work/aligned.txt"), regrown: $(awk -v n="$plant" '$1 == n' "$work/regrown.txt")"
awk 'FNR == NR { if ($1 == 39) { x = $3; y = $4 } next } $1 == 39 { found = ($3 == x && $4 == y) }
     END { exit !found }' "$work/aligned-kinds.txt" "$work/regrown-kinds.txt" ||
    fail "the regrown oak moved: $(cat "$work/regrown-kinds.txt")"
awk -v n="$plant" 'FNR == NR { if ($1 == n) { base = $2; top = $3 } next }
     $1 == n { found = ($2 - base < 0.005 && base - $2 < 0.005 && $3 != top) }
     END { exit !found }' "$work/aligned.txt" "$work/regrown.txt" ||
    fail "Regenerate plants did not grow the oak anew on the ground: $(cat "$work/regrown.txt")"
key j
save_as "$work/regrown-again.qvx"
"$list_objects" --elevations "$work/regrown-again.qvx" >"$work/regrown-again.txt" 2>&1
awk -v n="$plant" 'FNR == NR { if ($1 == n) { base = $2; top = $3 } next }
     $1 == n { found = ($2 - base < 0.005 && base - $2 < 0.005 && $3 != top) }
     END { exit !found }' "$work/regrown.txt" "$work/regrown-again.txt" ||
    fail "the key J did not grow the oak anew on the ground: $(cat "$work/regrown-again.txt")"

# A room's wall, a plain line and not track, crosses a raised flat mesh in a plan opened beside: with
# everything selected, Conform Mesh to Objects (Ctrl+Shift+J) leaves the terrain as it was, and the
# saved plan holds it so (the wall once cut a band through it down to below its foot).
"$mesh_plan" --walled "$work/walled.qvx" || fail "the walled plan could not be written"
key ctrl+o
wait_seconds 20 dialog_up || fail "Ctrl+O showed no file dialog for the walled plan"
xdotool type --delay 20 "$work/walled.qvx"
xdotool key Return
wait_seconds 20 caption_active || fail "the walled plan did not open"
key ctrl+a
key_changing_plan ctrl+shift+j
save_as "$work/walled-conformed.qvx"
"$mesh_plan" --list "$work/walled-conformed.qvx" >"$work/walled.txt" 2>&1 || fail "the conformed walled plan cannot be read"
grep -q '^mesh 0.0000 0.0000 0.0500 1.2000 0.6000 0.0500 ' "$work/walled.txt" ||
    fail "Conform Mesh to Objects cut the mesh along the wall: $(cat "$work/walled.txt")"
shot walled

# In 3D the surface is lit: its magenta keeps red and blue well above green. The fascia's brown keeps
# red and green above blue.
count_3d() {  # count_3d <fx rule>
    count_pixels "$1 ? 1 : 0" "$((width - 40))x$((height - 160))+$((x + 20))+$((y + 100))"
}
surface_3d() { n=$(count_3d "(r - g > 0.15 && b - g > 0.1)"); echo "surface $n" >>"$work/pixels.log"; [ "${n:-0}" -ge 2000 ]; }
fascia_3d() { n=$(count_3d "(r - b > 0.1 && g - b > 0.08 && r < 0.6)"); echo "fascia $n" >>"$work/pixels.log"; [ "${n:-0}" -ge 200 ]; }
# The 3D View button is the View bar's first, right of the menu (a maximised plan's icon and buttons
# take the menu's left end).
x=$X y=$Y width=$WIDTH height=$HEIGHT
xdotool mousemove $((x + 290)) $((y + 67)) click 1
# The plan's own mesh is of the surface's colours too: the fascia, which only 3D shows, tells that the
# 3D view has come.
wait_seconds 60 fascia_3d || fail "the mesh's fascia does not show in 3D" "$work/pixels.log"
wait_seconds 20 surface_3d || fail "the mesh's surface does not show in 3D" "$work/pixels.log"
shot in3d

timeout 10 xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key --window "$win" alt+F4 2>/dev/null
wait_exit "after Exit" || exit 1
echo "ok"
