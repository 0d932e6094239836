#!/bin/bash
# A first start takes the start-up wizard's preselected choice, "Open the Tutorial": Enter opens the
# manual's getting-started chapter in the browser (a stand-in for xdg-open records it) and a new plan
# opens beside it with the draw tools.
# Arguments: qvx.
set -u
qvx="$1"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
record_opened
manual="$(dirname "$qvx")/data/manual"
[ -s "$manual/getting-started.html" ] || fail "no getting-started chapter was built beside the program"

start_qvx
wait_seconds 90 dialog_up || fail "no start-up wizard" "$work/pixels.log"
timeout 10 xdotool windowfocus --sync "$win" 2>/dev/null
press_until_active Return || fail "the start-up wizard did not close"
wait_seconds 30 opened_at_least 1 || fail "the tutorial opened nothing" "$work/err.log"
case "$(last_opened)" in
*/manual/getting-started.html) ;;
*) fail "the tutorial opened $(last_opened), not the getting-started chapter" ;;
esac
wait_seconds 30 kit_shape_is "4 14 9" || fail "no new plan with the draw tools after the tutorial: \"$(kit_shape)\""
caption_active || fail "a message stands over the plan after the tutorial opened"
echo "tutorial journey passed"
