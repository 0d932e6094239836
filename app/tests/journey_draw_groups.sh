#!/bin/bash
# A rectangle drawn with the line entry's "Draw rectangle" is one group of its four sides: dragged out
# on the plan, it shows, the Data bar heads its rows with the group's name, and the plan saved through
# the file dialog holds one group of four lines. Edit > Undo (Ctrl+Z) takes the whole rectangle away
# in one step, and the plan saved then holds nothing.
# Arguments: qvx, the object-listing program.
set -u
qvx="$1"
list_objects="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin

listing_of() {  # listing_of <file>: the saved plan's objects, one a line
    "$list_objects" "$1" >"$1.txt" 2>&1 || fail "$1 cannot be read" "$1.txt"
    cat "$1.txt"
}
# The Data bar's heading (row 0) as tesseract reads it, past the tree's expand box, in heading.txt.
heading_reads() {  # heading_reads <text>
    grab_region "150x14+$((box_x - 164))+$(($(row_y 0) - 7))" "$work/heading.png" || return 1
    /usr/bin/convert "$work/heading.png" -colorspace gray -resize 400% "$work/heading-big.png" 2>/dev/null
    tesseract "$work/heading-big.png" - --psm 7 2>/dev/null | tr -s ' \n' ' ' >"$work/heading.txt"
    grep -q -- "$1" "$work/heading.txt"
}
keep() { [ -n "${QVX_JOURNEY_SHOTS:-}" ] && import -window root "$QVX_JOURNEY_SHOTS/draw-groups-$1.png" 2>/dev/null; true; }

start_new_plan
cascade_plan
kit_click 2 1 "4 14 9" || fail "no line entry on the Tool Kit"
kit_click 3 3 "4 14 9" || fail "no Draw rectangle among the line methods"
wait_seconds 10 kit_checked 3 3 || fail "Draw rectangle was not picked"
wait_seconds 20 plan_settled || fail "no plan window"
wait_seconds 20 data_bar_box || fail "no Data bar on the right"
shoot empty || fail "no picture of the plan"

x0=$((cx + 60)) y0=$((cy + 110))
drag $x0 $y0 $((x0 + 60)) $((y0 + 30)) $((x0 + 160)) $((y0 + 80))
wait_seconds 10 differs_much_from empty || fail "the rectangle is not on the plan"
wait_seconds 10 plan_still || fail "the plan kept changing after the rectangle"
keep drawn
# The Data bar is headed by the group.
wait_seconds 10 heading_reads "Group" || fail "the Data bar is not headed by the group: $(cat "$work/heading.txt")"

save_as "$work/rectangle.qvx"
listing_of "$work/rectangle.qvx" >/dev/null
[ "$(wc -l <"$work/rectangle.qvx.txt")" -eq 1 ] && grep -q "WZGroup.* members 4 " "$work/rectangle.qvx.txt" ||
    fail "the saved plan holds: $(cat "$work/rectangle.qvx.txt")"

# One Undo takes the rectangle away whole.
key ctrl+z
wait_seconds 10 looks_like empty || fail "Ctrl+Z left part of the rectangle on the plan"
keep undone
save_as "$work/undone.qvx"
listing_of "$work/undone.qvx" >/dev/null
[ ! -s "$work/undone.qvx.txt" ] || fail "after Undo the saved plan holds: $(cat "$work/undone.qvx.txt")"

timeout 10 xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key --window "$win" alt+F4 2>/dev/null
wait_exit "after Alt+F4" || exit 1
echo "ok"
