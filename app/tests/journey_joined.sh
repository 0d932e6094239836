#!/bin/bash
# A planner edits joined straights of the real qvx on an X display with mouse and keys: three
# straights drawn end to end, all chosen and turned 30 degrees by Edit > Rotate > Prompt and rotate,
# stay joined as one set (the saved plan holds the shared ends, the first piece turned by 30 degrees);
# a straight's Properties open by Alt+Enter and by Shift+F10 and "Properties" on the pop-up; a
# straight just drawn shows its own rows in the Data bar, where a double click on its Length row
# and a typed length make it that long in the saved plan.
# Arguments: qvx, the object-listing program.
set -u
qvx="$1"
list_objects="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
plan="$work/pieces.qvx"

objects_of() {  # objects_of <file> <out>
    "$list_objects" "$1" >"$2" 2>&1 || fail "the saved plan cannot be read" "$2"
}

start_new_plan
cascade_plan
pick_freehand_lines
shoot empty || fail "no picture of the plan"

# Three straights, each pressed on the free end of the one before (it snaps onto that end and runs
# on in its direction).
x0=$((cx + 40)) y0=$((cy + 140))
drag $x0 $y0 $((x0 + 40)) $y0 $((x0 + 80)) $y0 $((x0 + 100)) $y0
wait_seconds 10 differs_much_from empty || fail "the first straight is not on the plan"
# Properties by keys: with the first straight chosen by Ctrl+A, Alt+Enter opens its sheet; Escape closes it.
key ctrl+a
key alt+Return
wait_seconds 10 dialog_up || fail "Alt+Enter opened no Properties sheet"
[ -n "${QVX_JOURNEY_SHOTS:-}" ] && import -window root "$QVX_JOURNEY_SHOTS/journey_joined-alt-enter.png"
xdotool key Escape
wait_seconds 10 caption_active || fail "Escape did not close the sheet opened by Alt+Enter"
# Shift+F10 opens the chosen objects' pop-up, where P is Properties.
shoot before_popup || fail "no picture of the plan"
key shift+F10
wait_seconds 10 differs_much_from before_popup || fail "Shift+F10 showed no pop-up menu"
[ -n "${QVX_JOURNEY_SHOTS:-}" ] && import -window root "$QVX_JOURNEY_SHOTS/journey_joined-shift-f10.png"
xdotool key p
wait_seconds 10 dialog_up || fail "Properties on the Shift+F10 pop-up opened no sheet"
xdotool key Escape
wait_seconds 10 caption_active || fail "Escape did not close the sheet opened from the pop-up"
# Back to drawing straights.
kit_click 1 1 "$(kit_shape)" || fail "no draw tools on the Tool Kit"
pick_freehand_lines
drag $((x0 + 101)) $y0 $((x0 + 130)) $y0 $((x0 + 160)) $y0 $((x0 + 180)) $y0
drag $((x0 + 181)) $y0 $((x0 + 200)) $y0 $((x0 + 230)) $y0 $((x0 + 250)) $y0
save_as "$work/drawn.qvx"
objects_of "$work/drawn.qvx" "$work/drawn.txt"
[ "$(grep -c WZLine "$work/drawn.txt")" = 3 ] || fail "three straights were not drawn: $(cat "$work/drawn.txt")"

# Each piece's end lies on a neighbour's start or end (the file lists millimetres).
joined() {  # joined <listing>: the number of piece ends that meet another piece's end
    awk '$2 == "WZLine" { n++; x[n, 0] = $3; y[n, 0] = $4; x[n, 1] = $5; y[n, 1] = $6 }
        END { for (i = 1; i <= n; i++) for (e = 0; e < 2; e++) for (j = 1; j <= n; j++) for (f = 0; f < 2; f++)
                  if (i != j && (x[i, e] - x[j, f]) ^ 2 + (y[i, e] - y[j, f]) ^ 2 < 4e-6) { m++; f = 2; j = n + 1 }
              print m + 0 }' "$1"
}
[ "$(joined "$work/drawn.txt")" = 4 ] || fail "the drawn straights do not meet end to end: $(cat "$work/drawn.txt")"

