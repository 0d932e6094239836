#!/bin/bash
# A tunnel portal of the structures library put onto track with the select family's Align entry: in
# the hill sample the southern portal, pressed on its pier and let go over the north straight, lands
# on the straight and is turned across it, its opening along the track; the saved plan holds it there.
# (A plain drag moves a structure as it is; Align snaps and turns it.)
# Arguments: qvx, the shipped terrain sample, the object-listing program.
set -u
qvx="$1"
hill="$2"
list_objects="$3"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
cp "$hill" "$work/hill.qvx"

open_hill_sample
kit_click 1 2 "$(kit_shape)" || fail "no select tool on the Tool Kit"
wait_seconds 10 kit_shape_is "4 8" || fail "the select tool did not take over: \"$(kit_shape)\""
kit_click 2 4 "4 8" || fail "no Align entry on the Tool Kit"
wait_seconds 10 kit_checked 2 4 || fail "the Align entry was not chosen"

# The southern portal's outer pier, where the east curve leaves the hill; the north straight above the
# pond. The plan shows about 167 pixels a metre.
pier_x=$((X + 483)) pier_y=$((Y + 338))
drop_x=$((X + 313)) drop_y=$((Y + 207))
plan_area="560x340+$((X + 130))+$((Y + 140))"
grab_region "$plan_area" "$work/before.png"
carry_through "$plan_area" $pier_x $pier_y $((pier_x - 20)) $((pier_y - 16)) $((pier_x - 60)) $((pier_y - 48)) \
    $((pier_x - 110)) $((pier_y - 90)) $((drop_x + 10)) $((drop_y + 5)) $drop_x $drop_y ||
    { xdotool mouseup 1; fail "the portal does not follow the pointer (step $carry_step)"; }
grab_region "$plan_area" "$work/carried.png"
changes_region "$plan_area" 10 xdotool mouseup 1 || fail "letting go changed nothing on the plan"
wait_seconds 10 region_settled "$plan_area" 1 || fail "the plan kept changing after the drop"
grab_region "$plan_area" "$work/dropped.png"

touch -d "1 minute ago" "$work/hill.qvx"
touch "$work/before-save"
key ctrl+s
wait_for 30 test "$work/hill.qvx" -nt "$work/before-save" || fail "Ctrl+S did not save the plan"
wait_seconds 10 caption_active || fail "the save did not end"
"$list_objects" "$work/hill.qvx" >"$work/objects.txt" 2>&1 || fail "the saved plan cannot be read" "$work/objects.txt"
portal_across_north_straight "$work/objects.txt"

key alt+F4
[ -n "${QVX_JOURNEY_SHOTS:-}" ] && cp "$work"/*.png "$QVX_JOURNEY_SHOTS"/
echo "ok"
