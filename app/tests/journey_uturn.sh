#!/bin/bash
# A U-turn joined as a new user joins it: two straights drawn side by side, both heading right, then
# the Connect family with the method it starts with and a click on each straight's right end. The turn shows
# beyond the ends without a gap, and the saved file holds straight, spiral, arc, spiral, straight; a curve
# joins two more straights and opens its sheet. The layer enforces a minimum radius of 1000" first
# (its sheet by Ctrl+Shift+D): the program says the U-turn is tighter, and keeps it.
# Arguments: qvx and the object-listing program.
set -u
qvx="$1"
list_objects="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
plan="$work/uturn.qvx"

start_new_plan
cascade_plan
pick_freehand_lines

# Two straights 200 pixels long, 80 pixels apart, both drawn from left to right.
x0=$((cx + 40)) y0=$((cy + 120))
drag $x0 $y0 $((x0 + 70)) $y0 $((x0 + 140)) $y0 $((x0 + 200)) $y0
wait_seconds 10 inked_at_least 60 $((x0 + 20)) $((y0 - 3)) 160 7 || fail "the first straight is not drawn" "$work/pixels.log"
drag $x0 $((y0 + 80)) $((x0 + 70)) $((y0 + 80)) $((x0 + 140)) $((y0 + 80)) $((x0 + 200)) $((y0 + 80))
wait_seconds 10 inked_at_least 60 $((x0 + 20)) $((y0 + 77)) 160 7 || fail "the second straight is not drawn" "$work/pixels.log"
# Two more below, 50 pixels apart, for a curve.
y1=$((y0 + 110))
drag $x0 $y1 $((x0 + 70)) $y1 $((x0 + 140)) $y1 $((x0 + 200)) $y1
wait_seconds 10 inked_at_least 60 $((x0 + 20)) $((y1 - 3)) 160 7 || fail "the third straight is not drawn" "$work/pixels.log"
drag $x0 $((y1 + 50)) $((x0 + 70)) $((y1 + 50)) $((x0 + 140)) $((y1 + 50)) $((x0 + 200)) $((y1 + 50))
wait_seconds 10 inked_at_least 60 $((x0 + 20)) $((y1 + 47)) 160 7 || fail "the fourth straight is not drawn" "$work/pixels.log"
# Nothing beyond the right ends yet.
inked_at_least 1 $((x0 + 215)) $((y0 + 10)) 80 60 && fail "ink beyond the straights before connecting" "$work/pixels.log"

# The active layer's sheet: Minimum radius (the eighth field) 1000" and "Enforce minimum radius".
key ctrl+shift+d
wait_seconds 10 dialog_up || fail "Ctrl+Shift+D opened no sheet for the active layer"
xdotool key Tab Tab Tab Tab Tab Tab Tab ctrl+a BackSpace
xdotool type --delay 30 1000
xdotool key alt+e
import -window root "$work/layer-sheet.png" 2>/dev/null
xdotool key Return
wait_seconds 10 caption_active || fail "the layer's sheet did not close on Enter"

# The Connect family (third of the first group) with the method it starts with; a click near each
# right end.
kit_click 1 3 "4 14 9" || fail "no Connect family on the Tool Kit"
wait_seconds 20 kit_checked 1 3 || fail "the Connect family was not picked"
wait_seconds 20 plan_settled || fail "the plan window went away"
# The pointer over a straight lights it; a click takes it as the first piece (it stays lit) and the
# status line asks for the next object.
first=$(region_around $((x0 + 150)) $y0 120 8)
changes_region "$first" 20 xdotool mousemove $((x0 + 190)) $y0 || fail "the pointer on the first straight did not light it"
changes_region "$(status_region)" 20 xdotool click 1 || fail "a click on the lit straight did not take it"
drag $((x0 + 190)) $((y0 + 80)) $((x0 + 191)) $((y0 + 80)) $((x0 + 190)) $((y0 + 80))
wait_seconds 10 dialog_up || fail "a U-turn tighter than the layer's enforced minimum radius came without a word"
import -window root "$work/min-radius.png" 2>/dev/null
xdotool key Return
wait_seconds 10 caption_active || fail "the minimum radius message did not close on Enter"
# The turn bulges beyond the right ends, its far side about half the gap out.
wait_seconds 10 inked_at_least 6 $((x0 + 215)) $((y0 + 30)) 60 20 || fail "no arc beyond the straights' ends" "$work/pixels.log"
cp "$work/plan.png" "$work/uturn.png"

