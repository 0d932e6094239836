#!/bin/bash
# A crash in the real qvx on an X display, with automatic saving on (every minute): a plan never
# saved gets a line, a second plan saved as named.qvx gets a line after its save; once both automatic
# saves are written the program is killed. The recent-file list is still in the registry. The next
# start offers both saves: the named plan's question reclaims its edits (the file then holds both
# lines) and the untitled plan's question names where its save is and opens it, untitled, with its line.
# Arguments: qvx and the object-listing program.
set -u
qvx="$1"
list_objects="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
named="$work/named.qvx"
saves="$XDG_DOCUMENTS_DIR/Quorvantis/AutoSave"
cat >"$QVX_REGISTRY" <<'REG'
QVX-REGISTRY 1
key 0 "" "HKEY_CURRENT_USER" "Software" "Zeltor" "Quorvantis" "Preferences"
value "EnableAutoSave" REG_DWORD dword 1
value "AutoSaveMinutes" REG_DWORD dword 1
end
REG
settle() { wait_seconds 20 plan_settled || fail "no plan window"; }
ink="(r + g + b < 0.4) ? 1 : 0"
inked() {  # inked <x> <y>: a line drawn across there
    local n
    n=$(count_pixels "$ink" "160x5+$1+$(($2 - 2))")
    [ "${n:-0}" -ge 100 ]
}
line_at() {  # line_at <dy>: a straight across the plan, dy below its caption
    local lx=$((cx + 60)) ly=$((cy + $1))
    drag $lx $ly $((lx + 60)) $ly $((lx + 160)) $ly
    wait_seconds 10 inked $lx $ly || fail "the straight at $1 is not drawn"
}
unsaved_save() { ls "$saves"/*.autosave >/dev/null 2>&1; }

start_new_plan
cascade_plan
settle
pick_freehand_lines
line_at 120

key ctrl+n
wait_seconds 30 kit_shape_is "4 14 9" || fail "File New gave no second plan"
cascade_plan
settle
pick_freehand_lines
line_at 120
save_as "$named"
line_at 200

# A round of automatic saves writes both; then the program dies without its exit.
# (A round may fall between the save and the second line: its save holds one line, the next both.)
named_saved_both() { [ "$("$list_objects" "$named.autosave" 2>/dev/null | grep -c ' WZLine ')" -eq 2 ]; }
wait_seconds 200 named_saved_both || fail "no automatic save of the named plan with both lines"
wait_for 30 unsaved_save || fail "no automatic save of the untitled plan"
kill -9 "$qvx_pid"
wait "$qvx_pid" 2>/dev/null
grep -q "\"File1\" REG_SZ str \"$named\"" "$QVX_REGISTRY" || fail "the recent-file list did not survive the crash"

start_qvx
# The named plan's own question: reclaim the edits (Yes, the default button).
wait_seconds 90 dialog_up || fail "the next start offered no automatic save" "$work/err.log"
import -window root "$work/reclaim.png" 2>/dev/null
top=$(active_caption_top)
xdotool key Return
wait_for 20 test -f "$named.old" || fail "the named plan's automatic save was not reclaimed"
# Then the untitled plan's save, with where it is.
wait_for 30 caption_moved "$top" || fail "the untitled plan's save was not offered"
import -window root "$work/untitled.png" 2>/dev/null
xdotool key Return
wait_seconds 30 caption_active || fail "a question stayed up"
wait_seconds 30 kit_shape_is "4 14 9" || fail "no plan opened with the draw tools"

"$list_objects" "$named" >"$work/named.txt" 2>&1 || fail "the reclaimed plan cannot be read" "$work/named.txt"
[ "$(grep -c ' WZLine ' "$work/named.txt")" -eq 2 ] || fail "the reclaimed plan lacks the line drawn after its save" "$work/named.txt"
# The untitled plan, active last, saved now under a name: its line came back.
save_as "$work/recovered.qvx"
"$list_objects" "$work/recovered.qvx" >"$work/recovered.txt" 2>&1 || fail "the recovered plan cannot be read" "$work/recovered.txt"
[ "$(grep -c ' WZLine ' "$work/recovered.txt")" -eq 1 ] || fail "the recovered plan lacks its line" "$work/recovered.txt"
unsaved_save && fail "the recovered plan's automatic save stayed after it was saved"
[ -n "${QVX_JOURNEY_SHOTS:-}" ] && cp "$work"/*.png "$QVX_JOURNEY_SHOTS"/ 2>/dev/null
exit 0
