#!/bin/bash
# A user makes a train and runs it round an oval. The plan holds an oval of track and, south of it, three
# plain groups end to end (a red one east, a blue and a yellow one west of it). Each group's sheet makes
# it rolling stock on its Rolling stock page (the red one a locomotive too), and the select tool drags it
# north onto the oval's south straight, where it stands on the rails, one object, coupled to the car it
# touches. In 3D the throttle raised runs the train: the odometer counts and the train goes round; with
# Follow ticked the engine stays in the middle of the picture while the track runs past; the slider
# back and Brake held stop it. Saved, closed and opened again, the 3D view shows the train and its
# throttle again, and the file holds the three cars, the engine moved along the oval with both cars a
# car's length behind each other.
# Arguments: qvx and the train plan program.
set -u
qvx="$1"
train_plan="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
plan="$work/oval.qvx"

# The middle of a plate's pixels of the colour in the plan window: "x y count", nothing when none.
plate_middle() {  # plate_middle <RRGGBB>
    import -window root "$work/shot.png" 2>/dev/null || return 1
    /usr/bin/convert "$work/shot.png" -crop "$((cw - 50))x300+$((cx + 28))+$((cy + 42))" +repage \
        -fuzz 10% -fill black +opaque "#$1" -fill white -opaque "#$1" txt:- 2>/dev/null |
        awk -F'[ ,:]+' -v x0=$((cx + 28)) -v y0=$((cy + 42)) '/#FFFFFF/ { n++; sx += $1; sy += $2 }
            END { if (n >= 10) printf "%d %d %d\n", x0 + sx / n, y0 + sy / n, n }'
}
plate_seen() { [ -n "$(plate_middle "$1")" ]; }
# A plain group made rolling stock (and a locomotive) on its sheet's Rolling stock page.
make_car() {  # make_car <RRGGBB> <name> [loco]
    local at
    at=$(plate_middle "$1") || true
    [ -n "$at" ] || fail "the $2 group is not on the plan"
    set -- "$1" "$2" "${3:-}" $at
    popup_at "$4" "$5" || fail "no pop-up on the $2 group"
    xdotool key p
    wait_seconds 20 dialog_up || fail "the $2 group's Properties did not open"
    wait_seconds 10 top_dialog_settled || fail "no caption of the $2 group's sheet"
    # The sheet opens on the page it showed last: the Group page the first time, then Rolling stock,
    # which looks the same for every plain group.
    local field="300x120+$((dlg_x + 20))+$((dlg_y + 60))"
    grab_region "$field" "$work/menu-before.png"
    rolling_page() {
        if [ -e "$work/rolling-page.png" ]; then
            grab_region "$field" "$work/page-now.png" || return 1
            local n
            n=$(/usr/bin/compare -metric AE "$work/rolling-page.png" "$work/page-now.png" null: 2>&1)
            [ "${n%%[^0-9]*}" -le 40 ] 2>/dev/null
        else
            menu_shown "$field"
        fi
    }
    for _ in 1 2 3; do
        xdotool mousemove $((dlg_x + 135)) $((dlg_y + 36)) click 1
        wait_seconds 5 rolling_page && break
    done
    rolling_page || fail "no Rolling stock page on the $2 group's sheet"
    # The page the later sheets are compared with is taken once it is drawn whole.
    if [ ! -e "$work/rolling-page.png" ]; then
        wait_seconds 10 region_settled "$field" || fail "the Rolling stock page of the $2 group's sheet kept changing"
        grab_region "$field" "$work/rolling-page.png"
    fi
    changes_region "520x460+$dlg_x+$dlg_y" 5 xdotool key alt+r ${3:+alt+l} || fail "Alt+R did not tick Rolling stock"
    wait_seconds 20 region_settled "520x460+$dlg_x+$dlg_y" || fail "the $2 group's sheet kept changing"
    grab_region "520x460+$dlg_x+$dlg_y" "$work/page_$2.png"
    xdotool key Return
    wait_seconds 20 caption_active || fail "the $2 group's sheet did not close"
}
# Drags a plate straight north by the given pixels with the select tool.
drag_north() {  # drag_north <RRGGBB> <name> <pixels>
    local at
    at=$(plate_middle "$1") || true
    [ -n "$at" ] || fail "the $2 car is not on the plan"
    set -- "$1" "$2" "$3" $at
    drag "$4" "$5" "$4" $(($5 - $3 / 2)) "$4" $(($5 - $3))
}

"$train_plan" --oval "$plan" >"$work/make.log" 2>&1 || fail "the plan could not be made" "$work/make.log"
printf 'QVX-REGISTRY 1\nkey 0 "" "HKEY_CURRENT_USER" "Software" "Zeltor" "Quorvantis" "Preferences"\n%s\nend\n' \
    'value "ShowOdometers" REG_DWORD dword 1' >"$work/registry"
