#!/bin/bash
# A crossover from a wye in the real qvx on an X display: a straight drawn, a wye laid on its free end
# with the Draw Turnout tool, the plan zoomed in by the wheel, a second straight drawn just above,
# then the Connect family's "Connect crossover" clicked on the wye's upper leg and on the second
# straight. The saved plan holds a new turnout on the second straight and a crossing track from the
# wye's leg end to that turnout.
# Arguments: qvx and the object-listing program.
set -u
qvx="$1"
list_objects="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
plan="$work/crossover.qvx"

start_new_plan
cascade_plan
pick_freehand_lines
shoot empty || fail "no picture of the plan"
x0=$((cx + 30)) y0=$((cy + 200))
drag $x0 $y0 $((x0 + 30)) $y0 $((x0 + 60)) $y0 $((x0 + 80)) $y0
wait_seconds 10 differs_much_from empty 20 || fail "the straight is not on the plan"

# The Draw Turnout tool's wye (its fifth type), clicked just past the straight's free end.
kit_click 2 5 "4 14 9" || fail "no turnout entry on the Tool Kit"
kit_click 3 5 "4 14 9" || fail "no types for turnouts"
wait_seconds 10 kit_checked 3 5 || fail "the wye was not picked"
grab_region "60x30+$((x0 + 70))+$((y0 - 15))" "$work/end.png"
xdotool mousemove $((x0 + 83)) $((y0 - 1)) click 1
xdotool mousemove $((x0 + 80)) $y0
wait_seconds 10 changed_from "$work/end.png" "60x30+$((x0 + 70))+$((y0 - 15))" 10 || fail "no wye at the straight's end"

# Four wheel notches in about the straight's end; the wye's right end is the rightmost track there.
wheel_zoom 4 4 || fail "four wheel notches did not zoom the plan in"
wait_seconds 10 plan_still || fail "the plan did not settle after the zoom"
import -window root "$work/zoomed.png"
read -r ww wx < <(/usr/bin/convert "$work/zoomed.png" -crop "130x12+$((x0 + 70))+$((y0 - 6))" +repage -colorspace gray \
    -threshold 50% -negate -trim -format "%w %X" info: | tr '+' ' ')
[ -n "${ww:-}" ] || fail "no track near the straight's end after the zoom"
wend=$((x0 + 70 + wx + ww - 1))

# The second straight 12 pixels above, drawn left to right past the wye.
pick_freehand_lines
shoot before_second || fail "no picture of the plan"
drag $((x0 + 20)) $((y0 - 12)) $((x0 + 150)) $((y0 - 12)) $((x0 + 300)) $((y0 - 12)) $((x0 + 400)) $((y0 - 12))
wait_seconds 10 differs_much_from before_second 20 || fail "the second straight is not on the plan"

# Connect crossover (the Connect family's fourteenth method): the wye just above its right end (its
# upper leg's end), then the second straight further right.
kit_click 1 3 "$(kit_shape)" || fail "no Connect family on the Tool Kit"
kit_click 2 14 "4 22" || fail "no Connect crossover among the Connect family's methods"
wait_seconds 10 kit_checked 2 14 || fail "Connect crossover was not picked"
grab_region "120x20+$wend+$((y0 - 16))" "$work/gap.png"
# The pointer lights what it is on; a click takes it (it stays lit) and the status line asks for the
# other side.
wye="$(region_around $((wend - 15)) $((y0 - 3)) 30 12)"
changes_region "$wye" 10 xdotool mousemove $wend $((y0 - 3)) || fail "the pointer on the wye's end did not light it"
changes_region "$(status_region)" 10 xdotool click 1 || fail "a click on the lit wye did not take it"
changes_region "$(region_around $((wend + 60)) $((y0 - 12)) 60 8)" 10 xdotool mousemove $((wend + 60)) $((y0 - 12)) ||
    fail "the pointer on the second straight did not light it"
xdotool click 1
wait_seconds 10 changed_from "$work/gap.png" "120x20+$wend+$((y0 - 16))" 20 || fail "no crossing track between the tracks"
caption_active || fail "the crossover showed a message"
[ -n "${QVX_JOURNEY_SHOTS:-}" ] && import -window root "$work/crossover.png"
save_as "$plan"
xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key --window "$win" alt+F4 2>/dev/null
wait_exit "after Alt+F4" || exit 1

# The file: kind class sx sy ex ey number start-neighbour end-neighbour colour [corners x0 y0 x1 y1].
"$list_objects" "$plan" >"$work/objects.txt" 2>&1 || fail "the saved plan cannot be read" "$work/objects.txt"
[ "$(awk '$1 == 33' "$work/objects.txt" | wc -l)" -eq 2 ] || fail "the plan does not hold two turnouts: $(cat "$work/objects.txt")"
# The crossing: the one straight whose ends lie at different heights on the plan, from a point of the
# wye's box to a point of the new turnout's box, which lies on the second straight's line.
awk '$1 == 33 { n++; x0[n] = $12; y0[n] = $13; x1[n] = $14; y1[n] = $15; sy[n] = $4 }
     $1 == 1 && $4 != $6 { c++; ax = $3; ay = $4; bx = $5; by = $6 }
     $1 == 1 && $4 == $6 { top = (top == "" || $4 > top) ? $4 : top }
     function inside(i, x, y) { return x >= x0[i] - 0.002 && x <= x1[i] + 0.002 && y >= y0[i] - 0.002 && y <= y1[i] + 0.002 }
     END { t2 = sy[1] == top ? 1 : 2; t1 = 3 - t2
           exit !(c == 1 && sy[t2] == top && ((inside(t1, ax, ay) && inside(t2, bx, by)) || (inside(t2, ax, ay) && inside(t1, bx, by)))) }' \
    "$work/objects.txt" || fail "no crossing track from the wye to a turnout on the second straight: $(cat "$work/objects.txt")"
[ -n "${QVX_JOURNEY_SHOTS:-}" ] && cp "$work"/*.png "$QVX_JOURNEY_SHOTS"/
echo "ok"
