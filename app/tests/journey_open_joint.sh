#!/bin/bash
# A planner finds and closes a joint that looks closed in the real qvx on an X display: two
# straights typed by their coordinates with a 4 mm gap between them (Edit > Draw from coordinates >
# Line...) look like one track. View > Questionable track (Alt+Q) draws both in the open-joint colour;
# the Connect family's "Connect ends" clicked on the two ends closes the gap (no straight is laid),
# and Alt+Q again shows no open joint. The saved plan holds the two straights, the second starting
# where the first ends; Ctrl+Z brings the gap back.
# Arguments: qvx, the object-listing program.
set -u
qvx="$1"
list_objects="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
open_colour=F000F0

shot() { [ -n "${QVX_JOURNEY_SHOTS:-}" ] && import -window root "$QVX_JOURNEY_SHOTS/open-joint-$1.png" 2>/dev/null; true; }

# The box of the pixels drawn in the open-joint colour in the plan window: sets ox, oy, ow, oh.
open_box() {
    local found
    found=$(colour_box $open_colour "$((cw - 20))x420+$((cx + 10))+$((cy + 20))") || return 1
    set -- $found
    ox=$((cx + 10 + $1)) oy=$((cy + 20 + $2)) ow=$3 oh=$4
}
no_open_joint() { ! open_box; }

start_new_plan
cascade_plan
pick_freehand_lines
type_line 0.5 2 2.5 2
type_line 2.504 2 4.5 2
shot typed
no_open_joint || fail "open joints are shown before the check"

key alt+q
wait_seconds 30 open_box || fail "Alt+Q marked no open joint between the straights"
echo "open joint marked over ${ow}x${oh} pixels at $ox,$oy"
[ "$ow" -ge 40 ] || fail "the marked pieces are only $ow pixels wide"
shot marked

# Connect ends (the Connect family's eleventh method): the first straight near its right end, then
# the second near its left end.
kit_click 1 3 "$(kit_shape)" || fail "no Connect family on the Tool Kit"
kit_click 2 11 "4 22" || fail "no Connect ends among the Connect family's methods"
wait_seconds 10 kit_checked 2 11 || fail "Connect ends was not picked"
ym=$((oy + oh / 2))
changes_region "$(status_region)" 10 xdotool mousemove $((ox + ow * 40 / 100)) $ym click 1 ||
    fail "a click on the first straight did not take it"
xdotool mousemove $((ox + ow * 60 / 100)) $ym click 1
wait_seconds 10 caption_active || fail "closing the joint showed a message"
key alt+q
wait_seconds 30 no_open_joint || fail "the open joint is still marked after Connect ends"
shot closed

plan="$work/closed.qvx"
save_as "$plan"
"$list_objects" "$plan" >"$work/objects.txt" 2>&1 || fail "the saved plan cannot be read" "$work/objects.txt"
# kind class sx sy ex ey ... in metres: two straights, the second starting at the first's end.
awk '$1 == 1 { n++; sx[n] = $3; sy[n] = $4; ex[n] = $5; ey[n] = $6 }
     END { exit !(n == 2 && (ex[1] - sx[2]) ^ 2 + (ey[1] - sy[2]) ^ 2 < 1e-6) }' "$work/objects.txt" ||
    fail "the saved plan does not hold two straights meeting end to start: $(cat "$work/objects.txt")"

# Ctrl+Z takes the closing back: Alt+Q marks the gap again, and the saved plan holds it.
key ctrl+z
key alt+q
wait_seconds 30 open_box || fail "Ctrl+Z did not bring the open joint back"
save_as "$work/undone.qvx"
"$list_objects" "$work/undone.qvx" >"$work/undone.txt" 2>&1 || fail "the saved plan cannot be read" "$work/undone.txt"
awk '$1 == 1 { n++; sx[n] = $3; ex[n] = $5 } END { exit !(n == 2 && (sx[2] - ex[1]) ^ 2 > 9e-6) }' "$work/undone.txt" ||
    fail "Ctrl+Z did not bring the gap back: $(cat "$work/undone.txt")"
[ -n "${QVX_JOURNEY_SHOTS:-}" ] && cp "$work"/*.png "$QVX_JOURNEY_SHOTS"/
xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key --window "$win" alt+F4 2>/dev/null
wait_exit "after Alt+F4" || exit 1
echo "ok"
