#!/bin/bash
# A user letters a new plan in the real qvx on an X display: a box dragged open with the Tool Kit's
# box text asks for its words at once, and "STATION" typed there shows in the box in letters that fill
# it (not a grey box), and is in the plan saved. File > Import > CSV file as Group of Points opens its
# file dialog in the documents folder: the file's bare name, typed, is found there and its points
# come into the plan.
# Arguments: qvx and the object-listing program.
set -u
qvx="$1"
list_objects="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
plan="$work/lettered.qvx"
documents="$XDG_DOCUMENTS_DIR/Quorvantis"
mkdir -p "$documents"
printf 'x,y,z\n10, 20, 1\n30, 40, 2\n' >"$documents/survey.csv"

count_in() {  # count_in <fx> <x> <y> <width> <height>
    count_pixels "$1" "${4}x${5}+${2}+${3}" "$work/shot.png"
}
at_least() {  # at_least <count> <what> <fx> <x> <y> <width> <height>
    local n
    n=$(count_in "$3" "$4" "$5" "$6" "$7")
    echo "$2 at $4,$5 ${6}x$7: $n (at least $1)" >>"$work/pixels.log"
    [ "${n:-0}" -ge "$1" ]
}
ink="(r + g + b < 0.4) ? 1 : 0"
# The grey box the plan draws for letters too small to read.
grey="(abs(r*255-224) < 8 && abs(g*255-224) < 8 && abs(b*255-224) < 8) ? 1 : 0"
keep_shots() { [ -n "${QVX_JOURNEY_SHOTS:-}" ] && cp "$work"/*.png "$QVX_JOURNEY_SHOTS"/ 2>/dev/null; true; }
settle() { wait_seconds 20 plan_settled || fail "no plan window"; }

start_new_plan
cascade_plan
settle

drag_text_box
import -window root "$work/editor.png" 2>/dev/null
xdotool type --delay 50 "STATION"
# Enter starts a new line in the editor; Tab goes to OK.
xdotool key Tab Return
wait_seconds 20 caption_active || fail "the text editor did not close on OK"
xdotool mousemove $((tx + 30)) $((ty + 200)) click 1
# shellcheck disable=SC2086
wait_seconds 10 at_least 300 "letters" "$ink" $tx $ty 240 50 || fail "the typed words do not show in the box" "$work/pixels.log"
n=$(count_in "$grey" $tx $ty 240 50)
[ "${n:-0}" -lt 2000 ] || fail "the box is drawn grey ($n pixels) instead of its letters"
cp "$work/shot.png" "$work/lettered.png"
if command -v tesseract >/dev/null; then
    /usr/bin/convert "$work/lettered.png" -crop "240x50+$tx+$ty" +repage "$work/words.png"
    read_back=$(tesseract "$work/words.png" - 2>/dev/null | tr -s ' \n' ' ' | sed 's/ $//')
    [ "$read_back" = "STATION" ] || fail "the plan's letters read \"$read_back\", not \"STATION\""
fi

# The import's file dialog: the bare name is looked for where the dialog starts. Had it started
# anywhere but the documents folder, "File not found" would keep the dialog up.
menu_keys alt+f i p || fail "File > Import did not open"
wait_seconds 20 dialog_up || fail "Import CSV file as Group of Points opened no file dialog"
top=$(active_caption_top)
xdotool type --delay 30 "survey.csv"
xdotool key Return
wait_for 20 caption_moved "$top" || fail "the file dialog did not give way to the scaling question"
import -window root "$work/scaling.png" 2>/dev/null
xdotool key Return
wait_seconds 20 caption_active || fail "the import left a dialog up (was the file not found?)"

save_as "$plan"
"$list_objects" "$plan" >"$work/objects.txt" 2>&1 || fail "the saved plan cannot be read" "$work/objects.txt"
grep -q '^6 WZText .* "STATION"$' "$work/objects.txt" || fail "the saved plan lacks the typed text" "$work/objects.txt"
grep -q 'WZGroup' "$work/objects.txt" || fail "the survey's points are not in the saved plan" "$work/objects.txt"
keep_shots
exit 0
