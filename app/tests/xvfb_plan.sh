#!/bin/bash
# qvx on a real X display, as a user draws: a straight and an arc drawn with the mouse (tools picked
# on the Tool Kit), the plan saved through the file dialog, the program ended and started again with
# the file on its command line. The saved file must hold the two objects as the program reads them,
# and the reopened plan must look like the picture kept beside this script.
# Arguments: qvx, the object-listing program, the expected picture. With QVX_PLAN_SHOT set, the
# picture taken is also copied there (to make the expected one after checking it by eye).
set -u
qvx="$1"
list_objects="$2"
expected="$3"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
plan="$work/plan.qvx"

start_new_plan
# The plan opens maximised (the default of a first start); Window > Cascade gives it its own caption,
# which places the pictures below, and the program keeps it so for the next start.
cascade_plan

# Tool Kit: the line entry of the draw family, its first method (freehand). The kit shows the family's
# icon, then eight entries, then the entry's methods (nine for lines, five for arcs), top to bottom.
pick_freehand_lines
# The kit docked on the left is a column: it leaves the plan window its room and keeps its size.
plan_place="$cx $cy $cw"
[ "$cw" -ge 430 ] || fail "the plan window is squeezed to $cw pixels"

# A new plan shows its whole grid (about two centimetres a pixel): three wheel notches in (x2.37,
# about one centimetre a pixel) at its middle.
xdotool mousemove $((cx + cw / 2)) $((cy + 150))
wheel_zoom 4 3 || fail "three wheel notches did not zoom the plan in"

# The straight: 130 pixels to the right, 100 pixels below the caption.
line_x=$((cx + 30)) line_y=$((cy + 120))
drag $line_x $line_y $((line_x + 40)) $line_y $((line_x + 90)) $line_y $((line_x + 130)) $line_y
line_end_x=$((line_x + 130 - cx))

# The arc: the projecting method (the fourth for arcs) pressed on the straight's end leaves it
# tangent with the document's fixed radius; the drag picks the side.
kit_click 2 2 "4 14 9" || fail "no arc entry on the Tool Kit"
kit_click 3 4 "4 14 5" || fail "no methods for arcs"
wait_seconds 10 kit_checked 3 4 || fail "projecting arcs were not picked"
wait_seconds 20 plan_settled || fail "the plan window went away"
[ "$cx $cy $cw" = "$plan_place" ] || fail "the plan window moved from $plan_place to $cx $cy $cw with the tool"
end_x=$((cx + line_end_x)) end_y=$line_y
drag $end_x $end_y $((end_x + 7)) $((end_y + 8)) $((end_x + 17)) $((end_y + 23)) $((end_x + 32)) $((end_y + 43)) \
    $((end_x + 42)) $((end_y + 63))

# File > Save As: the dialog takes the typed name; the file appears.
menu_keys alt+f a || fail "the File menu did not open"
wait_seconds 20 caption_inactive || fail "no Save As dialog"
xdotool type --delay 20 "$plan"
xdotool key Return
wait_for 20 test -s "$plan" || fail "the plan was not saved as $plan"
wait_seconds 10 caption_active || fail "the Save As dialog did not close"

# Alt+F4 ends the program: nothing is left to save, so it asks nothing.
xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key --window "$win" alt+F4 2>/dev/null
wait_exit "after Alt+F4" || exit 1

# The file as the program reads it: one straight and one arc, the arc starting or ending at the
# straight's end.
"$list_objects" "$plan" >"$work/objects.txt" 2>&1 || fail "the saved plan cannot be read" "$work/objects.txt"
kinds=$(awk '{print $1, $2}' "$work/objects.txt" | sort | tr '\n' ';')
[ "$kinds" = "1 WZLine;2 WZCircle;" ] || fail "the saved plan holds: $(cat "$work/objects.txt")"
read -r _ _ _ _ line_ex line_ey _ < <(grep '^1 ' "$work/objects.txt")
awk -v x="$line_ex" -v y="$line_ey" '$1 == 2 && (($3 == x && $4 == y) || ($5 == x && $6 == y)) { found = 1 }
    END { exit !found }' "$work/objects.txt" || fail "the arc does not leave the straight's end: $(cat "$work/objects.txt")"

# Started with the file, the program opens it without the wizard, where it was seen last.
start_qvx "$plan"
wait_seconds 30 plan_settled || fail "the saved plan did not open" "$work/err.log"
xdotool mousemove $((X + WIDTH - 5)) $((Y + HEIGHT + 20))
wait_seconds 10 plan_settled || fail "the reopened plan does not stand still"
wait_seconds 10 region_settled "420x260+$((cx + 2))+$((cy + 22))" || fail "the reopened plan kept changing"
grab_region "420x260+$((cx + 2))+$((cy + 22))" "$work/shot.png"
[ -n "${QVX_PLAN_SHOT:-}" ] && cp "$work/shot.png" "$QVX_PLAN_SHOT"
differing=$(/usr/bin/compare -metric AE -fuzz 10% "$expected" "$work/shot.png" null: 2>&1)
[ "${differing%%[^0-9]*}" != "" ] && [ "${differing%%[^0-9]*}" -le 40 ] ||
    fail "the reopened plan differs from $expected in $differing pixels"
kill -TERM $qvx_pid
wait_exit "after SIGTERM" || exit 1
echo "ok"
