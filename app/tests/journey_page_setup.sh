#!/bin/bash
# The page set-up's preview, as a user opens it on a plan of track: the shipped oval opened from the
# command line, File > Page setup shows the plan small in its preview, in dark lines that stay where
# the plan is (no lines run off across the preview), and the hint under the preview stands whole
# above the dialog's bottom edge, not cut off by it.
# Arguments: qvx, the shipped oval sample.
set -u
qvx="$1"
sample="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
cp "$sample" "$work/oval.qvx"

face="#D4D0C8"

# Dark pixels of the plan in a box of the screen, at least <count>.
dark_at_least() {  # dark_at_least <count> <region>
    grab_region "$2" "$work/ink.png" 2>/dev/null || return 1
    local n
    n=$(/usr/bin/convert "$work/ink.png" -colorspace gray -threshold 50% -negate \
        -format "%[fx:round(mean*w*h)]" info: 2>/dev/null)
    [ "${n:-0}" -ge "$1" ]
}

start_qvx "$work/oval.qvx"
wait_seconds 60 dark_at_least 800 "600x380+$((X + 100))+$((Y + 130))" || fail "the oval did not open"
menu_keys alt+f g || fail "the File menu did not open"
wait_seconds 30 dialog_up || fail "File > Page setup showed no dialog"
wait_seconds 20 top_dialog || fail "no dialog caption found"
# The preview's inside, 339 pixels square, below and right of the caption's first row (less a pixel
# on each side, clear of its frame).
preview_x=$((dlg_x + 9)) preview_y=$((dlg_y + 29))
preview="336x336+$preview_x+$preview_y"
wait_seconds 30 region_settled "$preview" || fail "the preview kept changing"
grab_region "${WIDTH}x${HEIGHT}+$X+$Y" "$work/page-setup.png"
[ -n "${QVX_JOURNEY_SHOTS:-}" ] && cp "$work/page-setup.png" "$QVX_JOURNEY_SHOTS/page-setup.png"

# The plan's dark lines: some, all within a box of the size the oval takes in the preview.
grab_region "$preview" "$work/preview.png" || fail "no picture of the preview"
[ -n "${QVX_JOURNEY_SHOTS:-}" ] && cp "$work/preview.png" "$QVX_JOURNEY_SHOTS/page-setup-preview.png"
dark_at_least 50 "$preview" || fail "the preview shows no plan"
box=$(/usr/bin/convert "$work/preview.png" -colorspace gray -threshold 50% -trim -format "%w %h" info:)
set -- $box
[ "$1" -le 150 ] && [ "$2" -le 100 ] ||
    fail "dark lines in the preview span ${1}x${2} pixels: more than the oval"

# The hint's band, from the preview's foot down past the dialog's bottom edge, which is the first row
# that is not the dialog's face in a column right of the Cancel button. The hint is the last run of
# rows with letters in the band: a whole line of them, ending at least a row above the edge.
band_top=$((preview_y + 340))
grab_region "300x60+$((preview_x + 20))+$band_top" "$work/hint.png" || fail "no picture of the hint"
edge=$(/usr/bin/convert "$work/page-setup.png" -crop "1x60+$((preview_x + 612 - X))+$((band_top - Y))" +repage \
    txt:- | awk -F'[,:]' -v face="$face" 'NR > 1 && index($0, face) == 0 { print $2; exit }')
[ -n "$edge" ] || fail "no bottom edge of the dialog found"
run=$(/usr/bin/convert "$work/hint.png" -crop "300x${edge}+0+0" +repage -colorspace gray -threshold 50% -negate \
    -scale "1x!" txt:- | awk -F'[,:( ]+' '
    NR > 1 && $3 > 0 { if (last != $2 - 1) first = $2; last = $2 }
    END { if (last != "") print first, last }')
[ -n "$run" ] || fail "no hint under the preview"
set -- $run
echo "the hint's letters in rows $1-$2 under the preview's foot, the dialog's edge at row $edge"
[ $(($2 - $1)) -ge 9 ] && [ "$2" -le $((edge - 2)) ] ||
    fail "the hint is cut off: its letters in rows $1-$2, the dialog's edge at row $edge"

xdotool key Escape
wait_seconds 20 caption_active || fail "the page set-up did not close"
xdotool key --window "$win" alt+F4 2>/dev/null
wait_exit "after Alt+F4" || exit 1
echo "ok"
