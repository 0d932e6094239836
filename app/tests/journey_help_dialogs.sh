#!/bin/bash
# F1 in a dialog that has a section of its own opens that section: the texture list (Tools > Texture
# Library, Ctrl+Alt+Y), the picture size asked by File > Export > View to file, File > Page setup, and
# the reference point window (Ctrl+Alt+R), which opens beside the plan and takes the keys once clicked.
# A stand-in for xdg-open records what it was given.
# Arguments: qvx.
set -u
qvx="$1"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
shot() { [ -n "${QVX_JOURNEY_SHOTS:-}" ] && import -window root "$QVX_JOURNEY_SHOTS/$1.png" 2>/dev/null; return 0; }

record_opened
manual="$(dirname "$qvx")/data/manual"
for section in scenery.html:the-texture-list import-export.html:image-export-settings printing.html:page-setup \
    editing.html:reference-point-distances; do
    grep -q "id=\"${section#*:}\"" "$manual/${section%%:*}" || fail "the manual has no section $section"
done

start_new_plan
cascade_plan

# F1 in the dialog that is up opens the n-th address, which must be the given section; Escape closes it.
f1_opens() {  # f1_opens <what> <n> <page#section>
    key F1
    wait_seconds 30 opened_at_least "$2" || fail "F1 in $1 opened nothing"
    case "$(last_opened)" in
    "file://"*"/manual/$3") ;;
    *) fail "F1 in $1 opened $(last_opened), not $3" ;;
    esac
    xdotool key Escape
    wait_seconds 10 caption_active || fail "$1 did not close on Escape"
}

key ctrl+alt+y
wait_seconds 10 dialog_up || fail "Ctrl+Alt+Y opened no texture list"
shot texture-list
f1_opens "the texture list" 1 "scenery.html#the-texture-list"

menu_keys alt+f r v || fail "the File menu did not open"
wait_seconds 10 dialog_up || fail "File > Export > View to file asked for no picture size"
shot image-export-settings
f1_opens "the picture size" 2 "import-export.html#image-export-settings"

menu_keys alt+f g || fail "the File menu did not open"
wait_seconds 10 dialog_up || fail "File > Page setup opened no dialog"
shot page-setup
f1_opens "the page setup" 3 "printing.html#page-setup"

# The window leaves the keys with the plan; a click on its caption, the top of what it changed on the
# screen, gives them to it.
shown_after 2000 key ctrl+alt+r || fail "Ctrl+Alt+R opened no reference point window"
shot reference-points
set -- $(/usr/bin/convert "$work/screen-before.png" "$work/screen-changed.png" -compose difference -composite \
    -colorspace gray -threshold 1% -format "%@" info: 2>/dev/null | tr 'x+' '  ')
[ $# -eq 4 ] || fail "the reference point window was not found on the screen"
window="${1}x$2+$3+$4"
/usr/bin/convert "$work/screen-before.png" -crop "$window" +repage "$work/window-before.png"
window_gone() { pixels_changed "$work/window-before.png" "$window" 0% "$work/window-now.png" && [ "$changed_count" -lt 50 ]; }
shown_after 200 xdotool mousemove $(($3 + $1 / 2)) $(($4 + 8)) click 1 ||
    fail "a click on the reference point window's caption did not make it the active window"
shot reference-points-active
f1_opens "the reference point window" 4 "editing.html#reference-point-distances"
wait_seconds 10 window_gone || fail "the reference point window did not close on Escape"
echo "help dialogs journey passed"
