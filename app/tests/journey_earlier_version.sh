#!/bin/bash
# A plan of an earlier version: the user draws a straight, exports the plan as a Version 8.02 file
# (File > Export > V8.02...) and opens that file (Ctrl+O). Once it has opened, a message says it was
# saved by an earlier version and advises saving it under a new name; OK closes it, and it does not
# come again.
# Arguments: qvx.
set -u
qvx="$1"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
old="$work/old8.qvx"

# The text tesseract reads in the middle of the screen, where message boxes open.
middle_reads() {  # middle_reads <text>
    grab_region "460x170+300+360" "$work/middle.png" || return 1
    /usr/bin/convert "$work/middle.png" -colorspace gray -resize 300% "$work/middle-big.png" 2>/dev/null
    tesseract "$work/middle-big.png" - 2>/dev/null | tr -s ' \n' ' ' >"$work/middle.txt"
    echo "middle: $(cat "$work/middle.txt")" >>"$work/ocr.log"
    grep -qi "$1" "$work/middle.txt"
}

start_new_plan
cascade_plan
pick_freehand_lines
drag $((cx + 60)) $((cy + 150)) $((cx + 120)) $((cy + 150)) $((cx + 200)) $((cy + 150))
menu_keys alt+f r 8 || fail "File > Export did not open"
wait_seconds 20 dialog_up || fail "Export V8.02 opened no file dialog"
xdotool type --delay 20 "$old"
xdotool key Return
wait_seconds 20 caption_active || fail "the export's file dialog did not close"
wait_for 20 test -s "$old" || fail "no Version 8.02 file was written"

xdotool key ctrl+o
wait_seconds 20 dialog_up || fail "Ctrl+O showed no file dialog"
xdotool type --delay 20 "$old"
xdotool key Return
# A crowded machine once read the screen only once in 30 seconds here: the wait gives the reading time.
wait_seconds 60 middle_reads "saved by an earlier version" || fail "no message about the earlier version" "$work/ocr.log"
middle_reads "save it with a new name" || fail "the message does not advise a new name" "$work/ocr.log"
import -window root "$work/earlier.png"
xdotool key Return
wait_seconds 20 caption_active || fail "the message did not close on OK"
holds_for 3 caption_active || fail "the message came again"
xdotool key --window "$win" alt+F4 2>/dev/null
# The first plan is unsaved: its question is answered No.
wait_seconds 20 dialog_up && xdotool key n
wait_exit "after Alt+F4" || exit 1
keep_shots
echo "ok"
