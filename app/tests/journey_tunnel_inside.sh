#!/bin/bash
# The hill sample in 3D, looked into through its southern tunnel portal: the opening shows the tunnel's
# dark inside, not the white background under the hill.
# Arguments: qvx, the shipped terrain sample.
set -u
qvx="$1"
hill="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
cp "$hill" "$work/hill.qvx"

# Stone: grey, neither the beige hillside, the green ground nor the brown track.
stone_at_least() {  # stone_at_least <region> <pixels>
    local n
    n=$(count_pixels "(abs(r - g) < 0.05 && abs(g - b) < 0.06 && r > 0.3 && r < 0.8) ? 1 : 0" "$1")
    echo "stone $1: $n" >>"$work/pixels.log"
    [ "${n:-0}" -ge "$2" ]
}
# The view's background, white, and the soot of the tunnel's inside in the opening above the track.
background_in() { count_pixels "(r > 0.99 && g > 0.99 && b > 0.99) ? 1 : 0" "$1"; }
dark_in() { count_pixels "(r + g + b < 0.45) ? 1 : 0" "$1"; }
tunnel_dark() {
    local white dark
    white=$(background_in "$opening")
    dark=$(dark_in "$opening")
    echo "opening $opening: background $white, dark $dark" >>"$work/pixels.log"
    [ "${white:-1}" -eq 0 ] && [ "${dark:-0}" -ge 60 ]
}

start_qvx "$work/hill.qvx"
echo "frame at $X,$Y" >>"$work/pixels.log"
wait_seconds 60 green_at_least "600x380+$((X + 100))+$((Y + 130))" 30000 ||
    fail "the terrain sample opened showing nothing of itself" "$work/pixels.log"
# The 3D View button, the first of the View bar.
xdotool mousemove $((X + 289)) $((Y + 67)) click 1
view="900x440+$((X + 50))+$((Y + 130))"
wait_seconds 90 green_at_least "$view" 60000 || fail "the terrain sample's 3D view shows no ground" "$work/pixels.log"
# The southern portal, where the east curve meets the hill's foot, and its opening above the track.
portal="130x110+$((X + 630))+$((Y + 370))"
opening="60x35+$((X + 683))+$((Y + 406))"
wait_seconds 30 stone_at_least "$portal" 400 || fail "no tunnel portal where the track meets the hill" "$work/pixels.log"
grab_region "$portal" "$work/portal.png"
wait_seconds 20 tunnel_dark || fail "the portal's opening shows the background, not the tunnel's inside" "$work/pixels.log"
grab_region "$opening" "$work/opening.png"
key alt+F4
[ -n "${QVX_JOURNEY_SHOTS:-}" ] && cp "$work"/*.png "$QVX_JOURNEY_SHOTS"/

echo "ok"
