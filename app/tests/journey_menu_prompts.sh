#!/bin/bash
# The File menu of a new plan, opened with Alt+F and walked with the arrow keys: the highlighted item's
# prompt stands on the status line ("Create a new plan" over New, "Save the active document with a new
# name" over Save as...), and Escape takes it away again. Ctrl+Shift+S, the key the menu shows beside
# Save as..., opens the Save As dialog, and the plan is saved under the name typed there.
# Arguments: qvx.
set -u
qvx="$1"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin

status_says() { read_region "$(status_region)" status && grep -qi "$1" "$work/status.txt"; }
status_lost() { read_region "$(status_region)" status && ! grep -qi "$1" "$work/status.txt"; }

start_new_plan
menu_keys alt+f || fail "the File menu did not open"
wait_seconds 20 status_says "create a new plan" || fail "no prompt for New: \"$(cat "$work/status.txt")\""
import -window root "$work/menu-new.png" 2>/dev/null
key Down Down Down Down
wait_seconds 20 status_says "with a new name" || fail "no prompt for Save as: \"$(cat "$work/status.txt")\""
import -window root "$work/menu-save-as.png" 2>/dev/null
key Escape Escape
wait_seconds 20 status_lost "with a new name" || fail "the prompt stayed after the menu closed"

plan="$work/renamed.qvx"
key ctrl+shift+s
wait_seconds 20 dialog_up || fail "Ctrl+Shift+S showed no Save As dialog"
save_dialog_takes "$plan"

xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key --window "$win" alt+F4 2>/dev/null
wait_exit "after Alt+F4" || exit 1
[ -n "${QVX_JOURNEY_SHOTS:-}" ] && cp "$work"/*.png "$QVX_JOURNEY_SHOTS"/
echo "ok"
