#!/bin/bash
# A user ticks and clears the arc template's Radius in the Data bar with Space, then edits a straight
# (and drops the list of layers over its Layer row)
# through the Data bar of the real qvx on an X display: a straight drawn with
# the mouse and selected by Ctrl+A shows its rows in the Data bar at once; a click on its "End X" row,
# F2, a new value and Enter make the straight shorter on the plan and in the bar; Ctrl+Z typed in the bar
# brings the long straight back and Ctrl+Y the short one, as Edit > Undo and Edit > Redo do. The plan
# saved then holds the straight ending at the typed X. Grouped by F9, the straight's group shows its own
# rows; a width typed into the group's "Width" row scales the group about its lowest corner, and the plan
# saved again holds the straight that long.
# Arguments: qvx, the object-listing program.
set -u
qvx="$1"
list_objects="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
plan="$work/databar.qvx"

differs_much_from() {  # differs_much_from <name>
    shoot now || return 1
    local n
    n=$(differs_from "$1")
    [ -n "$n" ] && [ "$n" -ge 100 ]
}
# Dark pixels (text) in the tree: the rows are shown once it holds more than a heading's worth.
bar_ink() {
    shoot_bar bar || return 1
    /usr/bin/convert "$work/bar.png" -threshold 50% -negate -format "%[fx:int(mean*w*h+0.5)]" info: 2>/dev/null
}
rows_shown() { [ "$(bar_ink)" -ge 600 ]; }
bar_like() {  # bar_like <name>
    shoot_bar barnow || return 1
    local n
    n=$(/usr/bin/compare -metric AE -fuzz 10% "$work/$1.png" "$work/barnow.png" null: 2>&1)
    [ "${n%%[^0-9]*}" -le 4 ]
}
# The tree's rows as shoot_bar takes them; a picture of them once they stand still.
bar_region() { echo "170x$((14 * 14))+$((box_x - 180))+$((box_y + 23))"; }
bar_still() { region_still 0.3 "$(bar_region)" 0 0% "$work/$1.png"; }  # bar_still <name>
# A click on a row (from the heading) chooses it, F2 opens its value for editing.
edit_row() {  # edit_row <row>
    changes_region "$(bar_region)" 20 xdotool mousemove $((box_x - 100)) "$(row_y "$1")" click 1 ||
        fail "a click on row $1 of the Data bar did not choose it"
    changes_region "$(bar_region)" 20 xdotool key F2 || fail "F2 did not edit row $1 of the Data bar"
}
objects_of() {  # objects_of <file> <out>
    "$list_objects" "$1" >"$2" 2>&1 || fail "the saved plan cannot be read" "$2"
}

start_new_plan
cascade_plan

# With nothing chosen, the arc entry's template fills the bar with the values an arc can keep fixed,
# each with a check box. A click on "Radius" (the third row under the heading) and Space tick its box;
# Space again clears it.
kit_click 2 2 "4 14 9" || fail "no arc entry on the Tool Kit"
wait_seconds 20 data_bar_box || fail "no Data bar on the right"
wait_seconds 10 rows_shown || fail "the Data bar shows no rows of the arc's template ($(bar_ink) dark pixels)"
changes_region "$(bar_region)" 20 xdotool mousemove $((box_x - 100)) "$(row_y 3)" click 1 ||
    fail "a click on the Radius row did not choose it"
wait_seconds 10 bar_still bar_clear || fail "the Data bar kept changing after the click"
xdotool key space
wait_seconds 10 bar_differs_from bar_clear || fail "Space did not tick the template's Radius"
shoot_bar bar_ticked
xdotool key space
wait_seconds 10 bar_like bar_clear || fail "Space again did not clear the template's Radius"

kit_click 2 1 "4 14 5" || fail "no line entry beside the arc's methods"
wait_seconds 10 kit_shape_is "4 14 9" || fail "the line entry did not come back: \"$(kit_shape)\""
pick_freehand_lines
shoot empty || fail "no picture of the plan"

# A straight 200 pixels long; Ctrl+A selects it and the Data bar shows its rows without a move of the mouse.
x0=$((cx + 40)) y0=$((cy + 140))
drag $x0 $y0 $((x0 + 60)) $y0 $((x0 + 140)) $y0 $((x0 + 200)) $y0
wait_seconds 10 differs_much_from empty || fail "the straight is not on the plan"
key ctrl+a
wait_seconds 10 rows_shown || fail "the Data bar shows no rows of the selected straight ($(bar_ink) dark pixels)"
wait_seconds 10 differs_much_from empty || fail "the selected straight is not on the plan"
wait_seconds 10 plan_still || fail "the plan kept changing after Ctrl+A"
shoot long || fail "no picture of the plan"
wait_seconds 10 bar_still bar_long || fail "the Data bar kept changing after Ctrl+A"

