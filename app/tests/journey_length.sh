#!/bin/bash
# A straight's length typed as a new user types it: the straight is drawn, its sheet opened from the
# plan's menu, 200 typed into the Length field of the Data page and OK. The straight on screen grows
# past where it was drawn to, the saved file holds the typed length from the same start, and Ctrl+Z
# brings the drawn length back.
# Arguments: qvx, the object-listing program.
set -u
qvx="$1"
list_objects="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
plan="$work/length.qvx"
undone="$work/undone.qvx"

inked() {  # inked <x> <y> <width> <height>
    /usr/bin/convert "$work/plan.png" -crop "${3}x${4}+${1}+${2}" +repage -colorspace gray -threshold 50% \
        -negate -format "%[fx:round(mean*w*h)]" info:
}
inked_at_least() {  # inked_at_least <count> <x> <y> <width> <height>
    import -window root "$work/plan.png" 2>/dev/null || return 1
    local n
    n=$(inked "$2" "$3" "$4" "$5")
    echo "inked $2,$3 ${4}x$5: $n" >>"$work/pixels.log"
    [ "${n:-0}" -ge "$1" ]
}
drawn_length_shown() { ! inked_at_least 60 $((ax + 120)) $((ay - 3)) 100 7; }
# The plan length (metres) and start of the only straight of a saved plan: "length sx sy".
straight_of() {  # straight_of <plan>
    "$list_objects" "$1" | awk '$2 == "WZLine" { printf "%.4f %s %s\n", sqrt(($5 - $3) ^ 2 + ($6 - $4) ^ 2), $3, $4 }'
}

start_new_plan
cascade_plan

# A straight of 100 pixels, from left to right.
pick_freehand_lines
ax=$((cx + 30)) ay=$((cy + 150))
drag $ax $ay $((ax + 40)) $ay $((ax + 80)) $ay $((ax + 100)) $ay
wait_seconds 10 inked_at_least 60 $((ax + 10)) $((ay - 3)) 80 7 || fail "the straight is not drawn" "$work/pixels.log"
inked_at_least 10 $((ax + 120)) $((ay - 3)) 100 7 && fail "ink beyond the drawn straight" "$work/pixels.log"
save_as "$work/drawn.qvx"
read -r drawn sx sy < <(straight_of "$work/drawn.qvx")

# A right click on the straight opens the plan's menu; "Properties" opens its sheet on the Data page,
# the Length field taking the typing.
popup_at $((ax + 50)) $ay || fail "the right click at $((ax + 50)) $ay showed no pop-up menu"
xdotool key p
wait_seconds 10 dialog_up || fail "Properties opened no sheet"
import -window root "$work/sheet.png" 2>/dev/null
changes_region "${WIDTH}x${HEIGHT}+$X+$Y" 20 xdotool type --delay 50 "200" || fail "the Length field did not show the typing"
import -window root "$work/typed.png" 2>/dev/null
xdotool key Return
wait_seconds 10 caption_active || fail "the sheet did not close on OK"
# A click on empty plan clears the selection's colour.
xdotool mousemove $((ax + 50)) $((ay + 100)) click 1
# Longer than drawn: ink now far past the drawn end.
wait_seconds 10 inked_at_least 60 $((ax + 120)) $((ay - 3)) 100 7 || fail "the straight did not grow on screen" "$work/pixels.log"
cp "$work/plan.png" "$work/longer.png"

save_as "$plan"
read -r typed tx ty < <(straight_of "$plan")
echo "drawn $drawn at $sx $sy; typed $typed at $tx $ty" >"$work/lengths.txt"
[ "$tx $ty" = "$sx $sy" ] || fail "the straight moved its start" "$work/lengths.txt"
awk -v d="$drawn" -v t="$typed" 'BEGIN { exit !(t > 2 * d) }' || fail "the typed length was not kept" "$work/lengths.txt"

# Ctrl+Z takes the typed length back.
xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key --window "$win" ctrl+z 2>/dev/null
xdotool mousemove $((ax + 50)) $((ay + 100)) click 1
wait_seconds 10 drawn_length_shown
save_as "$undone"
read -r back _ _ < <(straight_of "$undone")
[ "$back" = "$drawn" ] || fail "Ctrl+Z left the straight $back long, drawn $drawn" "$work/lengths.txt"
xdotool key --window "$win" alt+F4 2>/dev/null
wait_exit "after Alt+F4" || exit 1
[ -n "${QVX_JOURNEY_SHOTS:-}" ] && cp "$work"/*.png "$QVX_JOURNEY_SHOTS"/
echo "ok"
