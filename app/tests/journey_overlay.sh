#!/bin/bash
# The profiler's overlay over the 3D view: Help > Profiler > Enable Profiling and Show Profile
# Tracker, then the 3D View button. The overlay's header (frame time, "FPS" and its rates) and the
# row of the 3D drawing's profile point are read back from the screen; Show Profile Tracker again takes the overlay away
# and the stored preference follows each switch.
# Arguments: qvx.
set -u
qvx="$1"
. "$(dirname "$0")/xvfb_lib.sh"
# The overlay's bitmap fonts ship with the program.
export QVX_SHIPPED_CONTENT=1
journey_begin

start_new_plan
cascade_plan
wait_seconds 20 plan_settled || fail "no plan window"

# The top left of the view, where the overlay draws, magnified for the reader.
read_overlay() {
    grab_region "420x150+$((cx - 50))+$((cy + 12))" "$work/overlay.png" || return 1
    /usr/bin/convert "$work/overlay.png" -colorspace gray -negate -resize 300% "$work/overlay-big.png" 2>/dev/null
    tesseract "$work/overlay-big.png" - 2>/dev/null | tr -s ' \n' ' ' >"$work/overlay.txt"
    echo "read: $(cat "$work/overlay.txt")" >>"$work/ocr.log"
}
overlay_shown() { read_overlay && grep -q "FPS" "$work/overlay.txt" && grep -q "Draw3D" "$work/overlay.txt"; }
overlay_gone() { read_overlay && ! grep -q "FPS\|Draw3D" "$work/overlay.txt"; }
stored_flag_is() {  # stored_flag_is <name> <value>
    grep -q "\"$1\" REG_DWORD dword $2" "$QVX_REGISTRY" 2>/dev/null
}

# Help > Profiler: Enable Profiling, its first item.
menu_keys alt+h p Return || fail "Help > Profiler did not open"
# Show Profile Tracker, the second (enabled now that profiling is on).
menu_keys alt+h p Down Return || fail "Help > Profiler did not open again"
wait_seconds 10 stored_flag_is ShowProfileTracker 1 || fail "Show Profile Tracker was not kept"
stored_flag_is EnableProfiling 1 || fail "Enable Profiling was not kept"

# The 3D View button: the first of the View bar, right of the menu.
xdotool mousemove $((X + 274)) $((Y + 67)) click 1
wait_seconds 90 overlay_shown || fail "no profiler overlay in the 3D view" "$work/ocr.log"
cp "$work/overlay.png" "$work/overlay-on.png"

# Show Profile Tracker again: the overlay goes, and the 3D view stays.
menu_keys alt+h p Down Return || fail "Help > Profiler did not open to switch the tracker off"
wait_seconds 30 overlay_gone || fail "the profiler overlay stayed after it was switched off" "$work/ocr.log"
wait_seconds 10 stored_flag_is ShowProfileTracker 0 || fail "the tracker switched off was not kept"
cp "$work/overlay.png" "$work/overlay-off.png"

key alt+F4
wait_exit "the program after the overlay journey"
echo "ok"
