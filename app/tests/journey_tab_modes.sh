#!/bin/bash
# Two plans open, one in 3D: each plan's tab brings its own mode. The oval goes to 3D by the View bar's
# 3D View button (the Tool Kit, library and data bars go); a click on the hill plan's tab shows that
# plan in 2D with its Tool Kit, data bar and the status bar's 2D button; a click on the oval's tab
# again shows its 3D view without the Tool Kit, and the view still answers the arrow keys.
# Arguments: qvx, the shipped oval sample, the shipped terrain sample.
set -u
qvx="$1"
oval="$2"
hill="$3"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
cp "$oval" "$work/oval.qvx"
cp "$hill" "$work/hill.qvx"

start_qvx "$work/oval.qvx"
plan_area="600x380+$((X + 100))+$((Y + 130))"
wait_seconds 60 kit_shape_is "4 14 9" || fail "the oval opened without the draw tools: \"$(kit_shape)\""
open_plan "$work/hill.qvx"
wait_seconds 60 green_at_least "$plan_area" 30000 || fail "the hill plan opened showing nothing of itself" "$work/pixels.log"

# The sheet tabs under the plan windows: the oval's first, the hill's second; they stand further left
# while no Tool Kit stands beside them.
tabs_y=$((Y + 593))
choose_tab() {  # choose_tab <x> <check...>: a click on the tab, given again once if it was lost
    local x=$1
    shift
    xdotool mousemove "$x" "$tabs_y" click 1
    wait_seconds 20 "$@" && return 0
    xdotool mousemove "$x" "$tabs_y" click 1
    wait_seconds 40 "$@"
}
kit_gone() { [ -z "$(kit_shape)" ]; }
oval_in_3d() { status_shows_3d && kit_gone && ! data_bar_box; }
hill_in_2d() {
    green_at_least "$plan_area" 30000 && ! status_shows_3d && kit_shape_is "4 14 9" && data_bar_box
}

choose_tab $((X + 155)) eval '! green_at_least "$plan_area" 30000' || fail "the oval's tab did not bring the oval"
enter_3d_by_button || fail "the oval did not go to 3D"
wait_seconds 30 oval_in_3d || fail "the oval in 3D keeps the plan's bars: kit \"$(kit_shape)\""
import -window root "$work/oval-3d.png"

choose_tab $((X + 189)) hill_in_2d ||
    fail "the hill plan's tab shows it without its own bars: kit \"$(kit_shape)\"" "$work/pixels.log"
import -window root "$work/hill-2d.png"

choose_tab $((X + 155)) oval_in_3d || fail "back on the oval's tab, 3D came without its own bars: kit \"$(kit_shape)\""
view="800x360+$((X + 60))+$((Y + 140))"
wait_seconds 30 region_settled "$view" 20 8% || fail "the oval's 3D view does not settle"
changes_region "$view" 200 key Up Up Up Up Up Up || fail "the oval's 3D view no longer answers the arrow keys"
import -window root "$work/oval-3d-again.png"
[ -n "${QVX_JOURNEY_SHOTS:-}" ] && cp "$work"/*.png "$QVX_JOURNEY_SHOTS"/

echo "ok"
