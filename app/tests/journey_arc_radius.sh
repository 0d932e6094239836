#!/bin/bash
# A planner changes the radius of an arc joined to another in the real qvx on an X display: with
# Radius 20" and Arc angle 45 fixed on the arc template, an arc drawn from its centre and a projecting
# curve pressed on its free end make two joined arcs; the second, shown in the Data bar once drawn,
# gets Radius 30 typed into its row. The saved plan holds it as a 45-degree arc of radius 30" that
# still meets the first arc's end, the joint kept. A third arc projected from the first arc's free
# start joins the first at both ends: Radius 25 typed on its sheet (right click, Properties) asks
# first, No keeps the arc as it was, Yes makes it 25" with its start still joined.
# Arguments: qvx, the object-listing program.
set -u
qvx="$1"
list_objects="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin

# A value typed into a row: the row chosen by a double click, the value, Enter; the bar shows it.
type_into_row() {  # type_into_row <row> <value>
    shoot_bar before_row || fail "no picture of the Data bar"
    xdotool mousemove $((box_x - 100)) "$(row_y "$1")" click --repeat 2 --delay 80 1
    wait_seconds 10 bar_differs_from before_row || fail "row $1 of the Data bar did not open for typing"
    shoot_bar editing
    xdotool key ctrl+a BackSpace
    xdotool type --delay 30 "$2"
    xdotool key Return
    wait_seconds 10 bar_differs_from editing || fail "row $1 of the Data bar did not take $2"
}
# The template's rows take a click, F2 and the value.
type_into_template() {  # type_into_template <row> <value>
    shoot_bar before_row || fail "no picture of the Data bar"
    xdotool mousemove $((box_x - 100)) "$(row_y "$1")" click 1
    wait_seconds 10 bar_differs_from before_row || fail "row $1 of the template was not chosen"
    shoot_bar chosen
    xdotool key F2
    xdotool type --delay 30 "$2"
    xdotool key Return
    wait_seconds 10 bar_differs_from chosen || fail "the template's row $1 did not take $2"
}
listing() {  # listing <plan> <out>
    "$list_objects" "$1" >"$2" 2>&1 || fail "the saved plan $1 cannot be read" "$2"
}

start_new_plan
cascade_plan
kit_click 2 2 "4 14 9" || fail "no arc entry on the Tool Kit"
wait_seconds 20 data_bar_box || fail "no Data bar on the right"
type_into_template 3 20
type_into_template 5 45
kit_click 3 1 "4 14 5" || fail "no methods for arcs"
wait_seconds 10 kit_checked 3 1 || fail "Draw from center was not picked"
wait_seconds 20 plan_settled || fail "no plan window"
xdotool mousemove $((cx + cw / 2)) $((cy + 150))
for _ in 1 2 3; do xdotool click 4; done
wait_seconds 10 plan_still || fail "the plan did not settle after the zoom"
shoot empty || fail "no picture of the plan"

# The first arc, from 45 to 90 degrees about the pointer's last place (as drawn from its centre).
px=$((cx + 150)) py=$((cy + 230))
drag $px $py $((px + 10)) $((py - 10)) $((px + 25)) $((py - 25)) $((px + 40)) $((py - 40))
wait_seconds 10 differs_much_from empty || fail "the first arc is not on the plan"
save_as "$work/first.qvx"
listing "$work/first.qvx" "$work/first.txt"
read -r ex ey < <(awk '$2 == "WZCircle" { print $5, $6 }' "$work/first.txt")
[ -n "${ex:-}" ] || fail "the first arc was not saved: $(cat "$work/first.txt")"
# Its free end (90 degrees) lies straight above the centre, the radius up: the black line there.
ccx=$((px + 40)) ccy=$((py - 40))
radius_px=$(grab_txt "1x120+$((ccx + 3))+$((ccy - 119))" | awk -F'[,: ]+' 'NR > 1 && /#000000/ { r = 119 - $2 } END { if (r) print r }')
[ -n "$radius_px" ] && [ "$radius_px" -ge 30 ] || fail "no arc above its centre (radius on screen: ${radius_px:-none})"
fx=$ccx fy=$((ccy - radius_px))

# A projecting curve pressed on that end and dragged on round to the left.
kit_click 3 4 "4 14 5" || fail "no methods for arcs"
wait_seconds 10 kit_checked 3 4 || fail "the projecting curve was not picked"
shoot before_second || fail "no picture of the plan"
shoot_bar before_second
drag $fx $fy $((fx - 15)) $((fy + 2)) $((fx - 25)) $((fy + 5))
wait_seconds 10 differs_much_from before_second 40 || fail "the second arc is not on the plan"
wait_seconds 10 bar_differs_from before_second || fail "the Data bar does not show the second arc"
save_as "$work/joined.qvx"
listing "$work/joined.qvx" "$work/joined.txt"
[ "$(grep -c WZCircle "$work/joined.txt")" = 2 ] || fail "two arcs were not drawn: $(cat "$work/joined.txt")"

