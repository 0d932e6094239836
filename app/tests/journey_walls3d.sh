#!/bin/bash
# The station building of the oval sample in 3D: under its red roof its walls show in their own light
# colour where the view's light falls on them, not black all over. Screen to file keeps the picture as the window shows it.
# Arguments: qvx, the shipped oval sample.
set -u
qvx="$1"
sample="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
cp "$sample" "$work/oval.qvx"

start_qvx "$work/oval.qvx"
wait_seconds 60 inked_at_least 800 $((X + 100)) $((Y + 130)) 600 380 ||
    fail "the sample opened showing nothing of itself" "$work/pixels.log"
# The 3D View button, once the plan stands still: the status bar's 3D button turns red, then the
# view shows something else than the plan (whose station has a red roof too).
view="900x440+$((X + 50))+$((Y + 130))"
wait_seconds 30 region_still 0.3 "$view" 0 0% "$work/plan.png" || fail "the sample's plan does not settle"
enter_3d_by_button || fail "the 3D View button did not show the plan in 3D"
wait_seconds 60 changed_from "$work/plan.png" "$view" 20000 || fail "the 3D view shows the plan still"
roof_shown() {
    local n
    n=$(count_pixels "(r > 0.45 && g < 0.3 && b < 0.25) ? 1 : 0" "$view")
    echo "roof: $n" >>"$work/pixels.log"
    [ "${n:-0}" -ge 100 ]
}
wait_seconds 90 roof_shown || fail "no red roof in the 3D view" "$work/pixels.log"

screen_to_file "$work/shown.bmp"
/usr/bin/convert "$work/shown.bmp" "$work/shown.png" 2>/dev/null
# The roof's box, then the walls: as wide as the roof, as high again below it.
box=$(/usr/bin/convert "$work/shown.png" -fx "(r > 0.45 && g < 0.3 && b < 0.25) ? 1 : 0" -threshold 50% \
    -format "%@" info: 2>/dev/null)
echo "roof box: $box" >>"$work/pixels.log"
[[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || fail "no roof in the screen picture" "$work/pixels.log"
w=${BASH_REMATCH[1]} h=${BASH_REMATCH[2]} x=${BASH_REMATCH[3]} y=${BASH_REMATCH[4]}
walls="$((w - 4))x$((h / 2))+$((x + 2))+$((y + h + 2))"
/usr/bin/convert "$work/shown.png" -crop "$walls" +repage "$work/walls.png"
black=$(/usr/bin/convert "$work/walls.png" -fx "(r + g + b < 0.3) ? 1 : 0" -format "%[fx:round(mean*w*h)]" info:)
light=$(/usr/bin/convert "$work/walls.png" -fx "(r + g + b > 1.2) ? 1 : 0" -format "%[fx:round(mean*w*h)]" info:)
echo "walls $walls: black $black light $light" >>"$work/pixels.log"
[ "${black:-1}" -lt $(((w - 4) * (h / 2) * 2 / 5)) ] || fail "the building's walls are black in 3D ($black)" "$work/pixels.log"
[ "${light:-0}" -gt $(((w - 4) * (h / 2) / 4)) ] || fail "the building's walls are not lit ($light)" "$work/pixels.log"
key alt+F4
[ -n "${QVX_JOURNEY_SHOTS:-}" ] && cp "$work"/*.png "$QVX_JOURNEY_SHOTS"/

echo "ok"