# "End X" is the twelfth row under the heading: a click chooses it, F2 edits it, the typed value
# replaces the selected text.
edit_row 12
xdotool type --delay 30 "100"
xdotool key Return
wait_seconds 10 differs_much_from long || fail "the typed End X did not change the straight on the plan"
wait_seconds 10 plan_still || fail "the plan kept changing after the typed End X"
shoot short || fail "no picture of the plan"
wait_seconds 10 bar_differs_from bar_long || fail "the Data bar still shows the straight's old values"
shoot_bar bar_short

# A click on the "Layer" row (the second under the heading) drops the plan's layers over the row;
# Escape closes the list and leaves the straight where it was.
# The list's chosen layer is highlighted just below the row, over the "Length" row.
layer_list_region="60x8+$((box_x - 100))+$(($(row_y 3) - 4))"
layer_list_shown() { colour_box 0A246A "$layer_list_region" >/dev/null; }
layer_list_gone() { ! layer_list_shown; }
layer_list_shown && fail "the Length row is highlighted before the click"
xdotool mousemove $((box_x - 100)) "$(row_y 2)" click 1
wait_seconds 10 layer_list_shown || fail "a click on the Layer row dropped no list of layers"
xdotool key Escape
wait_seconds 10 layer_list_gone || fail "Escape did not close the list of layers"
wait_seconds 10 looks_like short || fail "closing the list of layers changed the plan"

# The bar keeps the keyboard: Ctrl+Z and Ctrl+Y typed there undo and redo in the document, as the
# Edit menu does.
edit_menu() {  # edit_menu <key>
    menu_keys alt+e "$1" || fail "the Edit menu did not open"
}
xdotool key ctrl+z 2>/dev/null
wait_seconds 10 looks_like long || fail "Ctrl+Z gave back a plan $(differs_from long) pixels from the long straight"
wait_seconds 10 bar_like bar_long || fail "after Ctrl+Z the Data bar does not show the long straight's values"
xdotool key ctrl+y 2>/dev/null
wait_seconds 10 looks_like short || fail "Ctrl+Y gave back a plan $(differs_from short) pixels from the short straight"
edit_menu u
wait_seconds 10 looks_like long || fail "Undo gave back a plan $(differs_from long) pixels from the long straight"
edit_menu r
wait_seconds 10 looks_like short || fail "Redo gave back a plan $(differs_from short) pixels from the short straight"

save_as "$plan"
objects_of "$plan" "$work/saved.txt"
# kind class start-x start-y end-x end-y ...: the straight ends at X = 100" = 2.54 m.
awk '$2 == "WZLine" { n++; if ($5 > 2.539 && $5 < 2.541) ok++ } END { exit !(n == 1 && ok == 1) }' "$work/saved.txt" ||
    fail "the saved plan holds: $(cat "$work/saved.txt")"

# F9 groups the selected straight; "Width" is the group's third row.
key ctrl+a
key F9
wait_seconds 10 bar_differs_from bar_short || fail "the Data bar does not show the group's rows"
shoot_bar bar_group
shoot grouped || fail "no picture of the plan"
edit_row 3
xdotool type --delay 30 "300"
xdotool key Return
wait_seconds 10 differs_much_from grouped || fail "the typed Width did not change the group on the plan"
shoot widened || fail "no picture of the plan"
save_as "$work/grouped.qvx"
objects_of "$work/grouped.qvx" "$work/grouped.txt"
# kind class start-x start-y end-x end-y ...: the group spans 300" = 7.62 m from the straight's start,
# which stays where it was.
start_x=$(awk '$2 == "WZLine" { print $3 }' "$work/saved.txt")
awk -v s="$start_x" '$2 == "WZGroup" { n++; if ($3 > s - 0.001 && $3 < s + 0.001 && $5 - $3 > 7.619 && $5 - $3 < 7.621) ok++ }
    END { exit !(n == 1 && ok == 1) }' "$work/grouped.txt" ||
    fail "the widened group's plan holds: $(cat "$work/grouped.txt")"
[ -n "${QVX_JOURNEY_SHOTS:-}" ] && cp "$work"/*.png "$QVX_JOURNEY_SHOTS"/

xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key --window "$win" alt+F4 2>/dev/null
wait_exit "after Alt+F4" || exit 1
echo "ok"
