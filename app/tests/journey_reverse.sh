#!/bin/bash
# A planner joins two offset straights as a new user would, in the real qvx on an X display: one
# straight drawn left to right, a second lower right also left to right, then the Connect family
# with the method it starts with ("Connect with easements"), a click near the first straight's right
# end and a press near the second's left end dragged a little along it. An S-shaped reverse curve
# shows in the gap with no preview left beside it, and the saved plan holds straight, spiral, arc,
# spiral, spiral, arc, spiral, straight end to end.
# Arguments: qvx and the object-listing program.
set -u
qvx="$1"
list_objects="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
plan="$work/reverse.qvx"

start_new_plan
cascade_plan
pick_freehand_lines

# The first straight 140 pixels long; the second 80 pixels further right and 60 lower, both drawn
# from left to right.
x0=$((cx + 30)) y0=$((cy + 120))
x1=$((x0 + 220)) y1=$((y0 + 60))
drag $x0 $y0 $((x0 + 50)) $y0 $((x0 + 100)) $y0 $((x0 + 140)) $y0
wait_seconds 10 inked_at_least 60 $((x0 + 20)) $((y0 - 3)) 100 7 || fail "the first straight is not drawn" "$work/pixels.log"
drag $x1 $y1 $((x1 + 50)) $y1 $((x1 + 100)) $y1 $((x1 + 140)) $y1
wait_seconds 10 inked_at_least 60 $((x1 + 20)) $((y1 - 3)) 100 7 || fail "the second straight is not drawn" "$work/pixels.log"
# Nothing in the gap between them yet.
inked_at_least 1 $((x0 + 150)) $((y0 + 10)) 60 40 && fail "ink in the gap before connecting" "$work/pixels.log"

# The Connect family with the method it starts with; a click near the first straight's right end,
# then a press near the second's left end, dragged 30 pixels along it.
kit_click 1 3 "4 14 9" || fail "no Connect family on the Tool Kit"
wait_seconds 20 kit_checked 1 3 || fail "the Connect family was not picked"
wait_seconds 20 plan_settled || fail "the plan window went away"
# The pointer on the first straight lights it; a click takes it (it stays lit) and the status line asks
# for the next object.
first=$(region_around $((x0 + 100)) $y0 80 8)
changes_region "$first" 20 xdotool mousemove $((x0 + 130)) $y0 || fail "the pointer on the first straight did not light it"
changes_region "$(status_region)" 20 xdotool click 1 || fail "a click on the lit straight did not take it"
drag $((x1 + 10)) $y1 $((x1 + 20)) $y1 $((x1 + 30)) $y1 $((x1 + 40)) $y1
# The curve crosses the gap: ink in its middle, between the two straights' heights.
wait_seconds 10 inked_at_least 6 $((x0 + 165)) $((y0 + 15)) 30 30 || fail "no curve in the gap between the straights" "$work/pixels.log"
wait_seconds 10 plan_still || fail "the plan did not settle after the connection"
grab_region "480x160+$x0+$((y0 - 50))" "$work/joined.png"
manual_shot reverse-curve "480x160+$x0+$((y0 - 50))"
# The previews were drawn in colour over the plan; none of it is left: the plan shows black track on
# its grey grid only.
coloured=$(/usr/bin/convert "$work/joined.png" -colorspace HSL -channel G -separate +channel -threshold 30% \
    -format "%[fx:round(mean*w*h)]" info:)
[ "$coloured" = 0 ] || fail "$coloured coloured pixels (a preview or mark) stay on the plan after the connection"

save_as "$plan"
xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key --window "$win" alt+F4 2>/dev/null
wait_exit "after Alt+F4" || exit 1

# The file: kind class sx sy ex ey number start-neighbour end-neighbour.
"$list_objects" "$plan" >"$work/objects.txt" 2>&1 || fail "the saved plan cannot be read" "$work/objects.txt"
kinds=$(awk '{print $2}' "$work/objects.txt" | sort | tr '\n' ' ')
[ "$kinds" = "WZCircle WZCircle WZLine WZLine WZSpiral WZSpiral WZSpiral WZSpiral " ] ||
    fail "the saved plan holds: $(cat "$work/objects.txt")"
# End to end: every piece shares each of its ends with exactly one other piece, except the straights'
# far ends.
awk '{ for (i = 3; i <= 5; i += 2) { k++; x[k] = $i; y[k] = $(i + 1) } }
    END { alone = 0
          for (a = 1; a <= k; a++) { m = 0
              for (b = 1; b <= k; b++) if (b != a && (x[a] - x[b]) ^ 2 + (y[a] - y[b]) ^ 2 < 2e-6) m++
              if (m == 0) alone++; else if (m != 1) exit 1 }
          exit alone != 2 }' \
    "$work/objects.txt" || fail "the pieces do not join end to end: $(cat "$work/objects.txt")"
[ -n "${QVX_JOURNEY_SHOTS:-}" ] && cp "$work"/*.png "$QVX_JOURNEY_SHOTS"/
echo "ok"
