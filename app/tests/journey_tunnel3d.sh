#!/bin/bash
# The hill sample in 3D: the track enters the hill through a stone tunnel portal standing across it
# at the hill's foot, not into a solid hillside; the train the script starts runs towards it.
# Arguments: qvx, the shipped terrain sample.
set -u
qvx="$1"
hill="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
cp "$hill" "$work/hill.qvx"

open_hill_sample 3d
# The southern portal, where the east curve meets the hill's foot.
portal="130x110+$((X + 630))+$((Y + 370))"
wait_seconds 30 stone_at_least "$portal" 400 || fail "no tunnel portal where the track meets the hill" "$work/pixels.log"
grab_region "$portal" "$work/portal.png"
grab_region "$view" "$work/hill-3d.png"
key alt+F4
[ -n "${QVX_JOURNEY_SHOTS:-}" ] && cp "$work"/*.png "$QVX_JOURNEY_SHOTS"/

echo "ok"
