#!/bin/bash
# A new user's first start with the shipped libraries: the window comes up with the start-up wizard
# while the library bar fills, and once the libraries are listed the status line no longer says which
# one is loading, wizard or not. After the wizard's Cancel the plan opens with "Ready" kept in the
# status line.
# Arguments: qvx.
set -u
qvx="$1"
export QVX_SHIPPED_CONTENT=1
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin

# The library tree below the data bar on the right of the frame lists the first libraries and the
# structures that come after the rolling stock.
libraries_listed() {
    read_region "175x195+$((X + 800))+$((Y + 386))" tree &&
        grep -q "0 Track" "$work/tree.txt" && grep -q "Structures" "$work/tree.txt"
}
status_says() { read_region "$(status_region)" status && grep -qi "$1" "$work/status.txt"; }

start_qvx
wait_seconds 90 dialog_up || fail "no start-up wizard" "$work/err.log"
wait_seconds 60 libraries_listed || fail "the library bar did not list the shipped libraries: $(cat "$work/tree.txt")"
wait_seconds 20 status_says "ready" || fail "the status line did not end the loading: $(cat "$work/status.txt")"
holds_for 3 eval '! status_says loading' || fail "the status line kept a library's loading text: $(cat "$work/status.txt")"
[ -n "${QVX_JOURNEY_SHOTS:-}" ] && import -window root "$QVX_JOURNEY_SHOTS/journey_start_libraries-wizard.png"

timeout 10 xdotool windowfocus --sync "$win" 2>/dev/null
press_until_active Escape || fail "the start-up wizard did not close"
wait_seconds 20 kit_shape_is "4 14 9" || fail "the plan did not open with the draw tools: \"$(kit_shape)\""
# In the plan "Ready" stays: the draw tool has no prompt to take its place.
holds_for 5 status_says "ready" || fail "the status line did not keep \"Ready\" in the plan: $(cat "$work/status.txt")"

xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key --window "$win" alt+F4 2>/dev/null
wait_exit "after Alt+F4" || exit 1
echo "ok"
