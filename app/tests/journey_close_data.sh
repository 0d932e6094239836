#!/bin/bash
# Closing the only plan lets the Data bar go of what it showed: a straight drawn fills the bar with its
# rows; File > Close (No) leaves the bar empty, not showing an object of a plan that is gone.
# Arguments: qvx.
set -u
qvx="$1"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin

# The dark pixels of the bar's rows (heading and properties), under its close box.
bar_ink() { count_pixels "(r + g + b < 1.2) ? 1 : 0" "170x190+$((box_x - 180))+$((box_y + 10))"; }
bar_filled() { [ "$(bar_ink)" -ge 60 ]; }
plan_closed() { ! plan_caption; }
bar_empty() { [ "$(bar_ink)" -le 4 ]; }

start_new_plan
cascade_plan
wait_seconds 20 plan_settled || fail "no plan window after Cascade"
pick_freehand_lines
x=$((cx + 60)) y=$((cy + 120))
drag $x $y $((x + 40)) $y $((x + 90)) $y $((x + 130)) $y
wait_seconds 20 data_bar_box || fail "no Data bar"
wait_seconds 20 bar_filled || fail "the Data bar shows no rows for the straight: $(bar_ink)"

timeout 10 xdotool windowfocus --sync "$win" 2>/dev/null
menu_keys alt+f c || fail "the File menu did not open"
wait_seconds 20 dialog_up || fail "closing the changed plan asked nothing"
xdotool key n
wait_seconds 10 caption_active || fail "the question did not go away on No"
wait_seconds 10 plan_closed || fail "No kept the plan open"
wait_seconds 10 bar_empty || fail "the Data bar still shows the closed plan's straight: $(bar_ink)"
kill -0 "$qvx_pid" 2>/dev/null || fail "the program ended"
echo "ok"
