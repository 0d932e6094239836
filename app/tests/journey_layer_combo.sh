#!/bin/bash
# A user draws a straight on the last layer of a plan and opens its Appearance page: the page's layer
# list drops tall enough for every layer and shows them from the first ("Track") down, not from the
# straight's own layer with the first ones hidden above a blank space. The saved plan keeps
# Structures current.
# Arguments: qvx, qvx_layer_plan.
set -u
qvx="$1"
layer_plan="$2"
export QVX_SHIPPED_CONTENT=1
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin

read_list() {  # read_list <region>: the text tesseract reads in a dropped list, in list.txt
    grab_region "$1" "$work/list.png" || return 1
    /usr/bin/convert "$work/list.png" -colorspace gray -resize 300% "$work/list-big.png" 2>/dev/null
    tesseract "$work/list-big.png" - --psm 6 2>/dev/null | tr -s ' \n' ' ' >"$work/list.txt"
    echo "list: $(cat "$work/list.txt")" >>"$work/ocr.log"
}
list_reads() { read_list "$1" && grep -q "$2" "$work/list.txt"; }
list_closed() { ! changed_from "$work/closed.png" "$1" 20; }

start_new_plan
# The toolbar's layer list: Structures, its last row, becomes the current layer.
toolbar_list="72x62+$((X + 718))+$((Y + 107))"
grab_region "$toolbar_list" "$work/closed.png" || fail "no screen to grab"
xdotool mousemove $((X + 814)) $((Y + 98)) click 1
wait_seconds 20 list_reads "$toolbar_list" Terrain || fail "the toolbar's layer list did not drop: $(cat "$work/list.txt")"
xdotool mousemove $((X + 744)) $((Y + 162)) click 1
wait_seconds 20 list_closed "$toolbar_list" || fail "a click on Structures did not close the list"

# A straight drawn with the draw tool; its sheet's last page is Appearance.
changes_region "300x30+$((X + 180))+$((Y + 285))" 40 drag $((X + 200)) $((Y + 300)) $((X + 280)) $((Y + 300)) $((X + 350)) $((Y + 300)) ||
    fail "the drag drew no straight"
# The Select family, a click on the straight, then its sheet.
xdotool mousemove $((X + 78)) $((Y + 140)) click 1
select_family() { ! kit_shape_is "4 14 9"; }
wait_seconds 20 select_family || fail "the Select family did not come: $(kit_shape)"
xdotool mousemove $((X + 280)) $((Y + 300)) click 1
xdotool key alt+Return
wait_seconds 20 dialog_up || fail "Alt+Enter opened no sheet for the straight"
page="360x120+$((X + 330))+$((Y + 170))"
changes_region "$page" 200 xdotool key ctrl+shift+Tab || fail "Ctrl+Shift+Tab did not turn to the Appearance page"
page_list="72x70+$((X + 409))+$((Y + 201))"
xdotool mousemove $((X + 604)) $((Y + 191)) click 1
wait_seconds 20 list_reads "$page_list" Terrain || fail "the page's layer list did not drop: $(cat "$work/list.txt")"
grep -q "Track" "$work/list.txt" && grep -q "Roadbed" "$work/list.txt" ||
    fail "the dropped list hides the first layers: $(cat "$work/list.txt")"
xdotool key Escape Escape
wait_seconds 20 caption_active || fail "Escape did not close the sheet"

save_as "$work/plan.qvx"
"$layer_plan" list "$work/plan.qvx" >"$work/layers.txt" 2>&1 || fail "the saved plan cannot be read" "$work/layers.txt"
[ "$(awk '$4 == 1 { print $5 }' "$work/layers.txt")" = "Structures" ] ||
    fail "the saved plan's current layer is not Structures: $(cat "$work/layers.txt")"

xdotool key --window "$win" alt+F4 2>/dev/null
wait_exit "after Alt+F4" || exit 1
echo "ok"