start_qvx "$plan"
wait_seconds 60 caption_active || fail "the program did not come up" "$work/err.log"
cascade_plan
wait_seconds 30 plan_settled || fail "the plan did not open" "$work/err.log"
xdotool mousemove $((cx + cw - 60)) $((cy + 60))
wait_seconds 20 plate_seen E61414 || fail "the red group is not on the plan"
import -window root "$work/plan_before.png" 2>/dev/null
read -r rx ry _ <<<"$(plate_middle E61414)"
read -r yx yy _ <<<"$(plate_middle E6E614)"
# The plates stand 0.2 m south of the straight and their middles 0.32 m apart: the pixels of a metre.
per_metre=$(((rx - yx) * 100 / 32))
north=$((per_metre / 5))
[ "$north" -ge 10 ] || fail "the plan shows the groups too small: $per_metre pixels a metre"

make_car E61414 Engine loco
make_car 1414E6 Blue
make_car E6E614 Yellow
for car in "E61414 Engine" "1414E6 Blue" "E6E614 Yellow"; do
    set -- $car
    before=$(plate_middle "$1")
    drag_north "$1" "$2" "$north"
    moved_north() { local now; now=$(plate_middle "$1") && [ "${now#* }" != "${before#* }" ]; }
    wait_seconds 20 moved_north "$1" || fail "the $2 car did not move"
done
import -window root "$work/plan_train.png" 2>/dev/null
# One object each: a plate of each colour, each where it was dropped, no copy left behind.
for colour in E61414 1414E6 E6E614; do
    read -r _ py n <<<"$(plate_middle "$colour")"
    [ $((ry - north - py)) -le 4 ] && [ $((py - ry + north)) -le 4 ] ||
        fail "the $colour car does not stand on the straight: at $py, the straight at $((ry - north))"
done

# The 3D view: the box below the throttle, the engine's lit red in it, the throttle over it.
red3d_box() { lit_box B51010 "$box_geometry" "$work/red3d.png"; }
engine_in_3d() { local b; b=$(red3d_box) && set -- $b && [ "${3:-0}" -ge 4 ] && [ "${3:-0}" -lt $((cw - 40)) ]; }
changed_pixels() {  # changed_pixels <picture of the screen>; the box now is kept as now.png
    grab_region "$box_geometry" "$work/now.png" || { echo 0; return; }
    /usr/bin/convert "$1" -crop "$box_geometry" +repage "$work/a.png"
    /usr/bin/compare -metric AE -fuzz 8% "$work/a.png" "$work/now.png" null: 2>&1 | awk '{ print int($1) }'
}
picture_changed() { local n; n=$(changed_pixels "$1"); [ "${n:-0}" -ge 40 ]; }
picture_still() {  # the same twice running, half a second apart
    import -window root "$work/still.png" 2>/dev/null || return 1
    sleep 0.5  # the program's clock: a running train moves on the screen within half a second of it
    local n
    n=$(changed_pixels "$work/still.png")
    [ "${n:-1}" -le 20 ]
}
odometer_region() { echo "60x16+$((throttle_left + 106))+$((throttle_top + 60))"; }
plan_in_2d() {
    plan_caption || return 1
    local grey
    grey=$(count_pixels "(abs(r * 255 - 128) < 0.5 && abs(g * 255 - 128) < 0.5 && abs(b * 255 - 128) < 0.5) ? 1 : 0" \
        "$((cw - 60))x22+$((cx + 30))+$((cy + 16))") || return 1
    [ "$grey" -ge $((cw - 60)) ]
}
open_3d() {  # open_3d <what>: the 3D View button, the first of the View bar
    xdotool mousemove $((X + 274)) $((Y + 67)) click 1
    # In 3D the Tool Kit goes and the plan window moves into its place; the throttle is looked for
    # once it stands still there.
    kit_gone() { [ -z "$(kit_shape)" ]; }
    wait_seconds 30 kit_gone || fail "the Tool Kit stayed in 3D $1"
    wait_seconds 30 plan_settled || fail "the plan window did not settle in 3D $1"
    wait_seconds 60 find_throttle || fail "no throttle beside the 3D view $1"
    # The view below the throttle, down to the window's foot.
    box_geometry="$((cw - 12))x$((cy + 300 - throttle_top - 100))+$((cx + 6))+$((throttle_top + 100))"
    wait_seconds 60 engine_in_3d || fail "the 3D view does not show the engine $1"
    cp "$work/red3d.png" "$work/train_3d_$1.png"
}

# Saved before the run: where the engine was set down, to tell from where the run leaves it (a fast
# machine may run it round the oval and back near its start).
save_again "$plan"
"$train_plan" --list "$plan" >"$work/placed.txt" 2>&1 || fail "the plan saved before the run cannot be read" "$work/placed.txt"
[ -n "$(loco_at "$work/placed.txt")" ] || fail "the plan saved before the run holds no engine: $(cat "$work/placed.txt")"

