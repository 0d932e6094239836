#!/bin/bash
# A quintic connection as a planner makes one: two straights drawn square to each other, the Connect
# family's "Vindral Easement" method, a click on the first straight and a press on the second. The
# saved plan holds straight, spline, arc, spline, straight, each joined to the next by its number:
# the splines stand where the easement spirals were.
# Arguments: qvx, the object-listing program.
set -u
qvx="$1"
list_objects="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin

start_new_plan
cascade_plan
pick_freehand_lines
x0=$((cx + 40)) y0=$((cy + 230))
drag $x0 $y0 $((x0 + 70)) $y0 $((x0 + 140)) $y0 $((x0 + 200)) $y0
wait_seconds 10 inked_at_least 60 $((x0 + 20)) $((y0 - 3)) 160 7 || fail "the first straight is not drawn" "$work/pixels.log"
# The drag stays inside the plan: past its edge the plan scrolls for as long as the button is held,
# which on a busy machine moves both straights out of sight.
xb=$((x0 + 300))
drag $xb $((y0 - 60)) $xb $((y0 - 100)) $xb $((y0 - 140)) $xb $((y0 - 180))
wait_seconds 10 inked_at_least 60 $((xb - 3)) $((y0 - 175)) 7 110 || fail "the second straight is not drawn" "$work/pixels.log"

# The Connect family, then its seventeenth method (the first quintic one).
kit_click 1 3 "4 14 9" || fail "no Connect family on the Tool Kit"
wait_seconds 20 kit_checked 1 3 || fail "the Connect family was not picked"
kit_click 2 17 "4 22" || fail "no quintic method among the Connect family's"
wait_seconds 10 kit_checked 2 17 || fail "the quintic method was not picked"
first=$(region_around $((x0 + 150)) $y0 120 8)
changes_region "$first" 20 xdotool mousemove $((x0 + 190)) $y0 || fail "the pointer on the first straight did not light it"
changes_region "$(status_region)" 20 xdotool click 1 || fail "a click on the lit straight did not take it"
drag $xb $((y0 - 70)) $((xb + 1)) $((y0 - 70)) $((xb - 10)) $((y0 - 20))
wait_seconds 10 inked_at_least 20 $((xb - 60)) $((y0 - 60)) 60 60 || fail "no connection at the corner" "$work/pixels.log"
import -window root "$work/quintic.png" 2>/dev/null
save_as "$work/quintic.qvx"
"$list_objects" "$work/quintic.qvx" >"$work/objects.txt" 2>&1 || fail "the saved plan cannot be read" "$work/objects.txt"
xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key --window "$win" alt+F4 2>/dev/null
wait_exit "after Alt+F4" || exit 1

# The file: kind class sx sy ex ey number start-neighbour end-neighbour colour.
kinds=$(awk '{print $2}' "$work/objects.txt" | sort | tr '\n' ' ')
[ "$kinds" = "WZCircle WZLine WZLine WZSpline WZSpline " ] || fail "the saved plan holds: $(cat "$work/objects.txt")"
# Each spline is joined at both ends, and each straight's joined end names a spline.
awk '$2 == "WZSpline" && ($8 == 0 || $9 == 0) { bad = 1 }
     $2 == "WZSpline" { spline[$7] = 1 }
     $2 == "WZLine" { lines[++n] = $8 " " $9 }
     END { for (i = 1; i <= n; i++) { split(lines[i], l, " "); if (!(l[1] in spline) && !(l[2] in spline)) bad = 1 }
           exit bad }' "$work/objects.txt" || fail "the pieces are not joined through the splines: $(cat "$work/objects.txt")"
keep_shots
echo "ok"