# Radius (the third row under the heading) typed as 30 for the second arc.
shoot before_radius || fail "no picture of the plan"
type_into_row 3 30
wait_seconds 10 differs_much_from before_radius 20 || fail "the typed radius did not change the arc on the plan"
[ -n "${QVX_JOURNEY_SHOTS:-}" ] && import -window root "$QVX_JOURNEY_SHOTS/journey_arc_radius-typed.png"
save_as "$work/typed.qvx"
listing "$work/typed.qvx" "$work/typed.txt"
# The second arc: a 45-degree chord of radius 30" (0.762 m), one end on the first arc's end (1 mm).
awk -v ex="$ex" -v ey="$ey" '$2 == "WZCircle" { n++; if (n == 2) { sx = $3; sy = $4; tx = $5; ty = $6 } }
    END { chord = sqrt((tx - sx) ^ 2 + (ty - sy) ^ 2); want = 2 * 0.762 * sin(3.14159265358979 / 8)
          d1 = (sx - ex) ^ 2 + (sy - ey) ^ 2; d2 = (tx - ex) ^ 2 + (ty - ey) ^ 2
          exit !(n == 2 && chord > want - 0.001 && chord < want + 0.001 && (d1 < 1e-6 || d2 < 1e-6)) }' "$work/typed.txt" ||
    fail "the second arc is not radius 30\" joined to the first: before $(cat "$work/joined.txt"), after $(cat "$work/typed.txt")"

# The third arc, projected from the first arc's free start (45 degrees) on down to the right.
sx=$((ccx + radius_px * 7071 / 10000)) sy=$((ccy - radius_px * 7071 / 10000))
shoot before_third || fail "no picture of the plan"
drag $sx $sy $((sx + 10)) $((sy + 12)) $((sx + 18)) $((sy + 24))
wait_seconds 10 differs_much_from before_third 40 || fail "the third arc is not on the plan"
save_as "$work/three.qvx"
listing "$work/three.qvx" "$work/three.txt"
[ "$(grep -c WZCircle "$work/three.txt")" = 3 ] || fail "three arcs were not drawn: $(cat "$work/three.txt")"
first_arc() { awk '$2 == "WZCircle" { print $3, $4, $5, $6; exit }' "$1"; }

# The first arc's sheet by a right click on its middle (67.5 degrees) and Properties; its Radius is
# typed and OK pressed: the question comes up over the sheet.
mx=$((ccx + radius_px * 3827 / 10000)) my=$((ccy - radius_px * 9239 / 10000))
radius_on_sheet() {  # radius_on_sheet <value> <answer key> <name>
    popup_at $mx $my || fail "no pop-up menu on the first arc at $mx $my"
    xdotool key p
    wait_seconds 10 dialog_up || fail "Properties opened no sheet for the first arc"
    wait_seconds 10 top_dialog_settled || fail "the sheet did not settle"
    local sheet_top
    sheet_top=$(active_caption_top)
    xdotool key ctrl+a BackSpace
    xdotool type --delay 30 "$1"
    xdotool key Return
    wait_seconds 10 caption_moved "$sheet_top" || fail "OK with Radius $1 changed nothing on the screen"
    dialog_up || fail "a radius for an arc joined at both ends was taken without a word"
    import -window root "$work/asked-$3.png" 2>/dev/null
    xdotool key "$2"
    wait_seconds 10 caption_active || fail "the question or the sheet stayed open after $2"
}
radius_on_sheet 25 n no
save_as "$work/kept.qvx"
listing "$work/kept.qvx" "$work/kept.txt"
[ "$(first_arc "$work/kept.txt")" = "$(first_arc "$work/three.txt")" ] ||
    fail "No changed the first arc: before $(first_arc "$work/three.txt"), after $(first_arc "$work/kept.txt")"
radius_on_sheet 25 y yes
save_as "$work/yes.qvx"
listing "$work/yes.qvx" "$work/yes.txt"
# A 45-degree chord of radius 25" (0.635 m) whose start stays where it was.
read -r bx by _ < <(first_arc "$work/three.txt")
awk -v bx="$bx" -v by="$by" '$2 == "WZCircle" { sx = $3; sy = $4; tx = $5; ty = $6; exit }
    END { chord = sqrt((tx - sx) ^ 2 + (ty - sy) ^ 2); want = 2 * 0.635 * sin(3.14159265358979 / 8)
          exit !(chord > want - 0.001 && chord < want + 0.001 && (sx - bx) ^ 2 + (sy - by) ^ 2 < 1e-6) }' "$work/yes.txt" ||
    fail "Yes did not make the first arc 25\" from its joined start: before $(first_arc "$work/three.txt"), after $(first_arc "$work/yes.txt")"
keep_shots

xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key --window "$win" alt+F4 2>/dev/null
wait_exit "after Alt+F4" || exit 1
echo "ok"