open_3d first
wait_seconds 30 picture_still || fail "the 3D view does not settle"
cp "$work/still.png" "$work/in3d.png"
grab_region "$(odometer_region)" "$work/odometer0.png"
wait_seconds 10 follow_box || fail "no Follow box on the throttle"
grab_region "14x14+$((follow_x - 7))+$((follow_y - 7))" "$work/follow_off.png"
# Full throttle: the train runs, the odometer counts.
throttle_to full
wait_seconds 90 picture_changed "$work/in3d.png" || fail "the train did not move in 3D"
import -window root "$work/running.png" 2>/dev/null
# Follow ticked: the camera keeps to the engine, in the middle of the picture, while the track runs past.
xdotool mousemove "$follow_x" "$follow_y" click 1
wait_seconds 10 changed_from "$work/follow_off.png" "14x14+$((follow_x - 7))+$((follow_y - 7))" 8 ||
    fail "the Follow box was not ticked"
engine_in_middle() { lit_in_middle B51010 "$box_geometry" "$work/red3d.png"; }
for look in 1 2 3; do
    wait_seconds 20 engine_in_middle || fail "the followed engine is not in the middle of the view (look $look)" "$work/pixels.log"
    cp "$work/red3d.png" "$work/following$look.png"
    wait_seconds 20 picture_changed "$work/following$look.png" || fail "the track did not run past the followed engine"
done
# The odometer has counted meanwhile: a tenth of a scale mile takes a slow machine, drawing a frame a
# second, a minute or more.
wait_seconds 90 changed_from "$work/odometer0.png" "$(odometer_region)" 8 || fail "the odometer did not count"
# Stop: the slider back to its start, then Brake held until the train stands.
throttle_to zero
xdotool mousemove $((throttle_left + 259)) $((throttle_top + 63)) mousedown 1
wait_seconds 60 picture_still || { xdotool mouseup 1; fail "the train did not stop"; }
xdotool mouseup 1
grab_region "$(odometer_region)" "$work/odometer_stopped.png"
wait_seconds 5 picture_still || fail "the stopped train moved on"
changed_from "$work/odometer_stopped.png" "$(odometer_region)" 8 && fail "the odometer counts on after Stop"

# Back in the plan, saved, closed and opened again: the 3D view shows the train and its throttle.
xdotool mousemove $((cx + 60)) $((cy + 200)) click 1
key Tab
wait_seconds 30 plan_in_2d || fail "Tab did not bring the plan back from 3D"
cp "$plan" "$work/before.qvx"
key ctrl+s
wait_for 30 bash -c "! cmp -s '$plan' '$work/before.qvx'" || fail "Ctrl+S did not save the plan"
key alt+F4
wait_exit "after Alt+F4" || fail "the program did not end"
"$train_plan" --list "$plan" >"$work/after.txt" 2>&1 || fail "the saved plan cannot be read" "$work/after.txt"
[ "$(grep -c '^group ' "$work/after.txt")" -eq 3 ] || fail "the saved plan holds other groups: $(cat "$work/after.txt")"
grep -q "^group Engine rolling 1 loco 1 " "$work/after.txt" || fail "the engine is no locomotive: $(cat "$work/after.txt")"
grep -q "^group Blue rolling 1 loco 0 " "$work/after.txt" || fail "the blue car is no car: $(cat "$work/after.txt")"
read -r _ _ _ _ _ _ _ ex ey _ < <(grep "^group Engine" "$work/after.txt")
[ "$(loco_at "$work/after.txt")" != "$(loco_at "$work/placed.txt")" ] ||
    fail "the saved engine stands where it was set down: $ex $ey"
# Couplings are found again where the cars stand and are not stored: the engine pulled both cars
# along with it, each still a car's length behind the one in front.
read -r _ _ _ _ _ _ _ bx by _ < <(grep "^group Blue" "$work/after.txt")
read -r _ _ _ _ _ _ _ yx yy _ < <(grep "^group Yellow" "$work/after.txt")
awk -v ex="$ex" -v ey="$ey" -v bx="$bx" -v by="$by" -v yx="$yx" -v yy="$yy" 'BEGIN {
    a = sqrt((ex - bx) ^ 2 + (ey - by) ^ 2); b = sqrt((bx - yx) ^ 2 + (by - yy) ^ 2)
    exit !(a > 0.1 && a < 0.25 && b > 0.1 && b < 0.25) }' ||
    fail "the cars did not run coupled behind the engine: $(grep '^group' "$work/after.txt")"

start_qvx "$plan"
wait_seconds 60 caption_active || fail "the program did not come up again" "$work/err.log"
cascade_plan
wait_seconds 30 plan_settled || fail "the saved plan did not open" "$work/err.log"
open_3d reopened
key alt+F4
[ -n "${QVX_JOURNEY_SHOTS:-}" ] && cp "$work"/*.png "$QVX_JOURNEY_SHOTS"/
echo "ok"
