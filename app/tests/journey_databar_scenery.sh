#!/bin/bash
# The Data bar shows a water sheet's and a fractal plant's own rows: in the hill sample the select
# tool's click on the pond fills the bar with the pond's name, layer, extents and corners (not empty
# rows), and a click on a tree beside it with the tree's; a width typed into the pond's Width row
# makes the pond wider, and the plan saved then holds the wider pond.
# Arguments: qvx, the shipped terrain sample, the object-listing program.
set -u
qvx="$1"
hill="$2"
list_objects="$3"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
cp "$hill" "$work/hill.qvx"

# The text of the rows: black pixels left of where the tree's values end.
bar_text() { count_pixels "(r + g + b < 0.3) ? 1 : 0" "$(bar_region)"; }
bar_region() { echo "170x$((14 * 14))+$((box_x - 180))+$((box_y + 23))"; }
# Every one of the eleven rows under the heading carries a caption and a value: text on each row.
rows_filled() {
    local row n
    for row in 1 2 3 4 5 6 7 8 9 10 11; do
        n=$(count_pixels "(r + g + b < 1.5) ? 1 : 0" "120x10+$((box_x - 140))+$(($(row_y "$row") - 5))")
        echo "row $row: $n" >>"$work/pixels.log"
        [ "${n:-0}" -ge 25 ] || return 1
    done
}
bar_settled() { region_settled "$(bar_region)" 1; }
objects_of() {  # objects_of <file> <out>
    "$list_objects" "$1" >"$2" 2>&1 || fail "the saved plan cannot be read" "$2"
}

open_hill_sample
wait_seconds 20 data_bar_box || fail "no Data bar on the right"
kit_click 1 2 "$(kit_shape)" || fail "no select tool on the Tool Kit"
wait_seconds 10 kit_shape_is "4 8" || fail "the select tool did not take over: \"$(kit_shape)\""
shoot_bar template

# The pond in the middle of the oval.
changes_region "$(bar_region)" 20 xdotool mousemove $((X + 266)) $((Y + 282)) click 1 ||
    fail "a click on the pond changed nothing in the Data bar"
wait_seconds 10 bar_settled || fail "the Data bar does not settle"
shoot_bar pond
wait_seconds 10 rows_filled || fail "the pond's rows in the Data bar are empty" "$work/pixels.log"

# "Width", the third row under the heading: a click chooses it, F2 edits it, 30 (inches, the plan's
# units) and Enter make the pond wider.
plan_area="560x340+$((X + 130))+$((Y + 140))"
grab_region "$plan_area" "$work/narrow.png"
changes_region "$(bar_region)" 20 xdotool mousemove $((box_x - 100)) "$(row_y 3)" click 1 ||
    fail "a click on the pond's Width row did not choose it"
changes_region "$(bar_region)" 20 xdotool key F2 || fail "F2 did not edit the pond's Width row"
xdotool type --delay 30 "30"
xdotool key Return
wait_seconds 10 changed_from "$work/narrow.png" "$plan_area" 500 || fail "the typed width did not change the pond"
wait_seconds 10 region_settled "$plan_area" 1 || fail "the plan kept changing after the typed width"
touch -d "1 minute ago" "$work/hill.qvx"
touch "$work/before-save"
key ctrl+s
wait_for 30 test "$work/hill.qvx" -nt "$work/before-save" || fail "Ctrl+S did not save the plan"
wait_seconds 10 caption_active || fail "the save did not end"
objects_of "$work/hill.qvx" "$work/objects.txt"
read -r x0 x1 < <(awk '$2 == "WZWater" { print $3, $5 }' "$work/objects.txt")
echo "pond from $x0 to $x1" >>"$work/pixels.log"
awk -v a="${x0:-0}" -v b="${x1:-0}" 'BEGIN { exit !(b - a > 0.75 && b - a < 0.77) }' ||
    fail "the saved pond is not 30 inches wide" "$work/pixels.log"

# A tree beside the pond, on its branches.
changes_region "$(bar_region)" 20 xdotool mousemove $((X + 355)) $((Y + 270)) click 1 ||
    fail "a click on the tree changed nothing in the Data bar"
wait_seconds 10 bar_settled || fail "the Data bar does not settle"
shoot_bar tree
wait_seconds 10 rows_filled || fail "the tree's rows in the Data bar are empty" "$work/pixels.log"

key alt+F4
[ -n "${QVX_JOURNEY_SHOTS:-}" ] && cp "$work"/*.png "$QVX_JOURNEY_SHOTS"/
echo "ok"
