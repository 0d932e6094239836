#!/bin/bash
# A computer on which no OpenGL context can be made: the 3D View button tells the user so in a
# message box (the log alone would leave the button doing nothing), and after OK the plan is back
# with its tools and the program goes on.
# Arguments: qvx and the object-listing program.
set -u
qvx="$1"
list_objects="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
# No EGL vendor library to load: every context the program asks for fails.
export __EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent/egl-vendor.json

start_new_plan
# The 3D View button: the first of the View bar, right of the menu (an orange cube).
xdotool mousemove $((X + 289)) $((Y + 67)) click 1
wait_seconds 60 dialog_up || fail "the 3D View button without a rendering context showed no message"
corner=$(dialog_corner) || fail "no message box found"
read -r mx my mw <<<"$corner"
grab_region "${mw}x90+$mx+$my" "$work/message.png" || fail "no screen to grab"
if command -v tesseract >/dev/null; then
    /usr/bin/convert "$work/message.png" -resize 300% "$work/message-big.png"
    said=$(tesseract "$work/message-big.png" - 2>/dev/null | tr -s ' \n' ' ')
    case "$said" in
    *"valid DC"*) ;;
    *) fail "the message reads \"$said\", not that no device could be had" ;;
    esac
fi
xdotool key Return
wait_seconds 20 caption_active || fail "the message did not close"
wait_seconds 30 kit_shape_is "4 14 9" || fail "the plan's tools did not come back: \"$(kit_shape)\""
kill -0 "$qvx_pid" 2>/dev/null || fail "qvx ended after the message" "$work/err.log"

# The plan still takes drawing: a straight drawn with the freehand method is saved.
cascade_plan
pick_freehand_lines
drag $((cx + 40)) $((cy + 120)) $((cx + 120)) $((cy + 120)) $((cx + 200)) $((cy + 120))
save_as "$work/plan.qvx"
"$list_objects" "$work/plan.qvx" >"$work/objects.txt" 2>&1 || fail "the saved plan cannot be read" "$work/objects.txt"
[ "$(awk '{print $2}' "$work/objects.txt" | tr '\n' ' ')" = "WZLine " ] ||
    fail "the saved plan holds: $(cat "$work/objects.txt")"
echo "ok"
