#!/bin/bash
# A user lays sectional track in the real qvx: File > Import > Convert BDF file turns a part-library
# file of a 2 m straight and a 30-degree curve into a track library; Sectional Builder on the plan's
# right-click menu asks for that library and opens the palette; the straight's button lays it at the
# origin (the red attach marker moves to its far end), the curve's button joins the curve there; the
# palette's Undo takes the curve away (the plan looks as it did with the straight alone) and a second
# straight runs on from the first; the snapshot bar takes a snapshot of the plan. The Layout Wizard on
# the same menu, walked with Enter (Rooms, fractional inches, a rectangle, its walls, the layers,
# Finish), outlines a 20 by 15 ft room 2 ft from the origin. The saved plan holds the two straights end
# to end and the room's four walls. The wizard run again outlines a 3-ft corner module whose setup
# track's stubs run from the module's edges into their easements.
# Arguments: qvx, qvx_object_list.
set -u
qvx="$1"
object_list="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
lib="$work/lib"
mkdir -p "$lib"
printf 'Curve 1 "C" 3000 30\nEndCurve\nStraight 2 "S" 2000\nEndStraight\n' >"$lib/set.bdf"

# The palette's caption (the active caption colour in the frame's top left corner): px, py, pw.
palette_caption() {
    import -window root "$work/palette.png" 2>/dev/null || return 1
    local box
    box=$(/usr/bin/convert "$work/palette.png" -crop 400x60+$((X + 20))+$((Y + 40)) +repage \
        -fill black +opaque "#0A246A" -trim -format "%w %h %X %Y" info: 2>/dev/null)
    read -r pw ph px py <<<"$box"
    px=$(( ${px#+} + X + 20 ))
    py=$(( ${py#+} + Y + 40 ))
    [ "${pw:-0}" -gt 150 ] && [ "${pw:-0}" -lt 400 ] && [ "${ph:-0}" -ge 14 ] && [ "${ph:-0}" -le 24 ]
}
# Track ink (neither white, grid grey nor marker red) in the plan's lower left, where the origin lies.
plan_shot() {
    import -window root "$work/root.png" 2>/dev/null || return 1
    /usr/bin/convert "$work/root.png" -crop 560x260+$((X + 70))+$((Y + 330)) +repage "$work/$1.png"
}
track_ink() {
    plan_shot now || return 1
    /usr/bin/convert "$work/now.png" -fill white -opaque "#FFFFFF" -fuzz 8% -fill white -opaque "#D4D4D4" \
        -fill white -opaque "#FF0000" -threshold 90% -negate -format "%[fx:int(mean*w*h+0.5)]" info: 2>/dev/null
}
ink_above() { local n; n=$(track_ink) && echo "ink $n" >>"$work/pixels.log" && [ "$n" -gt "$1" ]; }
ink_below() { local n; n=$(track_ink) && echo "ink $n" >>"$work/pixels.log" && [ "$n" -lt "$1" ]; }
red_marker() {  # the attach marker's red pixels: their bounding box's left edge as mx
    plan_shot marker || return 1
    local box
    box=$(/usr/bin/convert "$work/marker.png" -fill black +opaque "#FF0000" -trim -format "%w %X" info: 2>/dev/null)
    read -r mw mx <<<"$box"
    mx=${mx#+}
    [ "${mw:-0}" -ge 3 ] && [ "${mw:-0}" -lt 40 ]
}
marker_right_of() { red_marker && [ "$mx" -gt "$1" ]; }

# The rows of the snapshot tree (the top bar on the right), as the bounding box of dark text: sx, sy
# (top left) and the number of 13-pixel rows.
snapshot_rows_are() {
    import -window root "$work/bars.png" 2>/dev/null || return 1
    local box sw sh
    box=$(/usr/bin/convert "$work/bars.png" -crop 190x120+$((X + 775))+$((Y + 128)) +repage -threshold 40% -negate \
        -trim -format "%w %h %X %Y" info: 2>/dev/null)
    read -r sw sh sx sy <<<"$box"
    echo "snapshot text $sw x $sh at $sx,$sy" >>"$work/pixels.log"
    sx=$(( ${sx#+} + X + 775 ))
    sy=$(( ${sy#+} + Y + 128 ))
    [ "${sw:-0}" -gt 20 ] && [ "${sh:-0}" -gt 5 ] && [ $(( (sh + 6) / 13 )) -eq "$1" ]
}

start_new_plan

menu_keys alt+f i b || fail "the File menu did not open"
wait_seconds 20 dialog_up || fail "File > Import > Convert BDF file opened no file dialog"
xdotool type --delay 10 "$lib/set.bdf"
xdotool key Return
wait_for 60 test -s "$lib/set.qvx" || fail "no library was written" "$work/err.log"
wait_seconds 20 dialog_up || fail "the conversion did not report"
xdotool key Return
wait_seconds 20 caption_active || fail "the report did not close"

# The select tool, then the plan's menu of an empty place: Sectional Builder asks for its library.
kit_click 1 2 "4 14 9" || fail "no select tool on the Tool Kit"
wait_seconds 20 kit_checked 1 2 || fail "the select tool was not picked"
popup_at $((X + 600)) $((Y + 480)) || fail "the right click at $((X + 600)) $((Y + 480)) showed no pop-up menu"
xdotool key b
wait_seconds 20 dialog_up || fail "Sectional Builder asked for no library"
xdotool type --delay 10 "$lib/set.qvx"
xdotool key Return
wait_seconds 30 palette_caption || fail "no palette opened" "$work/err.log"
wait_seconds 20 red_marker || fail "no attach marker in the plan"
start_x=$mx
echo "palette at $px,$py; marker at $mx" >>"$work/pixels.log"
empty=$(track_ink)

# Its pieces lie top to bottom as in the library: the straight first, then the curve.
xdotool mousemove $((px + 30)) $((py + 70)) click 1
wait_seconds 20 ink_above $((empty + 40)) || fail "the straight did not come into the plan" "$work/pixels.log"
wait_seconds 20 marker_right_of $((start_x + 40)) || fail "the attach marker did not move to the straight's end"
straight_end=$mx
wait_seconds 20 region_settled "560x260+$((X + 70))+$((Y + 330))" || fail "the plan kept changing after the straight"
plan_shot straight
one=$(track_ink)
xdotool mousemove $((px + 86)) $((py + 70)) click 1
wait_seconds 20 ink_above $((one + 40)) || fail "the curve did not come into the plan" "$work/pixels.log"
# The first curve tells once how to turn curves: the hint closes with Enter.
wait_seconds 20 dialog_up || fail "the curve's hint did not show"
xdotool key Return
wait_seconds 20 marker_right_of $((straight_end + 20)) || fail "the marker did not move to the curve's end"

# Undo on the palette: the curve goes, the plan is as it was with the straight alone.
xdotool mousemove $((px + 78)) $((py + 34)) click 1
wait_seconds 20 ink_below $((one + 20)) || fail "Undo did not take the curve away" "$work/pixels.log"
n=$(/usr/bin/compare -metric AE -fuzz 10% "$work/straight.png" "$work/now.png" null: 2>&1)
[ "${n%%[^0-9]*}" -le 30 ] || fail "after Undo the plan differs from the straight alone in $n pixels"

xdotool mousemove $((px + 30)) $((py + 70)) click 1
wait_seconds 20 ink_above $((one + 40)) || fail "the second straight did not come into the plan"

# Ctrl+Alt+N shows the snapshot bar above the others on the right: "Take a snapshot", a click on it
# adds "Snapshot 1" below.
key ctrl+alt+n
wait_seconds 20 snapshot_rows_are 1 || fail "the snapshot bar shows no \"Take a snapshot\"" "$work/pixels.log"
xdotool mousemove $((sx + 20)) $((sy + 5)) click 1
wait_seconds 20 snapshot_rows_are 2 || fail "taking a snapshot listed nothing" "$work/pixels.log"

timeout 10 xdotool windowfocus --sync "$win" 2>/dev/null
popup_at $((X + 600)) $((Y + 480)) || fail "the right click at $((X + 600)) $((Y + 480)) showed no pop-up menu"
xdotool key w
wait_seconds 30 dialog_up || fail "the View popup's Layout Wizard did not open"
keys_each_shown "${WIDTH}x${HEIGHT}+$X+$Y" 4 Down Return Return Return Return Return ||
    fail "the Layout Wizard did not take its keys"
wait_seconds 20 region_settled "${WIDTH}x${HEIGHT}+$X+$Y" || fail "the Layout Wizard kept changing"
[ -n "${QVX_JOURNEY_SHOTS:-}" ] && import -window root "$QVX_JOURNEY_SHOTS/sectional-wizard-finish.png" 2>/dev/null
xdotool key Return
wait_seconds 20 caption_active || fail "Finish did not close the Layout Wizard"
save_as "$work/plan.qvx"
"$object_list" "$work/plan.qvx" >"$work/objects.txt" 2>&1 || fail "the saved plan cannot be read" "$work/objects.txt"
# kind class x0 y0 x1 y1 ...: two groups, the second starting where the first ends.
awk 'function near(a, b) { return (a - b < 0.002 && b - a < 0.002) }
     $2 == "WZGroup" { n++; x0[n] = $3; y0[n] = $4; x1[n] = $5; y1[n] = $6 }
     END { exit !(n == 2 && near(x0[1], 0) && near(y0[1], 0) && near(x1[1], 2) && near(y1[1], 0) &&
                  near(x0[2], 2) && near(y0[2], 0) && near(x1[2], 4) && near(y1[2], 0)) }' \
    "$work/objects.txt" || fail "the saved plan holds: $(cat "$work/objects.txt")"
# The room's walls: 2..22 ft by 2..17 ft.
awk '$2 == "WZLine" && $3 >= 0.6 && $3 <= 6.71 && $4 >= 0.6 && $4 <= 5.19 { n++ } END { exit n != 4 }' \
    "$work/objects.txt" || fail "the wizard's walls are not in the saved plan: $(cat "$work/objects.txt")"

# The wizard again, for an N-Trak module (its default): Corner, 3 ft, the Setup track ticked besides
# the three main tracks. The setup track's tight curve leaves its stubs on the module's edges,
# running inwards into their easements: entry from (2, 4.104) ft, exit from (2.896, 5) ft.
# The room stays selected after Finish: a click beside it clears the selection, so that the right
# click there gives the plan's popup again.
timeout 10 xdotool windowfocus --sync "$win" 2>/dev/null
changes_region "640x560+$X+$((Y + 40))" 20 xdotool mousemove $((X + 600)) $((Y + 480)) click 1 ||
    fail "a click beside the room did not clear its selection"
grab_region "640x560+$X+$((Y + 40))" "$work/menu-before.png" || fail "no screen to grab"
xdotool click 3
wait_seconds 10 menu_shown "640x560+$X+$((Y + 40))" || fail "the right click beside the room shows no popup"
xdotool key w
wait_seconds 30 dialog_up || fail "the View popup's Layout Wizard did not open a second time"
keys_each_shown "${WIDTH}x${HEIGHT}+$X+$Y" 4 Return Return Down Tab Up Tab Tab Tab Tab Tab Tab space Return Return ||
    fail "the Layout Wizard for the module did not take its keys"
wait_seconds 20 region_settled "${WIDTH}x${HEIGHT}+$X+$Y" || fail "the Layout Wizard kept changing"
[ -n "${QVX_JOURNEY_SHOTS:-}" ] && import -window root "$QVX_JOURNEY_SHOTS/sectional-module-finish.png" 2>/dev/null
xdotool key Return
wait_seconds 20 caption_active || fail "Finish did not close the Layout Wizard for the module"
save_as "$work/module.qvx"
"$object_list" "$work/module.qvx" >"$work/module.txt" 2>&1 || fail "the module plan cannot be read" "$work/module.txt"
awk 'function near(a, b) { return (a - b < 0.002 && b - a < 0.002) }
     $2 == "WZLine" && near($3, 0.610) && near($4, 1.251) { entry++; if ($5 < $3) bad++ }
     $2 == "WZLine" && near($3, 0.883) && near($4, 1.524) { out++; if ($6 > $4) bad++ }
     END { exit !(entry == 1 && out == 1 && !bad) }' \
    "$work/module.txt" || fail "the setup track's stubs are not on the module's edges: $(cat "$work/module.txt")"
[ -n "${QVX_JOURNEY_SHOTS:-}" ] && cp "$work"/*.png "$QVX_JOURNEY_SHOTS"/ 2>/dev/null
timeout 10 xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key alt+F4
wait_exit "after Alt+F4" || fail "the program did not end"
echo "ok"
