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

start_layout_wizard
# Layout kind, dimensions and module pages: their defaults.
for page in 1 2 3; do
    wizard_turn_page "page $page"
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
wizard_turn_page "the layers page"
wizard_turn_page "the finish page"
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
