#!/bin/bash
# The Mesh Editor window stays while the terrain is edited: a plan with a mesh opened, the mesh
# selected (Ctrl+A) and opened in the mesh editor (Edit > Terrain mesh > Mesh Editor), Mound chosen on
# the window, then a drag upward on the 3D view. The window must still show, its Undo now enabled; one
# click on its close box, while the view has the keys, closes it. Smooth from the editor's pop-up menu
# keeps the mesh's original first; Tab back to the plan then asks once whether the edited mesh
# replaces that saved original, and Yes leaves the saved plan with no original and the mesh raised.
# Arguments: qvx, the program that writes the mesh plan.
set -u
qvx="$1"
mesh_plan="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
plan="$work/hill.qvx"

shot() { [ -n "${QVX_JOURNEY_SHOTS:-}" ] && import -window root "$QVX_JOURNEY_SHOTS/mound-$1.png" 2>/dev/null; true; }

"$mesh_plan" "$plan" || fail "the plan could not be written"
start_new_plan
open_plan "$plan"
frame="${WIDTH}x${HEIGHT}+$X+$Y"
wait_seconds 30 region_settled "$frame" || fail "the opened plan kept changing"
changes_region "$frame" 20 key ctrl+a || fail "Ctrl+A did not select the mesh"
wait_seconds 20 region_settled "$frame" || fail "the window kept changing after Ctrl+A"

# Terrain mesh stands 13th from the Edit menu's foot; its submenu opens right of the Edit menu.
menu_keys alt+e Up || fail "Edit did not open"
submenu="260x560+$((X + 352))+$((Y + 40))"
grab_region "$submenu" "$work/menu-before.png" || fail "no screen to grab"
xdotool key $(repeat_key 12 Up) Right
wait_seconds 30 menu_shown "$submenu" || fail "Edit > Terrain mesh did not open"
xdotool key e

# The window comes up in the middle of the screen with its Undo greyed until a drag changes the terrain.
wait_seconds 60 undo_greyed || fail "no Mesh Editor window with a greyed Undo: $(undo_darkest)"
wait_seconds 30 region_settled "$frame" 80 8% || fail "the mesh editor does not settle"
shot editor

# Mound, left of Undo on the window's row of shapes: choosing it activates the window.
mound="60x14+$((undo_x - 255))+$((undo_y - 7))"
changes_region "$mound" 3 xdotool mousemove $((undo_x - 225)) "$undo_y" click 1 || fail "Mound was not chosen"
shot mound

# A drag upward on the view left of the window raises the ground there.
vx=$((X + 200)) vy=$((Y + 380))
moves=()
for i in $(seq 1 12); do moves+=(mousemove "$vx" $((vy - 5 * i))); done
xdotool mousemove $((vx - 6)) $((vy + 6)) mousemove "$vx" "$vy"
wait_seconds 20 region_settled "$frame" 80 8% || fail "the mesh editor does not settle over the view"
xdotool mousemove "$vx" "$vy" mousedown 1 "${moves[@]}" mouseup 1
wait_seconds 20 undo_enabled || fail "after the drag the Mesh Editor window is gone or its Undo greyed: $(undo_darkest)"
shot dragged
holds_for 3 undo_enabled || fail "the Mesh Editor window went after the drag: $(undo_darkest)"
kill -0 "$qvx_pid" 2>/dev/null || fail "the program ended"

# The drag left the window inactive (its caption grey); one click on its close box closes it.
editor_inactive() { case "$(screen_pixel $((undo_x - 100)) $((undo_y - 69)))" in *808080* | *128,128,128*) ;; *) false ;; esac; }
wait_seconds 10 editor_inactive || fail "the Mesh Editor window is still active after the drag on the view"
xdotool mousemove $((undo_x + 66)) $((undo_y - 69)) click 1
wait_seconds 20 eval '[ "$(undo_darkest)" = 255 ]' || fail "one click on the Mesh Editor's close box did not close it"
shot closed
kill -0 "$qvx_pid" 2>/dev/null || fail "the program ended with the Mesh Editor window"

grab_region "$frame" "$work/before-smooth.png" || fail "no screen to grab"
popup_at "$vx" $((vy - 60)) || fail "the right click at $vx $((vy - 60)) showed no pop-up menu"
xdotool key s
wait_seconds 30 changed_from "$work/before-smooth.png" "$frame" 20 8% || fail "Smooth Mesh did not change the terrain"
wait_seconds 30 region_settled "$frame" 80 8% || fail "the mesh editor does not settle after smoothing"
xdotool key Tab
wait_seconds 30 dialog_up || fail "leaving 3D did not ask whether the edited mesh replaces its saved original"
shot replace-question
xdotool key y
wait_seconds 30 caption_active || fail "Yes did not close the question"
holds_for 3 caption_active || fail "leaving 3D asked a second time"
wait_seconds 30 region_settled "$frame" || fail "the plan did not come back"
shot plan
save_as "$plan"
timeout 10 xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key --window "$win" alt+F4 2>/dev/null
wait_exit "after Alt+F4" || exit 1
"$mesh_plan" --list "$plan" >"$work/meshes.txt" 2>&1 || fail "the saved plan cannot be read" "$work/meshes.txt"
cat "$work/meshes.txt"
grep -q '^originals 0 ' "$work/meshes.txt" || fail "Yes did not let the edited mesh replace its saved original"
awk '$1 == "mesh" && $7 - $4 > 0.001 { raised = 1 } END { exit !raised }' "$work/meshes.txt" ||
    fail "the saved mesh is not raised where the editor dragged it"
echo "ok"
