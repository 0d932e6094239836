#!/bin/bash
# The Layout Wizard's layers page by mouse: from the start-up wizard's second choice, Enter takes the
# first pages' defaults (an N-Trak module); on the layers page a click on the "Staging track" box and
# one on the "Topography" box tick them, and Finish makes those layers beside the defaults. After
# Finish the Select family of the Tool Kit is current. The saved plan holds the layers ticked.
# Arguments: qvx and the layer-listing program.
set -u
qvx="$1"
layer_plan="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin

start_qvx
wait_seconds 90 dialog_up || fail "no start-up wizard"
timeout 10 xdotool windowfocus --sync "$win" 2>/dev/null
startup_top=$(active_caption_top)
changes_region "${WIDTH}x${HEIGHT}+$X+$Y" 20 xdotool key Down || fail "Down did not choose the start-up wizard's second choice"
xdotool key Return
wizard_up() { dialog_up && caption_moved "$startup_top"; }
wait_seconds 60 wizard_up || fail "the start-up wizard's second choice opened no Layout Wizard"

wizard_region="500x300+$((X + 260))+$((Y + 150))"
turn_page() {  # turn_page <what>
    grab_region "$wizard_region" "$work/page-before.png" || fail "no screen to grab"
    xdotool key Return
    turned() { caption_active || changed_from "$work/page-before.png" "$wizard_region" 200; }
    wait_seconds 20 turned || fail "Enter on $1 of the Layout Wizard changed nothing"
}
# Layout kind, dimensions and module pages: their defaults.
for page in 1 2 3; do
    turn_page "page $page"
done

# A box ticks when clicked: its square gets the check mark.
wait_seconds 10 top_dialog || fail "no Layout Wizard on the screen"
tick() {  # tick <name> <x> <y> (the box's middle from the wizard's top left)
    local x=$((dlg_x + $2)) y=$((dlg_y + $3))
    changes_region "9x9+$((x - 4))+$((y - 4))" 8 xdotool mousemove $x $y click 1 ||
        fail "a click on the \"$1\" box did not tick it"
}
tick "Staging track" 36 137
tick "Topography" 258 131
import -window root "$work/ticked.png"
[ -n "${QVX_JOURNEY_SHOTS:-}" ] && cp "$work/ticked.png" "$QVX_JOURNEY_SHOTS"/
turn_page "the layers page"
turn_page "the finish page"
wait_seconds 20 caption_active || fail "the Layout Wizard did not finish"
wait_seconds 20 kit_shape_is "4 8" || fail "the Select family is not current after Finish: \"$(kit_shape)\""

save_as "$work/plan.qvx"
"$layer_plan" list "$work/plan.qvx" >"$work/layers.txt" 2>&1 || fail "the saved plan cannot be read" "$work/layers.txt"
for name in "Track, staging" "Topography" "Track, main" "N-Trak module"; do
    grep -q " $name\$" "$work/layers.txt" || fail "the saved plan lacks the layer \"$name\": $(cat "$work/layers.txt")"
done
xdotool key --window "$win" alt+F4 2>/dev/null
wait_exit "after Alt+F4" || exit 1
echo "ok"