# Ctrl+A, then Edit > Rotate > Prompt and rotate: 30 degrees typed over the angle shown.
key ctrl+a
shoot chosen || fail "no picture of the plan"
menu_keys alt+e e p || fail "the Edit menu's Rotate did not open"
wait_seconds 20 dialog_up || fail "Prompt and rotate opened no dialog"
xdotool key ctrl+a BackSpace
xdotool type --delay 30 "30"
xdotool key Return
wait_seconds 10 caption_active || fail "the Rotate dialog did not close"
wait_seconds 10 differs_much_from chosen || fail "the rotated straights look as before"
save_as "$plan"
objects_of "$plan" "$work/turned.txt"
[ "$(joined "$work/turned.txt")" = 4 ] || fail "the turned straights came apart: $(cat "$work/turned.txt")"
# The first straight (horizontal when drawn) now heads 30 degrees off.
awk 'NR == FNR { if ($2 == "WZLine" && !a) a = atan2($6 - $4, $5 - $3); next }
    $2 == "WZLine" && !b { b = atan2($6 - $4, $5 - $3) }
    END { d = (b - a) * 180 / 3.14159265358979; if (d < 0) d = -d; exit !(d > 29.5 && d < 30.5) }' \
    "$work/drawn.txt" "$work/turned.txt" ||
    fail "the straights did not turn by 30 degrees: before $(cat "$work/drawn.txt"), after $(cat "$work/turned.txt")"

# A fourth straight, apart from the others: the Data bar shows its own rows at once, headed by its
# name. A double click on "Length" (the third row under the heading), 30 typed and Enter make it 30"
# long.
kit_click 1 1 "$(kit_shape)" || fail "no draw tools on the Tool Kit"
pick_freehand_lines
wait_seconds 20 data_bar_box || fail "no Data bar on the right"
shoot_bar bar_template
x4=$((cx + 60)) y4=$((cy + 250))
# The fourth straight's part of the plan.
shoot_fourth() { grab_region "180x40+$((x4 - 20))+$((y4 - 20))" "$work/$1.png"; }
fourth_differs_from() {  # fourth_differs_from <name>
    shoot_fourth fourthnow || return 1
    local n
    n=$(/usr/bin/compare -metric AE -fuzz 10% "$work/$1.png" "$work/fourthnow.png" null: 2>&1)
    [ "${n%%[^0-9]*}" -ge 30 ]
}
# Nothing of the straight is drawn right of its new end (30" is some 35 pixels).
fourth_ends_short() {
    [ "$(count_pixels "(r + g + b < 1.5) ? 1 : 0" "60x20+$((x4 + 60))+$((y4 - 10))")" -eq 0 ] 2>/dev/null
}
shoot_fourth set || fail "no picture of the plan"
drag $x4 $y4 $((x4 + 40)) $y4 $((x4 + 80)) $y4 $((x4 + 120)) $y4
wait_seconds 10 fourth_differs_from set || fail "the fourth straight is not on the plan"
wait_seconds 10 bar_differs_from bar_template || fail "the Data bar still shows the template after drawing"
shoot_bar bar_drawn
shoot_fourth drawn4 || fail "no picture of the plan"
changes_region "170x$((14 * 14))+$((box_x - 180))+$((box_y + 23))" 20 \
    xdotool mousemove $((box_x - 100)) "$(row_y 3)" click --repeat 2 --delay 80 1 ||
    fail "a double click on the length row opened no editor"
xdotool type --delay 30 "30"
xdotool key Return
wait_seconds 10 fourth_differs_from drawn4 || fail "the length typed in the Data bar did not change the straight"
wait_seconds 10 fourth_ends_short || fail "the straight's old length is still drawn after the typed one"
wait_seconds 10 bar_differs_from bar_drawn || fail "the Data bar does not show the straight's new length"
save_as "$work/typed.qvx"
objects_of "$work/typed.qvx" "$work/typed.txt"
awk '$2 == "WZLine" { n++; l = sqrt(($5 - $3) ^ 2 + ($6 - $4) ^ 2) } END { exit !(n == 4 && l > 0.761 && l < 0.763) }' \
    "$work/typed.txt" || fail "the typed length is not the saved straight's: $(cat "$work/typed.txt")"
[ -n "${QVX_JOURNEY_SHOTS:-}" ] && cp "$work"/*.png "$QVX_JOURNEY_SHOTS"/

xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key --window "$win" alt+F4 2>/dev/null
wait_exit "after Alt+F4" || exit 1
echo "ok"
