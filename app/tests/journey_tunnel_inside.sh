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

# The view's background, white, and the soot of the tunnel's inside in the opening above the track.
background_in() { count_pixels "(r > 0.99 && g > 0.99 && b > 0.99) ? 1 : 0" "$1"; }
dark_in() { count_pixels "(r + g + b < 0.45) ? 1 : 0" "$1"; }
tunnel_dark() {
    local white dark
    white=$(background_in "$opening")
    dark=$(dark_in "$opening")
    echo "opening $opening: background $white, dark $dark" >>"$work/pixels.log"
    # The piers' inner faces are lit stone at the opening's sides; the soot lies between them.
    [ "${white:-1}" -eq 0 ] && [ "${dark:-0}" -ge 20 ]
}

open_hill_sample 3d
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
