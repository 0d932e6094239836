#!/bin/bash
# A user asks that terrain be conformed to a group: a plan whose one group "Hill" holds a mesh is
# opened; Ctrl+A chooses the group and Alt+Enter opens its sheet, whose last page (Ctrl+Shift+Tab) is
# the Appearance page; four Tabs from the layer list reach "Conform meshes to this group", Space ticks
# it and Enter closes the sheet. Ctrl+S saves: the file holds the group asking to be conformed to and
# its member still conformed like any other (the box does not reach the members).
# Arguments: qvx, the mesh-plan writer.
set -u
qvx="$1"
mesh_plan="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
plan="$work/hill.qvx"
screen="1280x1024+0+0"

"$mesh_plan" --grouped "$plan" || fail "the plan could not be written"
[ "$("$mesh_plan" --groups "$plan")" = "group 0 0" ] || fail "the written plan holds: $("$mesh_plan" --groups "$plan")"
start_new_plan
open_plan "$plan"
frame="${WIDTH}x${HEIGHT}+$X+$Y"
wait_seconds 30 region_settled "$frame" || fail "the opened plan kept changing"
kit_click 1 2 "4 14 9" || fail "no Select family button: \"$(kit_shape)\""
changes_region "$frame" 20 key ctrl+a || fail "Ctrl+A chose nothing"
wait_seconds 20 region_settled "$frame" || fail "the plan kept changing after Ctrl+A"
key alt+Return
wait_seconds 10 dialog_up || fail "Alt+Enter opened no sheet for the group"
changes_region "$screen" 200 xdotool key ctrl+shift+Tab || fail "Ctrl+Shift+Tab did not turn to the Appearance page"
changes_region "$screen" 20 xdotool key Tab Tab Tab Tab space || fail "Space on the conform box changed nothing"
import -window root "$work/ticked.png" 2>/dev/null
xdotool key Return
wait_seconds 20 caption_active || fail "the group's sheet did not close"
cp "$plan" "$work/before.qvx"
key ctrl+s
wait_for 30 bash -c "! cmp -s '$plan' '$work/before.qvx'" || fail "Ctrl+S did not save the plan"
key alt+F4
wait_exit "after Alt+F4" || fail "the program did not end"
groups=$("$mesh_plan" --groups "$plan" 2>&1)
[ "$groups" = "group 1 0" ] || fail "the saved plan holds: $groups"
keep_shots
echo "ok"
