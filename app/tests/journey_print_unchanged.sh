#!/bin/bash
# Printing changes nothing in the plan: a saved plan opened with Ctrl+O, Ctrl+P and the page set-up's
# Print with its settings as they are, printed to a PDF; the caption gets no change mark and leaving
# asks nothing.
# Arguments: qvx, the program that writes the plan.
set -u
qvx="$1"
print_plan="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
plan="$work/straight.qvx"
pdf="$work/printed.pdf"
caption="600x20+0+0"

"$print_plan" "$plan" 200 || fail "the plan could not be written"
start_new_plan
caption="600x20+$X+$((Y + 30))"
open_plan "$plan"
wait_seconds 30 region_settled "${WIDTH}x${HEIGHT}+$X+$Y" || fail "the opened plan kept changing"
grab_region "$caption" "$work/caption-clean.png" || fail "no screen to grab"

timeout 10 xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key ctrl+p 2>/dev/null
wait_seconds 30 dialog_up || fail "Ctrl+P showed no page set-up"
changes_region "${WIDTH}x${HEIGHT}+$X+$Y" 200 xdotool key Return || fail "Print on the page set-up changed nothing"
wait_seconds 20 dialog_up || fail "printing asked for no file name"
xdotool type --delay 20 "$pdf"
xdotool key Return
wait_for 60 test -s "$pdf" || fail "nothing was printed to $pdf" "$work/err.log"
wait_seconds 20 caption_active || fail "the save dialog did not close"
wait_seconds 20 /usr/bin/pdfinfo "$pdf" >/dev/null 2>&1 || fail "the printed file is no PDF"

# The change mark comes when the program is idle: the caption must stay as it was.
caption_unmarked() { caption_active && pixels_changed "$work/caption-clean.png" "$caption" 0% "$work/caption-now.png" &&
    [ "$changed_count" -le 4 ]; }
holds_for 3 caption_unmarked || fail "printing marked the plan changed"

timeout 10 xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key --window "$win" alt+F4 2>/dev/null
wait_exit "after printing an unchanged plan" || fail "leaving after printing asked a question"
echo "ok"
