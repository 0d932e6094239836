#!/bin/bash
# A reversing loop tried as a new user tries it, in the real qvx on an X display: a straight drawn, a
# turnout laid on its free end with the Draw Turnout tool, the plan zoomed in, then the Connect family
# with the method it starts with, a click on the turnout's diverging end and a click back on its own
# straight route. The status line says why no track was made, and the plan saved after Esc holds the
# straight and the turnout as they were.
# Arguments: qvx and the object-listing program.
set -u
qvx="$1"
list_objects="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin

listing() {  # listing <plan> <out>: the saved objects in a fixed order
    "$list_objects" "$1" >"$2.raw" 2>&1 || fail "the saved plan $1 cannot be read" "$2.raw"
    sort "$2.raw" >"$2"
}
read_status() {
    grab_region "$(status_region)" "$work/status.png" || return 1
    /usr/bin/convert "$work/status.png" -colorspace gray -resize 300% "$work/status-big.png" 2>/dev/null
    tesseract "$work/status-big.png" - 2>/dev/null | tr -s ' \n' ' ' >"$work/status.txt"
    echo "read: $(cat "$work/status.txt")" >>"$work/ocr.log"
}
status_says() { read_status && grep -qi "$1" "$work/status.txt"; }

start_new_plan
cascade_plan
pick_freehand_lines
shoot empty || fail "no picture of the plan"
x0=$((cx + 30)) y0=$((cy + 200))
drag $x0 $y0 $((x0 + 30)) $y0 $((x0 + 60)) $y0 $((x0 + 80)) $y0
wait_seconds 10 differs_much_from empty 20 || fail "the straight is not on the plan"

# The Draw Turnout tool's first type, clicked just past the straight's free end.
kit_click 2 5 "4 14 9" || fail "no turnout entry on the Tool Kit"
kit_click 3 1 "4 14 9" || fail "no types for turnouts"
wait_seconds 10 kit_checked 3 1 || fail "the turnout was not picked"
grab_region "60x30+$((x0 + 70))+$((y0 - 15))" "$work/end.png"
xdotool mousemove $((x0 + 83)) $((y0 - 1)) click 1
xdotool mousemove $((x0 + 80)) $y0
wait_seconds 10 changed_from "$work/end.png" "60x30+$((x0 + 70))+$((y0 - 15))" 10 || fail "no turnout at the straight's end"
save_as "$work/before.qvx"
listing "$work/before.qvx" "$work/before.txt"
grep -q '^33 ' "$work/before.txt" || fail "no turnout in the plan: $(cat "$work/before.txt")"

# Eight wheel notches about the straight's end; the turnout's ends are the rightmost track there, its
# diverging end the lower one.
xdotool mousemove $((x0 + 80)) $y0
wheel_zoom 4 8 || fail "eight wheel notches did not zoom the plan in"
import -window root "$work/zoomed.png"
read -r tw tx < <(/usr/bin/convert "$work/zoomed.png" -crop "300x30+$x0+$((y0 - 10))" +repage -colorspace gray \
    -threshold 50% -negate -trim -format "%w %X" info: | tr '+' ' ')
[ -n "${tw:-}" ] || fail "no track near the straight's end after the zoom"
tend=$((x0 + tx + tw - 1))

kit_click 1 3 "$(kit_shape)" || fail "no Connect family on the Tool Kit"
wait_seconds 10 kit_shape_is "4 22" || fail "the Connect family shows no methods: \"$(kit_shape)\""
# The pointer lights what it is on; a click takes it, and the status line asks for the next object.
leg="$(region_around $((tend - 10)) $((y0 + 8)) 30 12)"
changes_region "$leg" 10 xdotool mousemove $((tend - 2)) $((y0 + 8)) || fail "the pointer on the diverging end did not light it"
xdotool click 1
wait_seconds 10 status_says "point to the next" || fail "a click on the diverging end did not take it: $(cat "$work/status.txt")"
# Back onto the turnout's own straight route.
xdotool mousemove $((tend - 40)) $((y0 + 10)) mousemove $((tend - 40)) $((y0 - 1))
wait_seconds 10 plan_still
xdotool click 1
wait_seconds 10 status_says "connected to itself" || fail "the status line did not say why nothing was made: $(cat "$work/status.txt")"
[ -n "${QVX_JOURNEY_SHOTS:-}" ] && import -window root "$QVX_JOURNEY_SHOTS/journey_balloon-told.png"
key Escape
wait_seconds 10 plan_still || fail "the plan did not settle after Esc"
save_as "$work/after.qvx"
listing "$work/after.qvx" "$work/after.txt"
cmp -s "$work/before.txt" "$work/after.txt" ||
    fail "the refused loop changed the plan: $(diff "$work/before.txt" "$work/after.txt")"

xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key --window "$win" alt+F4 2>/dev/null
wait_exit "after Alt+F4" || exit 1
echo "ok"
