#!/bin/bash
# A planner checks the clearance between two tracks in the real qvx on an X display: two straights
# typed by their coordinates, 3 cm apart side by side (Edit > Draw from coordinates > Line...).
# View > Questionable track (Alt+Q) draws both in the too-close colour. While that display is on,
# Ctrl+Z takes the second straight back and the first loses the colour at once; Ctrl+Y brings the
# second back and both are too close again, with no Alt+Q between. The saved plan holds both.
# Arguments: qvx, the object-listing program.
set -u
qvx="$1"
list_objects="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
close_colour=00FF40

shot() { [ -n "${QVX_JOURNEY_SHOTS:-}" ] && import -window root "$QVX_JOURNEY_SHOTS/clearance-$1.png" 2>/dev/null; true; }

# The box of the pixels drawn in the too-close colour in the plan window: sets bw, the box's width.
close_box() {
    local found
    found=$(colour_box $close_colour "$((cw - 20))x420+$((cx + 10))+$((cy + 20))") || return 1
    set -- $found
    bw=$3
}
none_too_close() { ! close_box; }

start_new_plan
cascade_plan
pick_freehand_lines
type_line 0.5 2 2.5 2
type_line 1 2.03 3 2.03
shot typed
none_too_close || fail "tracks are shown too close before the check"

key alt+q
wait_seconds 30 close_box || fail "Alt+Q marked neither straight as too close"
wait_seconds 10 caption_active || fail "the main window did not get the keys back after the check"
echo "too close over $bw pixels"
[ "$bw" -ge 40 ] || fail "the marked pieces are only $bw pixels wide"
shot marked

key ctrl+z
wait_seconds 30 none_too_close || fail "after Ctrl+Z the first straight is still drawn too close"
shot undone

key ctrl+y
wait_seconds 30 close_box || fail "after Ctrl+Y the straights are not drawn too close again"
shot redone

plan="$work/clearance.qvx"
save_as "$plan"
"$list_objects" "$plan" >"$work/objects.txt" 2>&1 || fail "the saved plan cannot be read" "$work/objects.txt"
[ "$(awk '$1 == 1' "$work/objects.txt" | wc -l)" = 2 ] ||
    fail "the saved plan does not hold the two straights: $(cat "$work/objects.txt")"
[ -n "${QVX_JOURNEY_SHOTS:-}" ] && cp "$work"/*.png "$QVX_JOURNEY_SHOTS"/
xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key --window "$win" alt+F4 2>/dev/null
wait_exit "after Alt+F4" || exit 1
echo "ok"
