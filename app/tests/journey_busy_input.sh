#!/bin/bash
# Input made while the program is busy keeps the times it was made at. With qvx held still (as a
# long load or a slow 3D frame holds it; here it is stopped) a selected straight is dragged 60 pixels
# down: once qvx goes on it follows the drag, as it does when qvx answers at once. Two double clicks
# on it made while it is held, each let through before the next, start editing it and then open its
# sheet. The saved plan holds the straight moved.
# Arguments: qvx, the object-listing program.
set -u
qvx="$1"
list_objects="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin

# The straight's start and length in metres, as the saved plan holds it.
straight_of() {  # straight_of <file>
    "$list_objects" "$1" >"$1.txt" 2>&1 || fail "$1 cannot be read" "$1.txt"
    awk '$2 == "WZLine" { print $3, $4, $5 - $3; exit }' "$1.txt"
}
plan_part() { echo "300x160+$((x0 - 40))+$((top - 30))"; }
# Input made while qvx is stopped; it reads it all at once when it goes on.
while_held() {  # while_held <command...>
    kill -STOP "$qvx_pid"
    "$@"
    kill -CONT "$qvx_pid"
}
double_click_at() { xdotool mousemove "$1" "$2" click --repeat 2 --delay 80 1; }

draw_zoomed_straights 0
save_as "$work/drawn.qvx"
read -r x_drawn y_drawn length < <(straight_of "$work/drawn.qvx")
[ -n "${length:-}" ] || fail "no straight was drawn: $(cat "$work/drawn.qvx.txt")"

kit_click 1 2 "$(kit_shape)" || fail "no Select family on the Tool Kit"
wait_seconds 10 kit_checked 1 2 || fail "the Select family was not picked"
changes_region "$(plan_part)" 10 xdotool mousemove $((x0 + 100)) $top click 1 ||
    fail "a click on the straight selected nothing"
wait_seconds 10 region_settled "$(plan_part)" || fail "the plan kept changing after the click"

# The drag, made while qvx is held: the press, three moves a quarter of a second apart, the release.
grab_region "$(plan_part)" "$work/before-drag.png" || fail "no screen to grab"
grab_x=$((x0 + 40))
while_held drag $grab_x $top $((grab_x + 3)) $((top + 15)) $((grab_x + 5)) $((top + 40)) $grab_x $((top + 60))
wait_seconds 30 changed_from "$work/before-drag.png" "$(plan_part)" 200 ||
    fail "the drag made while qvx was busy did not move the straight"
wait_seconds 10 region_settled "$(plan_part)" || fail "the plan kept changing after the drag"
import -window root "$work/dragged.png"

# A double click made while held starts editing the straight (its handles change); a second opens its
# sheet, and OK keeps it as it is.
changes_region "$(plan_part)" 10 while_held double_click_at $((x0 + 100)) $((top + 60)) ||
    fail "the double click made while qvx was busy did not start editing the straight"
wait_seconds 10 region_settled "$(plan_part)" || fail "the plan kept changing after the double click"
while_held double_click_at $((x0 + 100)) $((top + 60))
wait_seconds 30 dialog_up || fail "the double click made while qvx was busy opened no sheet"
import -window root "$work/sheet.png"
xdotool key Return
wait_seconds 10 caption_active || fail "the sheet did not close on OK"

save_as "$work/dragged.qvx"
read -r x_dragged y_dragged length_dragged < <(straight_of "$work/dragged.qvx")
xdotool key --window "$win" alt+F4 2>/dev/null
# 60 pixels down and not sideways (the straight, 200 pixels long, gives the scale), its length kept.
awk -v l="$length" -v ox="$x_drawn" -v oy="$y_drawn" -v nx="$x_dragged" -v ny="$y_dragged" -v nl="$length_dragged" 'BEGIN {
        pixel = l / 200; right = (nx - ox) / pixel; down = (oy - ny) / pixel; d = nl - l
        exit !(right > -4 && right < 4 && down > 56 && down < 64 && d < 0.002 && d > -0.002) }' ||
    fail "the straight did not move by the drag: $(cat "$work/drawn.qvx.txt") then $(cat "$work/dragged.qvx.txt")"
wait_exit "after Alt+F4" || exit 1
keep_shots
echo "ok"
