#!/bin/bash
# The hand button of a turnout's page says what it does: a turnout laid with the Draw Turnout tool,
# its sheet opened by a right click and Properties; the pointer resting on the button beside the frog
# shows the tip "Make left turnout" or "Make right turnout", and after a click the other one.
# Arguments: qvx.
set -u
qvx="$1"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin

start_new_plan
cascade_plan
wait_seconds 20 plan_settled || fail "no plan window"
# The Draw Turnout tool (the draw family's fifth entry) lays a turnout where it is pressed.
kit_click 2 5 "4 14 9" || fail "no turnout entry on the Tool Kit"
tx=$((cx + 200)) ty=$((cy + 150))
lay_turnout_at $tx $ty
import -window root "$work/laid.png" 2>/dev/null
kit_click 1 2 "$(kit_shape)" || fail "no selection tool on the Tool Kit"
wait_seconds 20 kit_checked 1 2 || fail "the selection tool was not picked"
popup_at $((tx + 8)) $ty || fail "no pop-up menu on the turnout at $((tx + 8)) $ty"
xdotool key p
wait_seconds 10 dialog_up || fail "Properties opened no sheet for the turnout"
wait_seconds 10 top_dialog_settled || fail "the turnout's sheet did not settle"
import -window root "$work/sheet.png" 2>/dev/null
# The hand button stands right of the frog's value, 208 by 280 pixels from the sheet's corner; its
# tip shows below the pointer.
hx=$((dlg_x + 208)) hy=$((dlg_y + 280))
tip_region="260x60+$((hx - 60))+$((hy + 5))"
tip_reads() {  # tip_reads <text>: the words of the tip under the pointer, read by tesseract
    grab_region "150x26+$((hx - 15))+$((hy + 9))" "$work/tip-text.png" || return 1
    /usr/bin/convert "$work/tip-text.png" -colorspace gray -resize 400% "$work/tip-big.png" 2>/dev/null
    tesseract "$work/tip-big.png" - --psm 7 2>/dev/null | tr -s ' \n' ' ' >"$work/tip.txt"
    grep -q -- "$1" "$work/tip.txt"
}
hover_tip() {  # hover_tip <text> <name> <x away> <y away>: from a point away, onto the button
    xdotool mousemove "$3" "$4"
    grab_region "$tip_region" "$work/no-tip.png" || fail "no picture below the hand button"
    xdotool mousemove $((hx - 2)) $((hy - 2)) mousemove $hx $hy
    wait_seconds 10 changed_from "$work/no-tip.png" "$tip_region" 40 || fail "no tip came up over the hand button"
    import -window root "$work/tip-$2.png" 2>/dev/null
    wait_seconds 10 tip_reads "$1" || fail "the hand button's tip reads \"$(cat "$work/tip.txt")\", not \"$1\""
}
# The turnout laid is a right-hand one: the button makes it left-handed, and then right-handed again.
# After the click the pointer goes away over the values below (no tool of the tips) and comes back.
hover_tip "Make left turnout" left $hx $((hy + 80))
xdotool click 1
hover_tip "Make right turnout" right $hx $((hy + 80))
xdotool key Escape
wait_seconds 10 caption_active || fail "Escape did not close the turnout's sheet"
keep_shots
save_as "$work/tip.qvx"

xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key --window "$win" alt+F4 2>/dev/null
wait_exit "after Alt+F4" || exit 1
echo "ok"
