#!/bin/bash
# The shipped sample plan opened from the command line, as a file manager opens it: with no view of
# its own saved, it opens showing all of itself (the oval, the platform and the station building fill
# the plan window), with no message.
# Arguments: qvx, the shipped sample plan.
set -u
qvx="$1"
sample="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
cp "$sample" "$work/oval.qvx"

# Dark pixels (track, buildings; not the grid) in a box of the screen.
inked_at_least() {  # inked_at_least <count> <x> <y> <width> <height>
    grab_region "${4}x${5}+${2}+${3}" "$work/ink.png" 2>/dev/null || return 1
    local n
    n=$(/usr/bin/convert "$work/ink.png" -colorspace gray -threshold 50% -negate \
        -format "%[fx:round(mean*w*h)]" info: 2>/dev/null)
    echo "inked $2,$3 ${4}x$5: $n" >>"$work/pixels.log"
    # Lines on a light plan: not a window still black before its first paint.
    [ "${n:-0}" -ge "$1" ] && [ "$n" -lt $(($4 * $5 / 3)) ]
}

# The plan window opens maximized in the frame: its drawing area is the frame's left middle.
start_qvx "$work/oval.qvx"
wait_seconds 60 inked_at_least 800 $((X + 100)) $((Y + 130)) 600 380 ||
    fail "the sample opened showing nothing of itself" "$work/pixels.log"
dialog_up && fail "a message came up on opening the sample"
manual_shot sample-oval
grab_region "600x380+$((X + 100))+$((Y + 130))" "$work/opened.png"
[ -n "${QVX_JOURNEY_SHOTS:-}" ] && cp "$work"/*.png "$QVX_JOURNEY_SHOTS"/
echo "ok"