# The two straights below are joined by the family's fifth method, a curve without easements, which
# takes both straights into itself; a right click on its far side and Properties open its sheet.
kit_click 2 5 "4 22" || fail "no curve method among the Connect family's"
wait_seconds 20 kit_checked 2 5 || fail "the curve method was not picked"
first=$(region_around $((x0 + 150)) $y1 120 8)
changes_region "$first" 20 xdotool mousemove $((x0 + 190)) $y1 || fail "the pointer on the third straight did not light it"
changes_region "$(status_region)" 20 xdotool click 1 || fail "a click on the lit straight did not take it"
drag $((x0 + 190)) $((y1 + 50)) $((x0 + 191)) $((y1 + 50)) $((x0 + 190)) $((y1 + 50))
wait_seconds 10 inked_at_least 4 $((x0 + 205)) $((y1 + 15)) 20 20 || fail "no curve beyond the straights' ends" "$work/pixels.log"
xdotool key Escape
kit_click 1 2 "$(kit_shape)" || fail "no selection tool on the Tool Kit"
wait_seconds 20 kit_checked 1 2 || fail "the selection tool was not picked"
# The click selects the curve: its handles show.
changes_region "$(region_around $((x0 + 200)) $((y1 + 25)) 60 70)" 20 xdotool mousemove $((x0 + 215)) $((y1 + 25)) click 1 ||
    fail "a click on the curve did not select it"
popup_at $((x0 + 215)) $((y1 + 25)) || fail "the right click at $((x0 + 215)) $((y1 + 25)) showed no pop-up menu"
xdotool key p
wait_seconds 10 dialog_up || fail "Properties opened no sheet for the curve"
[ -n "${QVX_JOURNEY_SHOTS:-}" ] && import -window root "$work/curve_sheet.png" 2>/dev/null
xdotool key Escape
wait_seconds 10 caption_active || fail "the curve's sheet did not close on Escape"

save_as "$plan"
xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key --window "$win" alt+F4 2>/dev/null
wait_exit "after Alt+F4" || exit 1

# The file: kind class sx sy ex ey number start-neighbour end-neighbour.
"$list_objects" "$plan" >"$work/objects.txt" 2>&1 || fail "the saved plan cannot be read" "$work/objects.txt"
kinds=$(awk '{print $2}' "$work/objects.txt" | sort | tr '\n' ' ')
[ "$kinds" = "WZCircle WZCurve WZLine WZLine WZSpiral WZSpiral " ] || fail "the saved plan holds: $(cat "$work/objects.txt")"
# End to end: every piece shares each of its ends with another piece, except the straights' left ends.
awk '$2 != "WZCurve" { for (i = 3; i <= 5; i += 2) { k++; x[k] = $i; y[k] = $(i + 1) } }
    END { alone = 0
          for (a = 1; a <= k; a++) { m = 0
              for (b = 1; b <= k; b++) if (b != a && (x[a] - x[b]) ^ 2 + (y[a] - y[b]) ^ 2 < 2e-6) m++
              if (m == 0) alone++; else if (m != 1) exit 1 }
          exit alone != 2 }' \
    "$work/objects.txt" || fail "the pieces do not join end to end: $(cat "$work/objects.txt")"
[ -n "${QVX_JOURNEY_SHOTS:-}" ] && cp "$work"/*.png "$QVX_JOURNEY_SHOTS"/
echo "ok"
