#!/bin/bash
# A first start through the Layout Wizard to a plan that can be drawn on at once: the start-up wizard's
# second choice opens the Layout Wizard, Enter takes every page's default (an N-Trak module with its
# five layers) to Finish; the toolbar's Active Layer list then names the current layer and makes the
# layer chosen in it current, the Draw family button takes at the first click and a straight is drawn.
# The saved plan holds the wizard's layers and the straight on the chosen one.
# Arguments: qvx and the layer-listing program.
set -u
qvx="$1"
layer_plan="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin

start_layout_wizard
wizard_defaults
wait_seconds 20 region_settled "${WIDTH}x${HEIGHT}+$X+$Y" || fail "the plan did not settle after the Layout Wizard"
import -window root "$work/finished.png"
manual_shot layout-wizard-plan

# The Active Layer list on the Properties toolbar names a layer.
layer_named() { [ "$(count_pixels "(r + g + b < 1.2) ? 1 : 0" "80x12+$((X + 680))+$((Y + 92))")" -ge 30 ] 2>/dev/null; }
wait_seconds 20 layer_named || fail "the toolbar's layer list is empty after Finish"

# Dropped, the list marks the current layer in the selection's blue; the entry below it, "Track,
# tunnel", becomes the current layer.
xdotool mousemove $((X + 774)) $((Y + 98)) click 1
marked_row() { colour_box 0A246A "140x60+$((X + 660))+$((Y + 105))"; }
wait_seconds 10 marked_row >/dev/null || fail "the Active Layer list did not drop down with its layer marked"
set -- $(marked_row)
xdotool mousemove $((X + 660 + $1 + 20)) $((Y + 105 + $2 + $4 + $4 / 2)) click 1
list_closed() { ! marked_row >/dev/null; }
wait_seconds 10 list_closed || fail "the Active Layer list did not close on the choice"
import -window root "$work/chosen.png"

# The Draw family takes at the first click, and a straight is drawn with freehand lines.
kit_click 1 1 "4 8" || fail "no Draw family button after Finish"
wait_seconds 10 kit_shape_is "4 14 9" || fail "the Draw family button did not take after Finish: \"$(kit_shape)\""
kit_click 2 1 "4 14 9" || fail "no line entry on the Tool Kit"
kit_click 3 1 "4 14 9" || fail "no methods for lines"
wait_seconds 10 kit_checked 3 1 || fail "freehand lines were not picked"
lx=$((X + 400)) ly=$((Y + 200))
# Track in tunnels is drawn faint: the straight shows as pixels changed along its way.
line_region="160x5+$lx+$((ly - 2))"
grab_region "$line_region" "$work/no-line.png" || fail "no screen to grab"
drag $lx $ly $((lx + 60)) $ly $((lx + 160)) $ly
wait_seconds 10 changed_from "$work/no-line.png" "$line_region" 100 || fail "the straight is not drawn"
import -window root "$work/drawn.png"
[ -n "${QVX_JOURNEY_SHOTS:-}" ] && cp "$work"/*.png "$QVX_JOURNEY_SHOTS"/ 2>/dev/null

save_as "$work/plan.qvx"
"$layer_plan" list "$work/plan.qvx" >"$work/layers.txt" 2>&1 || fail "the saved plan cannot be read" "$work/layers.txt"
"$layer_plan" objects "$work/plan.qvx" >"$work/objects.txt" 2>&1 || fail "the saved plan cannot be read" "$work/objects.txt"
# number visible frozen current name: the wizard's layers, "Track, tunnel" current.
for name in "N-Trak module" "Track, main" "Track, tunnel" "Landscape" "Benchwork"; do
    grep -q " $name\$" "$work/layers.txt" || fail "the saved plan lacks the layer \"$name\": $(cat "$work/layers.txt")"
done
grep -q '^[0-9]* 1 0 1 Track, tunnel$' "$work/layers.txt" || fail "the chosen layer is not current: $(cat "$work/layers.txt")"
[ "$(tail -1 "$work/objects.txt" | cut -d' ' -f2-)" = "Track, tunnel" ] ||
    fail "the straight is not on the current layer: $(cat "$work/objects.txt")"
echo "ok"
