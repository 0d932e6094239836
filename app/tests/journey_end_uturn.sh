#!/bin/bash
# A planner lays a U-turn from free ends in the real qvx on an X display: Radius 20" and Arc angle 90
# typed into the arc template's rows of the Data bar fix them; a straight A is drawn east; two
# projecting curves, each pressed on the last free end, turn the track back west; a straight B pressed
# on the second curve's free end and dragged a little off its line runs on in line with it (due west,
# from that end exactly). The Connect family's first method, a click near B's free end and a press
# on A's free end, closes the loop with a half circle beyond both free ends. The saved plan holds B
# level and starting on the curve's end, and every piece end meets another.
# Arguments: qvx, the object-listing program.
set -u
qvx="$1"
list_objects="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin

# The line entry's freehand method, whichever entry's methods the Tool Kit shows.
pick_lines() {
    kit_click 2 1 "$(kit_shape)" || fail "no line entry on the Tool Kit"
    kit_click 3 1 "4 14 9" || fail "no methods for lines"
    wait_seconds 10 kit_checked 3 1 || fail "freehand lines were not picked"
    wait_seconds 20 plan_settled || fail "no plan window"
}

start_new_plan
cascade_plan
kit_click 2 2 "4 14 9" || fail "no arc entry on the Tool Kit"
wait_seconds 20 data_bar_box || fail "no Data bar on the right"
type_into_template_row 3 20
type_into_template_row 5 90

# Three wheel notches in (about a centimetre a pixel: the radius is some 50 pixels).
pick_lines
xdotool mousemove $((cx + cw / 2)) $((cy + 150))
wheel_zoom 4 3 || fail "three wheel notches did not zoom the plan in"

# A: 200 pixels east from px.
px=$((cx + 90)) py=$((cy + 250))
drawn "straight A" "$(region_around $((px + 100)) $py 160 8)" 30 $px $py $((px + 70)) $py $((px + 140)) $py $((px + 200)) $py

# Projecting curves, each pressed a pixel off the last free end: north, then west.
kit_click 2 2 "$(kit_shape)" || fail "no arc entry on the Tool Kit"
kit_click 3 4 "4 14 5" || fail "no methods for arcs"
wait_seconds 10 kit_checked 3 4 || fail "projecting arcs were not picked"
wait_seconds 20 plan_settled || fail "the plan window went away"
drawn "the first curve" "$(region_around $((px + 235)) $((py - 25)) 40 40)" 30 \
    $((px + 201)) $((py + 1)) $((px + 215)) $((py - 10)) $((px + 235)) $((py - 30)) $((px + 250)) $((py - 45))
save_listed curve1
read -r ex ey < <(awk '$2 == "WZCircle" { print $5, $6 }' "$work/curve1.txt")
[ -n "${ey:-}" ] || fail "the first curve was not saved: $(cat "$work/curve1.txt")"
# Its free end on the screen: a metre is as many pixels as A is long.
read -r ax0 ax1 < <(awk '$2 == "WZLine" { print $3, $5 }' "$work/curve1.txt")
read -r endx rp < <(awk -v ex="$ex" -v a0="$ax0" -v a1="$ax1" -v px="$px" \
    'BEGIN { m = 200 / (a1 - a0); printf "%d %d\n", px + (ex - a0) * m + 0.5, 0.508 * m + 0.5 }')
drawn "the second curve" "$(region_around $((endx - rp / 2)) $((py - rp - 30)) 40 40)" 30 \
    $endx $((py - rp - 1)) $((endx - 5)) $((py - rp - 25)) $((endx - rp / 2)) $((py - rp - 45)) $((endx - rp)) $((py - 2 * rp))

# B: pressed a pixel off the second curve's free end, dragged west and 6 pixels off that line.
pick_lines
yb=$((py - 2 * rp))
drawn "straight B" "$(region_around $((px + 110)) $yb 140 12)" 30 \
    $((px + 201)) $((yb + 1)) $((px + 150)) $((yb - 2)) $((px + 80)) $((yb - 4)) $((px + 30)) $((yb - 6))
save_listed open
# kind class start-x start-y end-x end-y ... (metres): B starts on the curve's end and runs level.
awk '$2 == "WZCircle" { n++; cx[n] = $3; cy[n] = $4; dx[n] = $5; dy[n] = $6 }
    $2 == "WZLine" && !a { a = 1; next }
    $2 == "WZLine" { bsx = $3; bsy = $4; bex = $5; bey = $6 }
    END {
        if (n != 2 || bex == "") exit 1
        near = 0
        for (i = 1; i <= 2; i++) for (k = 0; k < 2; k++) {
            x = k ? dx[i] : cx[i]; y = k ? dy[i] : cy[i]
            if ((x - bsx) ^ 2 + (y - bsy) ^ 2 < 2e-6) near = 1 }
        exit !(near && (bey - bsy) ^ 2 < 2e-6 && bex < bsx) }' "$work/open.txt" ||
    fail "straight B does not run on from the curve's end in line with it: $(cat "$work/open.txt")"

# The Connect family with the method it starts with: a click near B's free end, then a press on A's
# free end moved a little.
kit_click 1 3 "4 14 9" || fail "no Connect family on the Tool Kit"
wait_seconds 20 kit_checked 1 3 || fail "the Connect family was not picked"
wait_seconds 20 plan_settled || fail "the plan window went away"
changes_region "$(region_around $((px + 50)) $yb 60 8)" 20 xdotool mousemove $((px + 40)) $yb ||
    fail "the pointer on straight B did not light it"
changes_region "$(status_region)" 20 xdotool click 1 || fail "a click on the lit straight did not take it"
drag $((px + 8)) $py $((px + 9)) $py $((px + 8)) $((py - 2))
wait_seconds 10 inked_at_least 6 $((px - 60)) $((py - 80)) 55 60 || fail "no turn beyond the free ends" "$work/pixels.log"
wait_seconds 10 caption_active || fail "the connection showed a message"
import -window root "$work/uturn.png" 2>/dev/null
save_listed closed
# A closed loop: every end of every piece meets another piece's end.
awk '{ for (i = 3; i <= 5; i += 2) { k++; x[k] = $i; y[k] = $(i + 1) } }
    END { if (k < 10) exit 1
          for (a = 1; a <= k; a++) { m = 0
              for (b = 1; b <= k; b++) if (b != a && (x[a] - x[b]) ^ 2 + (y[a] - y[b]) ^ 2 < 2e-6) m++
              if (m != 1) exit 1 } }' "$work/closed.txt" ||
    fail "the U-turn does not close the loop end to end: $(cat "$work/closed.txt")"
keep_shots
xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key --window "$win" alt+F4 2>/dev/null
wait_exit "after Alt+F4" || exit 1
echo "ok"
