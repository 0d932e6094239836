#!/bin/bash
# A planner lays a circle of curved track by hand in the real qvx on an X display: Radius 20" and
# Arc angle 45 typed into the arc's template rows of the Data bar fix them; "Draw from center" dragged
# toward the north-east gives an arc that starts where the drag points; seven projecting curves, each
# pressed on the free end of the last arc and dragged on round, close the loop of eight 45-degree arcs.
# The saved plan holds eight arcs of radius 20" whose last end meets the first arc's start within
# 0.01", and each arc names the one before and after it as neighbours; the connect tool's Make path
# finds its way from the first arc through the closing joint.
# Arguments: qvx, the object-listing program.
set -u
qvx="$1"
list_objects="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
plan="$work/loop.qvx"


start_new_plan
cascade_plan

# The arc entry's template: Radius (the third row under the heading) and Arc angle (the fifth).
kit_click 2 2 "4 14 9" || fail "no arc entry on the Tool Kit"
wait_seconds 20 data_bar_box || fail "no Data bar on the right"
type_into_template_row 3 20
type_into_template_row 5 45
shoot_bar fixed

# Three wheel notches in (about a centimetre a pixel: the radius is some 50 pixels).
kit_click 3 1 "4 14 5" || fail "no methods for arcs"
wait_seconds 10 kit_checked 3 1 || fail "Draw from center was not picked"
wait_seconds 20 plan_settled || fail "no plan window"
xdotool mousemove $((cx + cw / 2)) $((cy + 150))
wheel_zoom 4 3 || fail "three wheel notches did not zoom the plan in"
wait_seconds 10 plan_still || fail "the plan did not settle after the zoom"
shoot empty || fail "no picture of the plan"

# Draw from center, dragged 40 pixels right and 40 up: with the radius fixed the centre follows the
# pointer, and the arc starts toward the drag (45 degrees), running to 90 degrees.
px=$((cx + 150)) py=$((cy + 230))
drag $px $py $((px + 10)) $((py - 10)) $((px + 25)) $((py - 25)) $((px + 40)) $((py - 40))
wait_seconds 10 differs_much_from empty || fail "the first arc is not on the plan"
save_as "$work/first.qvx"
"$list_objects" "$work/first.qvx" >"$work/first.txt" 2>&1 || fail "the saved plan cannot be read" "$work/first.txt"
# kind class start-x start-y end-x end-y ...: the arc's centre from its ends and radius.
read -r scale_ok sx sy ex ey < <(awk '$2 == "WZCircle" { print 1, $3, $4, $5, $6 }' "$work/first.txt")
[ "${scale_ok:-0}" = 1 ] || fail "the first arc was not saved: $(cat "$work/first.txt")"
awk -v sx="$sx" -v sy="$sy" -v ex="$ex" -v ey="$ey" 'BEGIN {
        r = 0.508; chord = sqrt((ex - sx) ^ 2 + (ey - sy) ^ 2); want = 2 * r * sin(3.14159265358979 / 8)
        a = atan2(ey - sy, ex - sx) * 180 / 3.14159265358979
        # A 45-degree arc from 45 to 90 degrees: its chord heads 157.5 degrees.
        exit !(chord > want - 0.001 && chord < want + 0.001 && a > 156.5 && a < 158.5) }' ||
    fail "the first arc is not the 45-degree arc from 45 to 90 degrees: $(cat "$work/first.txt")"

# Screen points of the circle: the pointer was its centre at the release; a model metre is the
# first arc's chord over its pixels.
ccx=$((px + 40)) ccy=$((py - 40))
on_circle() {  # on_circle <degrees> <fraction of the radius>: "x y" on the screen
    awk -v cx="$ccx" -v cy="$ccy" -v a="$1" -v f="$2" -v r="$radius_px" 'BEGIN {
        t = a * 3.14159265358979 / 180; printf "%d %d\n", cx + f * r * cos(t) + 0.5, cy - f * r * sin(t) + 0.5 }'
}
# The radius on the screen: the first arc's end (90 degrees) is straight above the centre, where its
# black centre line crosses a column just right of the centre.
ink_top() {
    grab_txt "1x120+$((ccx + 3))+$((ccy - 119))" | awk -F'[,: ]+' 'NR > 1 && /#000000/ { r = 119 - $2 } END { if (r) print r }'
}
echo "centre $ccx $ccy plan $cx $cy $cw" >>"$work/pixels.log"
radius_px=$(ink_top)
[ -n "$radius_px" ] && [ "$radius_px" -ge 30 ] || fail "no arc above its centre (radius on screen: ${radius_px:-none})" "$work/pixels.log"

# The loop's part of the screen against a picture taken before.
shoot_loop() { grab_region "$((4 * radius_px))x$((4 * radius_px))+$((ccx - 2 * radius_px))+$((ccy - 2 * radius_px))" "$work/$1.png"; }
loop_changed_from() {  # loop_changed_from <name>
    shoot_loop loopnow || return 1
    local n
    n=$(/usr/bin/compare -metric AE -fuzz 10% "$work/$1.png" "$work/loopnow.png" null: 2>&1)
    [ "${n%%[^0-9]*}" -ge 60 ]
}

