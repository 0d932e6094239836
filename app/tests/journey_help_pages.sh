#!/bin/bash
# F1 in a dialog or a sheet opens the manual's section about it: in the layer manager (Edit > Modify
# Layers..., Ctrl+D) the layers section, in a group's sheet (two straights chosen, F9, Alt+Enter) the
# groups section. A stand-in for xdg-open records what it was given.
# Arguments: qvx.
set -u
qvx="$1"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
shot() { [ -n "${QVX_JOURNEY_SHOTS:-}" ] && import -window root "$QVX_JOURNEY_SHOTS/$1.png" 2>/dev/null; return 0; }

record_opened
manual="$(dirname "$qvx")/data/manual"
[ -s "$manual/layers-and-groups.html" ] || fail "no manual was built beside the program ($manual)"
grep -q 'id="layers"' "$manual/layers-and-groups.html" || fail "the manual has no layers section"
grep -q 'id="groups"' "$manual/layers-and-groups.html" || fail "the manual has no groups section"

start_new_plan
cascade_plan

# The layer manager: F1 opens the layers section; Escape closes it.
xdotool key ctrl+d
wait_seconds 10 dialog_up || fail "Ctrl+D opened no layer manager"
shot layer-manager
key F1
wait_seconds 30 opened_at_least 1 || fail "F1 in the layer manager opened nothing"
case "$(last_opened)" in
file://*/manual/layers-and-groups.html#layers) ;;
*) fail "F1 in the layer manager opened $(last_opened)" ;;
esac
xdotool key Escape
wait_seconds 10 caption_active || fail "the layer manager did not close on Escape"

# Two straights, both chosen and grouped; Alt+Enter opens the group's sheet, F1 the groups section.
pick_freehand_lines
ax=$((cx + 30)) ay=$((cy + 150)) by=$((cy + 250))
drag $ax $ay $((ax + 60)) $ay $((ax + 140)) $ay $((ax + 200)) $ay
drag $ax $by $((ax + 60)) $by $((ax + 140)) $by $((ax + 200)) $by
xdotool key ctrl+a F9 alt+Return
wait_seconds 10 dialog_up || fail "Alt+Enter opened no sheet for the group"
shot group-sheet
key F1
wait_seconds 30 opened_at_least 2 || fail "F1 in the group's sheet opened nothing"
case "$(last_opened)" in
file://*/manual/layers-and-groups.html#groups) ;;
*) fail "F1 in the group's sheet opened $(last_opened)" ;;
esac
xdotool key Escape
wait_seconds 10 caption_active || fail "the group's sheet did not close on Escape"
echo "help pages journey passed"
