#!/bin/bash
# A length typed into the line tool's defaults on the Data bar shows at once in the rows that follow
# from it: the planner picks the line entry (its defaults: a 12" line running east), types 200 into
# its Length row and presses Return; its X extent row reads 200" without anything else being done.
# A line then drawn with the tool is 200" (5.08 m) long in the saved plan.
# Arguments: qvx, qvx_object_list.
set -u
qvx="$1"
list_objects="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin

start_new_plan
cascade_plan
kit_click 2 1 "$(kit_shape)" || fail "no line entry on the Tool Kit"
kit_click 3 1 "4 14 9" || fail "no methods for lines"
wait_seconds 10 kit_checked 3 1 || fail "freehand lines were not picked"
wait_seconds 20 plan_settled || fail "no plan window"
wait_seconds 20 data_bar_box || fail "no Data bar on the right"
# Rows under the heading: Name, Layer, Length, X extent.
wait_seconds 20 data_row_reads 4 'extent: 12"' || fail "the defaults' X extent does not read 12\"" "$work/ocr.log"
type_into_template_row 3 200
wait_seconds 10 data_row_reads 4 'extent: 200"' || fail "the X extent row did not follow the typed Length" "$work/ocr.log"
import -window root "$work/typed.png"

# A line drawn east, shorter than 200" on the screen: the tool makes it the typed length.
px=$((cx + 60)) py=$((cy + 150))
drawn "the line" "$(region_around $((px + 60)) $py 140 10)" 20 $px $py $((px + 40)) $py $((px + 80)) $py
save_listed line
awk '$2 == "WZLine" { d = sqrt(($5 - $3) ^ 2 + ($6 - $4) ^ 2); if (d > 5.079 && d < 5.081) n++ }
     END { exit !(n == 1) }' "$work/line.txt" || fail "the drawn line is not 200\" long: $(cat "$work/line.txt")"
xdotool key --window "$win" alt+F4 2>/dev/null
wait_exit "after Alt+F4" || exit 1
keep_shots
echo "ok"
