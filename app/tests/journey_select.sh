#!/bin/bash
# qvx on a real X display, as a planner edits: a turnout clicked 2 pixels off a straight (highlighted
# under the pointer first) lies on it and is linked into it, a second one clicked just past the
# straight's end runs on from it; a straight chosen with the select tool shows its highlight, moves
# with a drag, and opens its sheet on a double click; right clicks leave the docked Tool Kit and the
# plan in place. The saved file must hold what the screen shows.
# Arguments: qvx, the object-listing program.
set -u
qvx="$1"
list_objects="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
plan="$work/plan.qvx"


# The number of pixels of a colour in a band of the screen: rows y0 to y1, columns x0 to x1.
count_colour() {  # count_colour <colour> x0 y0 x1 y1
    grab_txt "$(($4 - $2))x$(($5 - $3))+$2+$3" |
        awk -v c="$1" 'toupper($3) == c { n++ } END { print n + 0 }'
}
has_colour() { [ "$(count_colour "$@")" -ge 20 ]; }
lacks_colour() { [ "$(count_colour "$@")" -lt 3 ]; }
# The frame's caption stays active for two seconds: no message box came up.
stays_active() { holds_for 2 caption_active; }

list() {  # list <file> <out>
    "$list_objects" "$1" >"$2" 2>&1 || fail "the saved plan cannot be read" "$2"
}

start_new_plan
cascade_plan

# Two straights, 200 pixels long, one above the other, at about a centimetre a pixel.
pick_freehand_lines
plan_place="$cx $cy $cw"
xdotool mousemove $((cx + cw / 2)) $((cy + 150))
changes_region "${cw}x200+$cx+$((cy + 20))" 100 xdotool click --repeat 3 4 || fail "the wheel did not zoom the plan"
wait_seconds 20 plan_still || fail "the plan kept changing after the zoom"
ax=$((cx + 30)) ay=$((cy + 110)) by=$((cy + 190))
drag $ax $ay $((ax + 60)) $ay $((ax + 140)) $ay $((ax + 200)) $ay
drag $ax $by $((ax + 60)) $by $((ax + 140)) $by $((ax + 200)) $by

# The straight turnout (the fourth entry, its first type) clicked on the upper straight left of its
# middle, 2 pixels below its centre line as a user aims: the straight under the pointer shows in the
# highlight colour before the press; no message box after it.
kit_click 2 5 "4 14 9" || fail "no turnout entry on the Tool Kit"
kit_click 3 1 "4 14 9" || fail "no types for turnouts"
wait_seconds 10 kit_checked 3 1 || fail "the straight turnout was not picked"
mid_x=$((ax + 100))
turnout_x=$((ax + 60))
xdotool mousemove $((turnout_x - 2)) $((ay - 30))
sleep 0.3  # the program's clock: the tool takes a move at most every 200 ms
xdotool mousemove $turnout_x $((ay + 2))
wait_seconds 10 has_colour "#00D2FF" $((ax + 10)) $((ay - 4)) $((ax + 190)) $((ay + 4)) ||
    fail "the straight under the turnout tool is not highlighted before the press"
xdotool click 1
wait_seconds 10 stays_active || fail "a message box came up after placing the turnout"
xdotool mousemove $((turnout_x + 20)) $((ay + 30))

# A second one clicked 3 pixels past the upper straight's right end, off the straight: it runs on from
# that end. Its straight route shows beyond the end, in line with the straight.
end_x=$((ax + 200))
xdotool mousemove $((end_x + 3)) $((ay + 1))
sleep 0.5  # the program's clock: the tool takes a move at most every 200 ms
xdotool click 1
wait_seconds 10 stays_active || fail "a message box came up after placing the second turnout"
xdotool mousemove $((end_x + 20)) $((ay + 40))
wait_seconds 10 has_colour "#000000" $((end_x + 4)) $((ay - 3)) $((end_x + 18)) $((ay + 3)) ||
    fail "the turnout clicked past the straight's end does not show beyond it"

# Right click on the lower straight: it is selected (the select tool takes over), the menu opens and
# the docked Tool Kit and the plan window stay where they were.
kit_before=$(kit_shape)
popup_at $mid_x $by || fail "the right click at $mid_x $by showed no pop-up menu"
xdotool key Escape
wait_seconds 10 plan_settled || fail "the plan window went away after a right click"
[ "$cx $cy $cw" = "$plan_place" ] || fail "a right click moved the plan window from $plan_place to $cx $cy $cw"
[ "$(kit_shape)" != "" ] || fail "a right click hid the Tool Kit"
# A right click on empty plan shows the plan's menu and leaves the kit docked too.
popup_at $mid_x $((cy + 240)) || fail "the right click at $mid_x $((cy + 240)) showed no pop-up menu"
xdotool key Escape
wait_seconds 10 plan_settled || fail "the plan window went away"
[ "$cx $cy $cw" = "$plan_place" ] || fail "a right click on empty plan moved the plan window to $cx $cy $cw"
[ -n "$(kit_shape)" ] || fail "a right click on empty plan hid the Tool Kit (it showed \"$kit_before\")"