kit_click 3 4 "4 14 5" || fail "no methods for arcs"
wait_seconds 10 kit_checked 3 4 || fail "the projecting curve was not picked"
wait_seconds 20 plan_settled || fail "the plan window went away"
for k in 1 2 3 4 5 6 7; do
    from=$((45 + 45 * k))
    read -r fx fy < <(on_circle $from 1)
    read -r mx my < <(on_circle $((from + 15)) 0.9)
    read -r nx ny < <(on_circle $((from + 25)) 0.9)
    shoot_loop before_$k || fail "no picture of the plan"
    drag $fx $fy $mx $my $nx $ny
    wait_seconds 10 loop_changed_from before_$k || fail "projecting curve $k is not on the plan"
done
shoot_loop closed || fail "no picture of the plan"
manual_shot arc-loop
save_as "$plan"
"$list_objects" "$plan" >"$work/loop.txt" 2>&1 || fail "the saved plan cannot be read" "$work/loop.txt"
[ "$(grep -c WZCircle "$work/loop.txt")" = 8 ] || fail "the loop is not eight arcs: $(cat "$work/loop.txt")"
# Every arc end meets another arc's end within 0.01" (0.254 mm; the file lists millimetres, so 1 mm).
awk '$2 == "WZCircle" { n++; x[n, 0] = $3; y[n, 0] = $4; x[n, 1] = $5; y[n, 1] = $6 }
    END { for (i = 1; i <= n; i++) for (e = 0; e < 2; e++) { hit = 0
              for (j = 1; j <= n; j++) for (f = 0; f < 2; f++)
                  if (i != j && (x[i, e] - x[j, f]) ^ 2 + (y[i, e] - y[j, f]) ^ 2 < 1.1e-6) hit = 1
              if (!hit) bad++ }
          exit bad > 0 }' "$work/loop.txt" || fail "the eight arcs do not close end to end: $(cat "$work/loop.txt")"
# Every arc names a neighbour at both ends: the loop is joined all round.
awk '$2 == "WZCircle" && ($8 == 0 || $9 == 0) { bad++ } END { exit bad > 0 }' "$work/loop.txt" ||
    fail "the loop's arcs are not all joined: $(cat "$work/loop.txt")"

# The Connect family's Make path (its ninth method) reports the arcs joined: clicked on the first arc
# near its start, where the last arc closes the loop, then on the fifth arc, it finds the way through
# the closing joint and the three arcs before it, and shows that path chosen (in colour) with no "No
# path was found" message; the arcs the other way round stay black.
coloured_near() {  # coloured_near <degrees>: coloured pixels in a 9 x 9 box on the loop there
    local x y
    read -r x y < <(on_circle "$1" 1)
    grab_region "9x9+$((x - 4))+$((y - 4))" "$work/spot.png" || return 1
    /usr/bin/convert "$work/spot.png" -colorspace HSL -channel G -separate +channel -threshold 30% \
        -format "%[fx:round(mean*w*h)]" info:
}
path_shown() {  # path_shown: the arcs on the path are in colour, the others not
    local on off
    on=$(coloured_near 337)
    off=$(coloured_near 157)
    echo "path: on $on off $off" >>"$work/pixels.log"
    [ "${on:-0}" -ge 3 ] && [ "${off:-1}" = 0 ]
}
kit_click 1 3 "$(kit_shape)" || fail "no Connect family on the Tool Kit"
kit_click 2 9 "4 22" || fail "no Make path method among the Connect family's"
wait_seconds 10 kit_checked 2 9 || fail "Make path was not picked"
wait_seconds 20 plan_settled || fail "the plan window went away"
read -r fx fy < <(on_circle 50 1)
read -r tx ty < <(on_circle 247 1)
# The pointer on the first arc lights it; a click takes it as the path's start.
changes_region "$(region_around "$fx" "$fy" 30 30)" 10 xdotool mousemove "$fx" "$fy" || fail "the pointer on the first arc did not light it"
changes_region "$(region_around "$fx" "$fy" 30 30)" 10 xdotool click 1 || fail "a click on the lit arc did not take it"
drag "$tx" "$ty" $((tx + 1)) "$ty" "$tx" "$ty"
wait_seconds 10 path_shown || fail "Make path did not show the path from the first arc through the closing joint to the fifth" "$work/pixels.log"
caption_active || fail "Make path between the first and fifth arcs showed a message"
shoot_loop path
[ -n "${QVX_JOURNEY_SHOTS:-}" ] && cp "$work"/*.png "$QVX_JOURNEY_SHOTS"/

xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key --window "$win" alt+F4 2>/dev/null
wait_exit "after Alt+F4" || exit 1
echo "ok"
