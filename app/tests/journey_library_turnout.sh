#!/bin/bash
# The turnout marked in the library bar is the one the Draw Turnout tool lays. The user picks the
# Draw Turnout tool with the type of the library's turnouts (the snap turnout) first, then drags the
# 1:6 turnout of "H0 Track" into the plan: its row takes the mark. Back on the Draw Turnout tool, the
# type is still picked, and a press in the plan lays the 1:6 turnout: the saved plan holds two
# turnouts of its 260 mm through route, both with its part number. With the Select family the laid
# turnout is dragged aside and the space bar pressed on the way: it is let go flipped to its other hand.
# Arguments: qvx, qvx_object_list.
set -u
qvx="$1"
list_objects="$2"
export QVX_SHIPPED_CONTENT=1
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
plan="$work/turnouts.qvx"


start_new_plan
wait_libraries_listed
grab_region "$(library_tree)" "$work/bar.png"
cascade_plan
wait_seconds 20 plan_settled || fail "no plan window"
# Zoomed in to about a centimetre a pixel, where a turnout is some twenty pixels long.
xdotool mousemove $((cx + cw / 2)) $((cy + 150))
wheel_zoom 4 5 || fail "the wheel did not zoom the plan"

# The Draw Turnout tool (the draw family's fifth entry) with the snap turnout, its second type.
kit_click 2 5 "4 14 9" || fail "no turnout entry on the Tool Kit"
kit_click 3 2 "4 14 9" || fail "no types for turnouts"
wait_seconds 10 kit_checked 3 2 || fail "the snap turnout was not picked"

# "H0 Track", the fourth library, opens to its parts by a click on its name; the 1:6 turnout is the
# ninth part.
xdotool mousemove $((tx + 30)) $((ty + 8 + 3 * 16)) click 1
opened() { changed_from "$work/bar.png" "$(library_tree)" 1 && region_settled "$(library_tree)" 1; }
wait_seconds 20 opened || fail "H0 Track did not open to its parts" "$work/pixels.log"
row_y=$((ty + 8 + 9 * 16))
# Dragged into the plan's lower left and let go there: it follows the pointer, and its row is marked.
drag_part_to $row_y $((cx + 80)) $((cy + 200)) "1:6 turnout"
wait_seconds 10 library_marked_row_is $row_y || fail "the dragged turnout's row is not marked" "$work/pixels.log"
import -window root "$work/dragged.png"

# Back on the Draw Turnout tool: the snap turnout is still its type. A press in the plan's free top
# lays a turnout.
kit_click 1 1 "$(kit_shape)" || fail "no draw family on the Tool Kit"
kit_click 2 5 "4 14 9" || fail "no turnout entry on the Tool Kit"
wait_seconds 10 kit_checked 3 2 || fail "the Draw Turnout tool did not keep the snap turnout"
lay_turnout_at $((cx + 200)) $((cy + 90))
import -window root "$work/laid.png"
save_as "$plan"

# The Select family; the laid turnout pressed, dragged 60 pixels down with the space bar pressed on
# the way, and let go.
kit_click 1 2 "$(kit_shape)" || fail "no Select family on the Tool Kit"
wait_seconds 10 kit_checked 1 2 || fail "the Select family was not picked"
press_and_move $((cx + 200)) $((cy + 90)) $((cx + 200)) $((cy + 110)) $((cx + 200)) $((cy + 130))
key space
changes_region "${WIDTH}x${HEIGHT}+$X+$Y" 20 xdotool mousemove $((cx + 200)) $((cy + 150)) ||
    { xdotool mouseup 1; fail "the dragged turnout does not follow the pointer"; }
xdotool mouseup 1
wait_seconds 20 region_settled "${WIDTH}x${HEIGHT}+$X+$Y" || fail "the plan kept changing after the drop"
import -window root "$work/flipped.png"
save_as "$work/flipped.qvx"
xdotool key --window "$win" alt+F4 2>/dev/null
wait_exit "after Alt+F4" || exit 1

# The file: kind class sx sy ex ey number start-neighbour end-neighbour colour corners x0 y0 x1 y1 part "P".
"$list_objects" "$plan" >"$work/objects.txt" 2>&1 || fail "the saved plan cannot be read" "$work/objects.txt"
[ "$(awk '$1 == 33' "$work/objects.txt" | wc -l)" -eq 2 ] ||
    fail "the plan does not hold the dragged and the laid turnout: $(cat "$work/objects.txt")"
# Both are the 1:6 turnout: a 260 mm through route, its part number "H0-T-1-6-1200-" and its hand.
awk '$1 == 33 { d = sqrt(($5 - $3) ^ 2 + ($6 - $4) ^ 2); if (d < 0.258 || d > 0.262 || $17 !~ /^"H0-T-1-6-1200-[LR]"$/) bad = 1; n++ }
     END { exit !(n == 2 && !bad) }' "$work/objects.txt" ||
    fail "the Draw Turnout tool did not lay the marked 1:6 turnout: $(cat "$work/objects.txt")"

# Flipped: the dragged turnout (the same object number) now has the other hand's part number, the other
# turnout keeps its own.
"$list_objects" "$work/flipped.qvx" >"$work/flipped.txt" 2>&1 || fail "the flipped plan cannot be read" "$work/flipped.txt"
hands() { awk '$1 == 33 { print $7, substr($17, length($17) - 1, 1) }' "$1" | sort; }
hands "$work/objects.txt" >"$work/hands-before.txt"
hands "$work/flipped.txt" >"$work/hands-after.txt"
[ "$(join "$work/hands-before.txt" "$work/hands-after.txt" | awk '$2 != $3' | wc -l)" -eq 1 ] ||
    fail "the space bar did not flip the dragged turnout: $(cat "$work/objects.txt") | $(cat "$work/flipped.txt")"
[ -n "${QVX_JOURNEY_SHOTS:-}" ] && cp "$work"/*.png "$QVX_JOURNEY_SHOTS"/
echo "ok"