# A click selects the lower straight: the selection's handles show above it (black squares where an
# unselected straight leaves the plan blank).
handles_at() { has_colour "#000000" $((ax - 8)) $(($1 - 8)) $((ax + 208)) $(($1 - 3)); }
xdotool mousemove $mid_x $((cy + 240)) click 1
wait_seconds 10 lacks_colour "#000000" $((ax - 8)) $((by - 8)) $((ax + 208)) $((by - 3)) ||
    fail "the straight is shown selected before it was clicked"
xdotool mousemove $mid_x $by click 1
wait_seconds 10 handles_at $by || fail "the clicked straight shows no highlight"

save_as "$plan"
list "$plan" "$work/before.txt"

# A drag from a point 40 pixels in from its start moves it 60 pixels down. Pressed away from its
# ends, the straight keeps where it was taken under the cursor (only a press at an end takes that end
# for alignment). Its handles are there, and nothing is left where it was.
grab_x=$((ax + 40))
drag $grab_x $by $((grab_x + 3)) $((by + 15)) $((grab_x + 5)) $((by + 40)) $grab_x $((by + 60))
wait_seconds 10 handles_at $((by + 60)) || fail "the dragged straight is not shown at its new place"
wait_seconds 10 lacks_colour "#000000" $((ax + 20)) $((by - 1)) $((ax + 180)) $((by + 2)) ||
    fail "the dragged straight is still drawn at its old place"

# A double click starts editing it (its handles change); a second one opens its sheet. OK keeps it as
# it is.
changes_region "230x30+$((ax - 15))+$((by + 45))" 10 xdotool mousemove $mid_x $((by + 60)) click --repeat 2 --delay 80 1 ||
    fail "the double click did not start editing the straight"
# A few pixels along the straight, so that its first click cannot pair with the last one.
xdotool mousemove $((mid_x + 8)) $((by + 60)) click --repeat 2 --delay 80 1
wait_seconds 10 dialog_up || fail "the double click opened no sheet"
xdotool key Return
wait_seconds 10 caption_active || fail "the sheet did not close on OK"

save_as "$plan"
list "$plan" "$work/after.txt"
xdotool key --window "$win" alt+F4 2>/dev/null
wait_exit "after Alt+F4" || exit 1

# The file: the first turnout lies on the upper straight's line, between its ends, the two pieces of
# that straight are linked to it and it names both (the file is read twice: the turnout may come
# after the pieces).
upper_y=$(awk '$1 == 33 { print $4; exit }' "$work/after.txt")
[ -n "$upper_y" ] || fail "the saved plan holds no turnout: $(cat "$work/after.txt")"
awk -v y="$upper_y" 'NR == FNR { if ($1 == 33 && t == "") { t = $7; ts = $8; te = $9; bad = $4 != $6 } next }
    $1 == 1 && $4 == y && $6 == y && ($8 == t || $9 == t) { linked[$7] = 1; n++ }
    END { exit bad || n != 2 || !(ts in linked) || !(te in linked) }' "$work/after.txt" "$work/after.txt" ||
    fail "the turnout is not laid along the straight and linked into it: $(cat "$work/after.txt")"
# The second starts at the straight's right end, runs on to the right in line, and each names the other
# as its neighbour there.
awk -v y="$upper_y" '$1 == 1 && $4 == y && $6 == y { if ($3 > x) { x = $3; n = $7; l = $8 } if ($5 > x) { x = $5; n = $7; l = $9 } }
    $1 == 33 { t[++k] = $0 }
    END { split(t[2], f, " "); exit !(k == 2 && f[3] == x && f[4] == y && f[6] == y && f[5] > x && f[8] == n && l == f[7]) }' \
    "$work/after.txt" ||
    fail "the turnout clicked past the straight's end does not run on from it: $(cat "$work/after.txt")"
# The lower straight moved by the drag, 60 pixels down and not sideways (the upper straight, 200
# pixels long, gives the scale), and it kept its length (the file lists millimetres, so ends rounded
# apart may differ by one).
read -r length_m < <(awk '$1 == 1 && $4 != y { print $5 - $3; exit }' y="$upper_y" "$work/before.txt")
read -r old_x old_y < <(awk '$1 == 1 && $4 != y { print $3, $4; exit }' y="$upper_y" "$work/before.txt")
read -r new_x new_y new_length < <(awk '$1 == 1 && $4 != y { print $3, $4, $5 - $3; exit }' y="$upper_y" "$work/after.txt")
awk -v l="$length_m" -v ox="$old_x" -v oy="$old_y" -v nx="$new_x" -v ny="$new_y" -v nl="$new_length" 'BEGIN {
        pixel = l / 200; right = (nx - ox) / pixel; down = (oy - ny) / pixel
        d = nl - l; exit !(right > -4 && right < 4 && down > 56 && down < 64 && d < 0.002 && d > -0.002) }' ||
    fail "the dragged straight did not move by the drag: before $(cat "$work/before.txt"), after $(cat "$work/after.txt")"
echo "ok"
