#!/bin/bash
# A reversing loop made as a planner makes one, in the real qvx on an X display: zoomed in, a straight
# is drawn and a snap turnout laid on from its free end (dragged down, right-hand); Radius 20" and Arc
# angle 90 typed into the arc template's rows; a projecting curve pressed on the turnout's through end
# and dragged up turns the track north. The Connect family's "Connect direct", a click near the
# curve's free end and a click on the turnout's diverging end, closes the loop with no message: the
# saved plan holds the connection running from the curve's end to the diverging end, its pieces end to
# end, and the straight, turnout and curve as they were. Ctrl+Z takes the whole connection back in
# one step; "Connect with easements" between the same ends then closes it the same way.
# Arguments: qvx, the object-listing program.
set -u
qvx="$1"
list_objects="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin

start_new_plan
cascade_plan
kit_click 2 2 "4 14 9" || fail "no arc entry on the Tool Kit"
wait_seconds 20 data_bar_box || fail "no Data bar on the right"
type_into_template_row 3 20
type_into_template_row 5 90

kit_click 2 1 "$(kit_shape)" || fail "no line entry on the Tool Kit"
kit_click 3 1 "4 14 9" || fail "no methods for lines"
wait_seconds 10 kit_checked 3 1 || fail "freehand lines were not picked"
wait_seconds 20 plan_settled || fail "no plan window"
x0=$((cx + 40)) y0=$((cy + 200))
xdotool mousemove $((x0 + 100)) $y0
wheel_zoom_in 3 || fail "the wheel did not zoom the plan in"
wait_seconds 20 plan_still || fail "the plan did not settle after the zoom"
shoot before_straight || fail "no picture of the plan"
drag $x0 $y0 $((x0 + 40)) $y0 $((x0 + 80)) $y0 $((x0 + 100)) $y0
wait_seconds 10 differs_much_from before_straight 20 || fail "the straight is not on the plan"
kit_click 2 5 "$(kit_shape)" || fail "no turnout entry on the Tool Kit"
kit_click 3 2 "4 14 9" || fail "no types for turnouts"
wait_seconds 10 kit_checked 3 2 || fail "the snap turnout was not picked"
shoot before_turnout || fail "no picture of the plan"
drag $((x0 + 102)) $y0 $((x0 + 110)) $((y0 + 10)) $((x0 + 120)) $((y0 + 20))
wait_seconds 10 differs_much_from before_turnout 20 || fail "no turnout at the straight's end"
save_listed turnout
# kind class start-x start-y end-x end-y number links colour corners low-x low-y high-x high-y (metres).
# The scale from the straight (100 pixels); the turnout's through end is its end farther from the
# straight; its diverging end the far lower corner of its box.
read -r sx sy k mx my dx dy < <(awk '$1 == 1 { sx = $3; sy = $4; ex = $5; k = 100 / ($5 - $3) }
    $1 == 33 { t0x = $3; t0y = $4; t1x = $5; t1y = $6; dx = $14; dy = $13 }
    END { if ((t0x - ex) ^ 2 > (t1x - ex) ^ 2) { mx = t0x; my = t0y } else { mx = t1x; my = t1y }
          print sx, sy, k, mx, my, dx, dy }' "$work/turnout.txt")
[ -n "${dy:-}" ] || fail "no straight and turnout in the plan: $(cat "$work/turnout.txt")"
pixel_x() { awk -v x0=$x0 -v sx=$sx -v k=$k -v x="$1" 'BEGIN { printf "%d", x0 + (x - sx) * k + 0.5 }'; }
pixel_y() { awk -v y0=$y0 -v sy=$sy -v k=$k -v y="$1" 'BEGIN { printf "%d", y0 - (y - sy) * k + 0.5 }'; }
mpx=$(pixel_x $mx) mpy=$(pixel_y $my) dpx=$(pixel_x $dx) dpy=$(pixel_y $dy)
echo "$k pixels a metre; through end ($mx, $my) at $mpx,$mpy; diverging end ($dx, $dy) at $dpx,$dpy"

# The projecting curve from the through end, dragged up and on: a quarter turn to the left.
kit_click 2 2 "$(kit_shape)" || fail "no arc entry on the Tool Kit"
kit_click 3 4 "4 14 5" || fail "no methods for arcs"
wait_seconds 10 kit_checked 3 4 || fail "the projecting curve was not picked"
wait_seconds 20 plan_settled || fail "the plan window went away"
rp=$(awk -v k=$k 'BEGIN { printf "%d", 0.508 * k + 0.5 }')
drawn "the curve" "$(region_around $((mpx + rp / 2)) $((mpy - rp / 2)) $((rp + 20)) $((rp + 20)))" 20 \
    $((mpx + 1)) $mpy $((mpx + 10)) $((mpy - 3)) $((mpx + rp / 2)) $((mpy - rp / 4)) $((mpx + rp)) $((mpy - rp / 2))
save_listed curve
# The curve's free end: its end away from the through end.
read -r ex ey < <(awk -v mx=$mx -v my=$my '$1 == 2 {
        if (($3 - mx) ^ 2 + ($4 - my) ^ 2 < ($5 - mx) ^ 2 + ($6 - my) ^ 2) print $5, $6; else print $3, $4 }' "$work/curve.txt")
[ -n "${ey:-}" ] || fail "no curve from the turnout's through end: $(cat "$work/curve.txt")"
awk -v mx=$mx -v my=$my '$1 == 2 { if (($3 - mx) ^ 2 + ($4 - my) ^ 2 < 1e-6 || ($5 - mx) ^ 2 + ($6 - my) ^ 2 < 1e-6) ok = 1 }
    END { exit !ok }' "$work/curve.txt" || fail "the curve does not start at the turnout's through end: $(cat "$work/curve.txt")"
epx=$(pixel_x $ex) epy=$(pixel_y $ey)
# The plan about the curve's free end and the diverging end, where the loop's pieces start and end.
loop_region="$(region_around $(((epx + dpx) / 2)) $(((epy + dpy) / 2)) $((epx > dpx ? epx - dpx + 80 : dpx - epx + 80)) $((epy > dpy ? epy - dpy + 80 : dpy - epy + 80)))"

# connect <n-th Connect method> <name>: a click on the curve a few pixels short of its free end, then
# one on the turnout's diverging end.
connect() {
    kit_click 1 3 "$(kit_shape)" || fail "no Connect family on the Tool Kit"
    # A click that came while the kit was still being laid out for the family is lost, as a user's
    # would be, and is given again.
    local try
    for try in 1 2 3; do
        kit_click 2 "$1" "4 22" || fail "no $2 among the Connect family's methods"
        wait_seconds 10 kit_checked 2 "$1" && break
        [ "$try" -lt 3 ] || fail "$2 was not picked"
    done
    wait_seconds 20 plan_settled || fail "the plan window went away"
    changes_region "$(region_around $epx $((epy + 4)) 30 30)" 10 xdotool mousemove $epx $((epy + 4)) ||
        fail "the pointer on the curve did not light it"
    changes_region "$(status_region)" 10 xdotool click 1 || fail "a click on the lit curve did not take it"
    drawn "$2" "$loop_region" 30 $dpx $dpy $((dpx + 1)) $dpy $dpx $dpy
    holds_for 2 caption_active || fail "$2 showed a message"
}
# The connection's pieces (kind $1) run end to end from the curve's free end to the diverging end.
loop_closed() {  # loop_closed <listing> <kind> <pieces>
    awk -v kind=$2 -v want=$3 -v ex=$ex -v ey=$ey -v dx=$dx -v dy=$dy -v mx=$mx -v my=$my '
        function at(x, y, px, py) { return (x - px) ^ 2 + (y - py) ^ 2 < 1e-6 }
        $1 == kind && !(at($3, $4, mx, my) || at($5, $6, mx, my)) { n++; x[n, 0] = $3; y[n, 0] = $4; x[n, 1] = $5; y[n, 1] = $6 }
        END { if (n != want) exit 1
              for (i = 1; i <= n; i++) for (e = 0; e < 2; e++) {
                  m = at(x[i, e], y[i, e], ex, ey) + at(x[i, e], y[i, e], dx, dy)
                  for (j = 1; j <= n; j++) for (f = 0; f < 2; f++) if (i != j) m += at(x[i, e], y[i, e], x[j, f], y[j, f])
                  if (m != 1) exit 1 } }' "$1"
}

connect 1 "Connect direct"
[ -n "${QVX_JOURNEY_SHOTS:-}" ] && import -window root "$QVX_JOURNEY_SHOTS/journey_reversing_loop.png"
save_listed direct
loop_closed "$work/direct.txt" 2 2 || fail "Connect direct did not close the loop with two arcs end to end: $(cat "$work/direct.txt")"
for kind in 1 33; do
    cmp -s <(awk -v k=$kind '$1 == k { print $3, $4, $5, $6 }' "$work/curve.txt") \
        <(awk -v k=$kind '$1 == k { print $3, $4, $5, $6 }' "$work/direct.txt") ||
        fail "the loop moved the straight or the turnout: $(cat "$work/direct.txt")"
done

changes_region "$loop_region" 30 key ctrl+z || fail "Ctrl+Z did not take the loop back"
save_listed undone
[ "$(awk '$1 == 2' "$work/undone.txt" | wc -l)" = 1 ] || fail "Ctrl+Z did not take the whole loop back: $(cat "$work/undone.txt")"

connect 2 "Connect with easements"
save_listed eased
loop_closed "$work/eased.txt" 2 2 || fail "Connect with easements did not close the loop: $(cat "$work/eased.txt")"
keep_shots
xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key --window "$win" alt+F4 2>/dev/null
wait_exit "after Alt+F4" || exit 1
echo "ok"
