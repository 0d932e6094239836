#!/bin/bash
# A group edited as "Layers and groups" tells it: two straights drawn, Ctrl+A and F9 make them one
# group; with the Select family a double click on the group opens it for editing (a hatched frame
# round it), the lower straight pressed alone and dragged moves down, the upper one staying;
# Esc closes the group again (the frame goes), keeping the move. The plan saved then holds one group
# of two; Shift+F9 takes it apart, and the plan saved after holds the two straights, the lower one moved.
# Arguments: qvx, the object-listing program.
set -u
qvx="$1"
list_objects="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin

objects_of() {  # objects_of <file>: the listing in <file>.txt
    "$list_objects" "$1" >"$1.txt" 2>&1 || fail "$1 cannot be read" "$1.txt"
}
# The hatched frame of an open group, looked for left of the straights' start between them, where
# the plan shows nothing else: dark pixels there, where the grid is light.
left_dark() { count_pixels "(r + g + b < 1.2) ? 1 : 0" "$left_band"; }
hatched() { [ "$(left_dark)" -ge 10 ] 2>/dev/null; }
unhatched() { [ "$(left_dark)" -eq 0 ] 2>/dev/null; }

start_new_plan
cascade_plan
pick_freehand_lines
xdotool mousemove $((cx + 150)) $((cy + 150))
wheel_zoom 4 3 || fail "three wheel notches did not zoom the plan in"
x0=$((cx + 60)) upper=$((cy + 120)) lower=$((cy + 160))
for y in $upper $lower; do
    drag $x0 $y $((x0 + 60)) $y $((x0 + 140)) $y $((x0 + 200)) $y
done
save_as "$work/drawn.qvx"
objects_of "$work/drawn.qvx"

# Edit > Group (F9) on the whole selection.
key ctrl+a
wait_seconds 10 plan_still || fail "the plan kept changing after Ctrl+A"
key F9
wait_seconds 10 plan_still || fail "the plan kept changing after F9"
save_as "$work/grouped.qvx"
objects_of "$work/grouped.qvx"
grep -q '^5 WZGroup .* members 2 ' "$work/grouped.qvx.txt" || fail "F9 made no group of two: $(cat "$work/grouped.qvx.txt")"

# The Select family; a click on empty plan leaves nothing selected.
kit_click 1 2 "$(kit_shape)" || fail "no Select family on the Tool Kit"
wait_seconds 10 kit_checked 1 2 || fail "the Select family was not picked"
xdotool mousemove $((x0 + 100)) $((cy + 260)) click 1
wait_seconds 10 plan_still || fail "the plan kept changing after the click beside the group"
frame_band="$((200 + 60))x$((lower - upper + 100))+$((x0 - 30))+$((upper - 30))"
left_band="18x$((lower - upper - 16))+$((x0 - 20))+$((upper + 8))"
# (The group's selection handle stands there until the click's repaint comes.)
wait_seconds 10 unhatched || fail "the plan shows dark pixels left of the group before it is opened"

# A double click on the group opens it: the hatched frame shows.
xdotool mousemove $((x0 + 100)) $lower click --repeat 2 --delay 80 1
wait_seconds 10 hatched || fail "a double click on the group showed no open group"
import -window root "$work/opened.png"

# A press picks the lower straight alone, and its drag moves it 40 pixels down.
drag $((x0 + 100)) $lower $((x0 + 100)) $((lower + 20)) $((x0 + 100)) $((lower + 40))
wait_seconds 10 region_settled "$frame_band" || fail "the plan kept changing after the member was dragged"
import -window root "$work/moved.png"

# Esc closes the group: the frame goes. With a member still picked the first Esc lets go of it, and
# a second one closes the group.
key Escape
if ! wait_seconds 5 unhatched; then
    key Escape
    wait_seconds 10 unhatched || fail "Esc left the group open"
fi
save_as "$work/edited.qvx"
objects_of "$work/edited.qvx"
grep -q '^5 WZGroup .* members 2 ' "$work/edited.qvx.txt" ||
    fail "after its edit the plan holds no group of two: $(cat "$work/edited.qvx.txt")"

# Ungroup (Shift+F9): the two straights, the lower one moved down, the upper where it was.
key ctrl+a
wait_seconds 10 plan_still || fail "the plan kept changing after Ctrl+A"
key shift+F9
wait_seconds 10 plan_still || fail "the plan kept changing after Shift+F9"
save_as "$work/ungrouped.qvx"
xdotool key --window "$win" alt+F4 2>/dev/null
wait_exit "after Alt+F4" || exit 1
objects_of "$work/ungrouped.qvx"
[ "$(awk '{ printf "%s ", $2 }' "$work/ungrouped.qvx.txt")" = "WZLine WZLine " ] ||
    fail "ungrouped, the plan holds: $(cat "$work/ungrouped.qvx.txt")"
# Plan y grows upwards: the upper straight stays where it was drawn, the lower one lies lower.
heights() { sort -k4,4gr "$1" | awk '{ printf "%s ", $4 }'; }
read -r upper_was lower_was < <(heights "$work/drawn.qvx.txt")
read -r upper_now lower_now < <(heights "$work/ungrouped.qvx.txt")
[ "$upper_now" = "$upper_was" ] || fail "the upper straight moved too: $(cat "$work/drawn.qvx.txt") | $(cat "$work/ungrouped.qvx.txt")"
awk -v was="$lower_was" -v now="$lower_now" 'BEGIN { exit !(was - now > 0.2) }' ||
    fail "the lower straight did not move down: $(cat "$work/drawn.qvx.txt") | $(cat "$work/ungrouped.qvx.txt")"
[ -n "${QVX_JOURNEY_SHOTS:-}" ] && cp "$work"/*.png "$QVX_JOURNEY_SHOTS"/
echo "ok"
