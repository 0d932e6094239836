#!/bin/bash
# Copy and paste between two plans as a user does it: two straights drawn with the mouse, Ctrl+A and
# Ctrl+C, Ctrl+N for a second plan, Ctrl+V: both straights show there, and the second plan saved holds
# two straights of the same lengths as the first plan's. File > Export writes it for the V9, V8 and V7
# releases, each file with its release's version number.
# Arguments: qvx, the object-listing program.
set -u
qvx="$1"
list_objects="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
first="$work/first.qvx"
second="$work/second.qvx"

# The part of the plan window the straights are drawn in.
shoot() {  # shoot <name>
    grab_region "$((cw - 40))x200+$((cx + 20))+$((cy + 60))" "$work/$1.png" 2>/dev/null
}
# The number of dark pixels (track, not the light grey grid) in a picture.
inked() {  # inked <name>
    /usr/bin/convert "$work/$1.png" -colorspace gray -threshold 50% -negate -format "%[fx:round(mean*w*h)]" info:
}
inked_at_least() {  # inked_at_least <count>
    shoot now || return 1
    [ "$(inked now)" -ge "$1" ]
}
# The lengths of the straights a plan holds, rounded to a millimetre, one line each, sorted.
lengths_of() {  # lengths_of <file>
    "$list_objects" "$1" >"$work/list.txt" 2>&1 || fail "the saved plan $1 cannot be read" "$work/list.txt"
    awk '$2 == "WZLine" { dx = $5 - $3; dy = $6 - $4; printf "%.3f\n", sqrt(dx * dx + dy * dy) }' "$work/list.txt" | sort
}

start_new_plan
cascade_plan
pick_freehand_lines
xdotool mousemove $((cx + 150)) $((cy + 150))
wheel_zoom 4 3 || fail "three wheel notches did not zoom the plan in"
wait_seconds 20 plan_settled || fail "the plan window went away"
shoot empty || fail "no picture of the plan"
empty=$(inked empty)

# Two straights, 200 and 120 pixels long, 40 pixels apart.
x0=$((cx + 40)) y0=$((cy + 120))
drag $x0 $y0 $((x0 + 60)) $y0 $((x0 + 140)) $y0 $((x0 + 200)) $y0
drag $x0 $((y0 + 40)) $((x0 + 60)) $((y0 + 40)) $((x0 + 120)) $((y0 + 40))
wait_seconds 10 inked_at_least $((empty + 300)) || fail "the straights are not on the plan"
save_as "$first"
drawn=$(lengths_of "$first")
[ "$(echo "$drawn" | wc -l)" -eq 2 ] || fail "the first plan holds: $(cat "$work/list.txt")"

xdotool mousemove $((cx + 150)) $((cy + 220))
# Ctrl+A shows the straights' handles; Ctrl+C lights the Paste button.
changes_region "$((cw - 40))x200+$((cx + 20))+$((cy + 60))" 20 key ctrl+a || fail "Ctrl+A selected nothing"
changes_region "${WIDTH}x120+$X+$Y" 10 key ctrl+c || fail "Ctrl+C did not light the Paste button"

# Ctrl+N: a second plan, in front; Ctrl+V pastes both straights into it.
changes_region "${WIDTH}x${HEIGHT}+$X+$Y" 200 key ctrl+n || fail "Ctrl+N opened no second plan"
cascade_plan
wait_seconds 20 plan_settled || fail "no second plan window"
first_x=$cx
xdotool mousemove $((cx + 150)) $((cy + 150))
shoot second-empty || fail "no picture of the second plan"
key ctrl+v
wait_seconds 10 inked_at_least $(($(inked second-empty) + 300)) || fail "Ctrl+V showed nothing in the second plan"
[ -n "${QVX_JOURNEY_SHOTS:-}" ] && import -window root "$QVX_JOURNEY_SHOTS/clipboard-pasted.png"
save_as "$second"
pasted=$(lengths_of "$second")
[ "$pasted" = "$drawn" ] || fail "pasted straights of lengths $(echo $pasted), drawn $(echo $drawn)"
echo "pasted straights: $(echo $pasted) m (plan window at x $first_x)"

# File > Export > V9.00, V8.02 and V7.00 write the plan for older releases: each file starts with the
# version number of its release (read with Python's struct); the plan keeps its own file.
for row in "9 225" "8 191" "7 119"; do
    set -- $row
    older="$work/v$1.qvx"
    menu_keys alt+f r "$1" || fail "File > Export did not open"
    wait_seconds 20 caption_inactive || fail "the V$1 export asked for no file"
    xdotool type --delay 20 "$older"
    xdotool key Return
    wait_for 20 test -s "$older" || fail "no V$1 file was written"
    wait_seconds 10 caption_active || fail "the V$1 file dialog did not close"
    version=$(/usr/bin/python3 -c "import struct, sys; print(struct.unpack('<I', open(sys.argv[1], 'rb').read(4))[0])" "$older")
    [ "$version" = "$2" ] || fail "the V$1 export holds version $version, not $2"
done
[ "$(lengths_of "$second")" = "$drawn" ] || fail "the exports changed the plan's own file"

xdotool key --window "$win" alt+F4 2>/dev/null
wait_exit "after Alt+F4" || exit 1
echo ok
