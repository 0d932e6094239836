#!/bin/bash
# Values typed on the Data bar for water and plants, as a user types them. In the hill sample the
# pond, chosen with the select tool, is raised by the Start Z typed for it, and a tree gets the name
# and the height typed for it. Then, with the water entry of the draw tools, a width and a length typed
# on the bar fix the size of the next water: one click on the ground draws a sheet of that size. The
# plan saved holds all of it.
# Arguments: qvx, the shipped terrain sample, the object-listing program.
set -u
qvx="$1"
hill="$2"
list_objects="$3"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
cp "$hill" "$work/hill.qvx"

bar_region() { echo "170x$((14 * 14))+$((box_x - 180))+$((box_y + 23))"; }
bar_settled() { region_settled "$(bar_region)" 1; }
# The Data bar's n-th row under the heading is chosen, F2 edits it and the text typed with Enter is
# taken: the row shows something else.
type_row() {  # type_row <row> <text> <what>
    changes_region "$(bar_region)" 20 xdotool mousemove $((box_x - 100)) "$(row_y "$1")" click 1 ||
        fail "a click on the $3 row did not choose it"
    changes_region "$(bar_region)" 20 xdotool key F2 || fail "F2 did not edit the $3 row"
    grab_region "$(bar_region)" "$work/editing.png"
    xdotool type --delay 30 "$2"
    xdotool key Return
    wait_seconds 10 changed_from "$work/editing.png" "$(bar_region)" 20 || fail "the $3 typed was not taken"
    wait_seconds 10 bar_settled || fail "the Data bar does not settle after the $3"
}
objects_of() {  # objects_of <file> <out> [<option>]
    "$list_objects" ${3:+"$3"} "$1" >"$2" 2>&1 || fail "the saved plan cannot be read" "$2"
}
kit_on_select() { kit_shape_is "4 8"; }

objects_of "$work/hill.qvx" "$work/sample.txt"
pond=$(awk '$2 == "WZWater" { print $7 }' "$work/sample.txt")
start_qvx "$work/hill.qvx"
plan_area="600x380+$((X + 100))+$((Y + 130))"
wait_seconds 60 green_at_least "$plan_area" 30000 || fail "the terrain sample opened showing nothing of itself" "$work/pixels.log"
wait_seconds 20 data_bar_box || fail "no Data bar on the right"
kit_click 1 2 "$(kit_shape)" || fail "no select tool on the Tool Kit"
wait_seconds 10 kit_on_select || fail "the select tool did not take over: \"$(kit_shape)\""

# The pond: Start Z, the eighth row, raises the water to 1 inch (the plan's units).
changes_region "$(bar_region)" 20 xdotool mousemove $((X + 266)) $((Y + 282)) click 1 ||
    fail "a click on the pond changed nothing in the Data bar"
wait_seconds 10 bar_settled || fail "the Data bar does not settle"
type_row 8 "1" "pond's Start Z"
shoot_bar pond

# A tree beside the pond: its name in the first row, its height (10 inches, about twice its own) in the
# fifth.
changes_region "$(bar_region)" 20 xdotool mousemove $((X + 355)) $((Y + 270)) click 1 ||
    fail "a click on the tree changed nothing in the Data bar"
wait_seconds 10 bar_settled || fail "the Data bar does not settle"
type_row 1 "Elder" "tree's name"
type_row 5 "10" "tree's height"
shoot_bar tree

# A click on the empty sheet below the ground lets go of the tree. The water entry of the draw tools:
# the bar shows the water to be drawn; its width and length, the third and fourth rows, are fixed at
# 20 inches.
changes_region "$(bar_region)" 20 xdotool mousemove $((X + 400)) $((Y + 500)) click 1 ||
    fail "a click beside the plan did not let go of the tree"
kit_click 1 1 "4 8" || fail "no draw family on the Tool Kit"
wait_seconds 10 eval '! kit_on_select' || fail "the draw family did not take over: \"$(kit_shape)\""
wait_seconds 10 bar_settled || fail "the Data bar does not settle on the draw family"
grab_region "$(bar_region)" "$work/draw-family.png"
kit_click 2 13 "4 14 9" || fail "no water entry on the Tool Kit"
wait_seconds 10 kit_checked 2 13 || fail "the water entry did not become current: \"$(kit_shape)\""
# The bar follows the tool once the mouse comes over the plan, as it does on the way to drawing.
# Each look moves the mouse over the plan again until the bar shows the water.
bar_follows_mouse() {
    xdotool mousemove $((X + 400 + SECONDS % 2 * 20)) $((Y + 500))
    changed_from "$work/draw-family.png" "$(bar_region)" 200
}
wait_seconds 10 bar_follows_mouse || fail "the Data bar did not show the water to draw"
wait_seconds 10 bar_settled || fail "the Data bar does not settle on the water entry"
shoot_bar template
type_row 3 "20" "water's width"
type_row 4 "20" "water's length"
shoot_bar fixed
# One click on the ground at the oval's lower left draws the water, reaching right and up from it.
grab_region "$plan_area" "$work/before-click.png"
xdotool mousemove $((X + 160)) $((Y + 380)) click 1
wait_seconds 10 changed_from "$work/before-click.png" "$plan_area" 2000 || fail "a click with the size fixed drew no water"
wait_seconds 10 region_settled "$plan_area" 1 || fail "the plan kept changing after the water was drawn"
grab_region "$plan_area" "$work/drawn.png"

save_as "$work/saved.qvx"
objects_of "$work/saved.qvx" "$work/saved.txt"
objects_of "$work/saved.qvx" "$work/elevations.txt" --elevations
awk -v n="$pond" '$1 == n { exit !($2 > 0.0253 && $2 < 0.0255 && $3 > 0.0253 && $3 < 0.0255) }' "$work/elevations.txt" ||
    fail "the saved pond does not lie 1 inch up" "$work/elevations.txt"
# A plant grows again from its settings when a plan is read, with fresh random twists: its height
# comes back near the one typed, not to the digit.
awk '$2 == "WZRuleFractal" && $11 == "\"Elder\"" && $15 == "height" && $16 > 0.23 && $16 < 0.28 { found = 1 }
     END { exit !found }' "$work/saved.txt" || fail "no tree named Elder 10 inches high in the saved plan" "$work/saved.txt"
awk '$2 == "WZWater" && $7 != n { w = $5 - $3; d = $6 - $4; if (w < 0) w = -w; if (d < 0) d = -d
         if (w > 0.507 && w < 0.509 && d > 0.507 && d < 0.509) found = 1 }
     END { exit !found }' n="$pond" "$work/saved.txt" ||
    fail "the saved plan holds no new water 20 inches square" "$work/saved.txt"

key alt+F4
[ -n "${QVX_JOURNEY_SHOTS:-}" ] && cp "$work"/*.png "$QVX_JOURNEY_SHOTS"/
echo "ok"
