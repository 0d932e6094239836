#!/bin/bash
# A user changes the settings of one plan in the real qvx, sees the plan change and finds them in the
# saved file and after a restart: File Settings (Alt+S) opens on the Turnouts page; on the Comments
# page a note is typed; on the 2D Display page "Show dimensions of lines" is cleared and "Show
# Questionable Track, strict" chosen, which the page shows again when opened anew (and after Alt+Q the
# plain "Show Questionable Track"); on the 3D Display page the same style is chosen and a colour
# defined in the Background well's colour dialog joins the plan's custom colours and becomes the well's
# colour. On the Track page "Names..." renames the first gauge. On the
# Owner page "Freeze owner information" asks a password twice and, after OK, greys the author fields.
# On the Grid page "Enable grid" is cleared; OK takes the grid off the plan. Opened again, the dialog
# is on the Grid page; ticking the box and pressing Escape changes nothing. The plan saved holds the
# grid off, the note, no dimensions, the custom colour and the freeze with its Argon2id password;
# started with the file, the plan shows no grid, the Grid page opens with its box clear and the Owner
# page's author fields are greyed; on the Layout page the textures go beside the plan, saved with Ctrl+S.
# A right click on the Tool Kit's Draw Line button plays its demonstration from the picture folder.
# Before all that, the start-up wizard: "Present this screen" ticked hides the line telling that the
# choice will simply happen at each start; clearing it shows the line; "Start a new Flex Track
# drawing" and OK start the plan and store the choice.
# Arguments: qvx, qvx_object_list.
set -u
qvx="$1"
object_list="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
plan="$work/settings.qvx"

# The dialog's caption bar (the active caption colour) gives its client origin: bx, by + 20, at 1.5
# pixels a dialog unit.
find_dialog() {
    import -window root "$work/dialog.png" 2>/dev/null || return 1
    local box
    box=$(/usr/bin/convert "$work/dialog.png" -fill black +opaque "#0A246A" -trim -format "%w %h %X %Y" info: 2>/dev/null)
    read -r bw bh bx by <<<"$box"
    bx=${bx#+}
    by=${by#+}
    [ "${bw:-0}" -gt 800 ] && [ "${bh:-0}" -ge 14 ] && [ "${bh:-0}" -le 24 ]
}
# Page list entry n (0 = "2D Display" ... 4 = "Grid" ... 11 = "Wood") clicked, and its page waited for:
# the part right of the list shows other controls.
pick_page() {  # pick_page <n>
    local page="$((bw - 140))x360+$((bx + 130))+$((by + 22))"
    grab_region "$page" "$work/page-before.png" || fail "no screen to grab"
    xdotool mousemove $((bx + 62)) $((by + 48 + 29 * $1)) click 1
    wait_seconds 20 changed_from "$work/page-before.png" "$page" 200 || fail "page $1 did not show"
}
# Dark pixels in the page's first check box ("Enable grid" on the Grid page): a tick shows as many.
first_box_dark() {
    find_dialog || return 1
    /usr/bin/convert "$work/dialog.png" -crop 9x9+$((bx + 138))+$((by + 37)) +repage -threshold 30% -negate \
        -format "%[fx:int(mean*w*h+0.5)]" info: 2>/dev/null
}
click_first_box() { xdotool mousemove $((bx + 142)) $((by + 41)) click 1; }
# Grey and black pixels of the empty plan: its grid lines.
grid_pixels() {
    xdotool mousemove $((X + 5)) $((Y + 880))
    grab_region "560x360+$((X + 140))+$((Y + 160))" "$work/$1.png" 2>/dev/null || return 1
    /usr/bin/convert "$work/$1.png" -colorspace gray \
        -threshold 95% -negate -format "%[fx:int(mean*w*h+0.5)]" info: 2>/dev/null
}
grid_shown() { local n; n=$(grid_pixels "$1"); echo "grid $1: $n" >>"$work/pixels.log"; [ "${n:-0}" -ge 500 ]; }
grid_gone() { local n; n=$(grid_pixels "$1"); echo "grid $1: $n" >>"$work/pixels.log"; [ "${n:-999}" -le 20 ]; }
# The plan's part that grid_pixels looks at, painted and standing still.
plan_area_still() { region_still 0.3 "560x360+$((X + 140))+$((Y + 160))" 0 0% "$work/plan-still.png"; }
open_settings() {
    timeout 10 xdotool windowfocus --sync "$win" 2>/dev/null
    xdotool key alt+s
    # The frame's own caption is of the active blue too until the dialog takes the focus from it.
    wait_seconds 30 dialog_up || fail "Alt+S opened no File Settings" "$work/err.log"
    wait_seconds 30 find_dialog || fail "Alt+S opened no File Settings" "$work/err.log"
}

# The start-up wizard's caption: wx, wy is its top left corner, its client area starts 20 below.
find_wizard() {
    import -window root "$work/wizard.png" 2>/dev/null || return 1
    local box
    box=$(/usr/bin/convert "$work/wizard.png" -fill black +opaque "#0A246A" -trim -format "%w %h %X %Y" info: 2>/dev/null)
    read -r ww wh wx wy <<<"$box"
    wx=${wx#+}
    wy=${wy#+}
    [ "${ww:-0}" -gt 300 ] && [ "${ww:-0}" -lt 800 ] && [ "${wh:-0}" -ge 14 ] && [ "${wh:-0}" -le 24 ]
}
# Dark pixels where the wizard's explanation line stands.
explanation_ink() {
    find_wizard || return 1
    /usr/bin/convert "$work/wizard.png" -crop 330x20+$((wx + 96))+$((wy + 143)) +repage -threshold 50% -negate \
        -format "%[fx:int(mean*w*h+0.5)]" info: 2>/dev/null
}
start_qvx
wait_seconds 90 dialog_up || fail "no start-up wizard" "$work/pixels.log"
wait_seconds 20 find_wizard || fail "the start-up wizard shows no caption"
cp "$work/wizard.png" "$work/wizard-ticked.png"
ink=$(explanation_ink)
[ "${ink:-99}" -le 2 ] || fail "the explanation shows while \"Present this screen\" is ticked ($ink dark pixels)"
xdotool mousemove $((wx + 19)) $((wy + 193)) click 1
explanation_shown() { [ "$(explanation_ink)" -ge 100 ] 2>/dev/null; }
wait_seconds 10 explanation_shown ||
    fail "clearing \"Present this screen\" did not show the explanation ($(explanation_ink) dark pixels)"
cp "$work/wizard.png" "$work/wizard-cleared.png"
xdotool mousemove $((wx + 103)) $((wy + 102)) click 1
xdotool key Return
wait_seconds 20 kit_shape_is "4 14 9" || fail "Flex Track did not start a plan with the draw tools: \"$(kit_shape)\""
for value in '"StartupMode" REG_DWORD dword 3' '"SectionalBuilder" REG_DWORD dword 0' '"StartupWizard1" REG_DWORD dword 0'; do
    grep -q "$value" "$work/registry" || fail "the wizard did not store $value: $(grep -E 'Startup|Sectional' "$work/registry")"
done
wait_seconds 20 grid_shown first || fail "the new plan shows no grid" "$work/pixels.log"

open_settings
cp "$work/dialog.png" "$work/turnouts-page.png"
grep -q '"SettingsPage"' "$work/registry" && ! grep -q '"SettingsPage" REG_DWORD dword 9' "$work/registry" &&
    fail "the dialog did not open on the Turnouts page: $(grep SettingsPage "$work/registry")"
pick_page 2
xdotool mousemove $((bx + 300)) $((by + 100)) click 1
typed_shown 50 "Club layout" || fail "the note typed does not show"
find_dialog
cp "$work/dialog.png" "$work/comments-page.png"
# 2D Display page: "Show dimensions of lines" is ticked in a new plan; a click clears it.
dimensions_box_dark() {
    find_dialog || return 1
    /usr/bin/convert "$work/dialog.png" -crop 9x9+$((bx + 137))+$((by + 145)) +repage -threshold 30% -negate \
        -format "%[fx:int(mean*w*h+0.5)]" info: 2>/dev/null
}
dimensions_ticked() { [ "$(dimensions_box_dark)" -ge 6 ] 2>/dev/null; }
dimensions_clear() { [ "$(dimensions_box_dark)" -le 2 ] 2>/dev/null; }
pick_page 0
wait_seconds 10 dimensions_ticked ||
    fail "\"Show dimensions of lines\" is not ticked in a new plan ($(dimensions_box_dark) dark pixels)"
xdotool mousemove $((bx + 142)) $((by + 149)) click 1
wait_seconds 10 dimensions_clear || fail "\"Show dimensions of lines\" did not clear ($(dimensions_box_dark) dark pixels)"
# The last display style, "Show Questionable Track, strict" (its button 272 pixels down on the 2D page,
# 257 on the 3D page): a click puts the dot in it.
strict_dot() {  # strict_dot <y>
    find_dialog || return 1
    /usr/bin/convert "$work/dialog.png" -crop 5x5+$((bx + 149))+$((by + $1 - 2)) +repage -threshold 30% -negate \
        -format "%[fx:int(mean*w*h+0.5)]" info: 2>/dev/null
}
choose_strict() {  # choose_strict <y>
    local dot
    dot=$(strict_dot "$1")
    [ "${dot:-99}" -le 2 ] || fail "a new plan shows the strict questionable style ($dot dark pixels)"
    xdotool mousemove $((bx + 151)) $((by + $1)) click 1
    wait_seconds 10 strict_chosen "$1" || fail "\"Show Questionable Track, strict\" was not chosen ($(strict_dot "$1") dark pixels)"
}
strict_chosen() { [ "$(strict_dot "$1")" -ge 4 ] 2>/dev/null; }
choose_strict 272
cp "$work/dialog.png" "$work/display2d-page.png"
# 3D Display page: the Background well's "Other..." opens the colour dialog with the plan's custom
# colours; a colour typed there and added to them becomes the well's colour.
pick_page 1
# The pages share the strict switch and the 3D page is stored last, so it is chosen there too.
choose_strict 257
# The well's list of colours drops over the dialog's foot, its "Other..." last.
below_well="100x30+$((bx + 350))+$((by + 400))"
grab_region "$below_well" "$work/below-well.png" || fail "no screen to grab"
xdotool mousemove $((bx + 393)) $((by + 302)) click 1
wait_seconds 20 changed_from "$work/below-well.png" "$below_well" 200 || fail "the Background well showed no colours"
xdotool mousemove $((bx + 400)) $((by + 414)) click 1
colour_dialog() {
    local box
    box=$(colour_box 0A246A "1280x1024+0+0") || return 1
    set -- $box
    cx=$1
    cy=$2
    [ "$3" -gt 300 ] && [ "$3" -lt 600 ]
}
wait_seconds 20 colour_dialog || fail "\"Other...\" opened no colour dialog"
import -window root "$work/colour-dialog.png"
for field in "0 12" "24 200" "48 34"; do
    set -- $field
    xdotool mousemove $((cx + 329)) $((cy + 129 + $1)) click 1
    xdotool key ctrl+a
    xdotool type --delay 30 "$2"
done
shown_after 20 xdotool mousemove $((cx + 340)) $((cy + 253)) click 1 ||
    fail "\"Add to Custom Colors\" showed no new custom colour"
import -window root "$work/colour-added.png"
xdotool mousemove $((cx + 43)) $((cy + 287)) click 1
wait_seconds 20 find_dialog || fail "the colour dialog did not close"
well_shows() { colour_box 0CC822 "60x20+$((bx + 365))+$((by + 292))" >/dev/null; }
wait_seconds 10 well_shows || fail "the Background well does not show the colour chosen"
cp "$work/dialog.png" "$work/display3d-page.png"
# A dialog or prompt over File Settings greys the dialog's caption.
prompt_up() {
    case "$(screen_pixel $((bx + 300)) $((by + 8)))" in *128,128,128* | *808080*) return 0 ;; esac
    return 1
}
# Track page: "Names..." renames the first gauge.
pick_page 8
xdotool mousemove $((bx + 195)) $((by + 86)) click 1
wait_seconds 20 prompt_up || fail "\"Names...\" opened no gauge names"
xdotool key ctrl+a
xdotool type --delay 30 "Narrow gauge"
xdotool key Return
wait_seconds 20 find_dialog || fail "the gauge names did not close"
pick_page 6
freeze_box_dark() {
    find_dialog || return 1
    /usr/bin/convert "$work/dialog.png" -crop 9x9+$((bx + 138))+$((by + 253)) +repage -threshold 30% -negate \
        -format "%[fx:int(mean*w*h+0.5)]" info: 2>/dev/null
}
xdotool mousemove $((bx + 142)) $((by + 257)) click 1
# The prompt asking the password again opens as the first closes.
wait_seconds 20 prompt_up || fail "no password prompt"
for _ in 1 2; do
    xdotool type --delay 30 "Ice"
    xdotool key Return
done
frozen() { [ "$(freeze_box_dark)" -ge 6 ] 2>/dev/null; }
wait_seconds 20 frozen || fail "\"Freeze owner information\" is not ticked after the passwords ($(freeze_box_dark))"
cp "$work/dialog.png" "$work/owner-page.png"
first_box_ticked() { [ "$(first_box_dark)" -ge 6 ] 2>/dev/null; }
first_box_clear() { [ "$(first_box_dark)" -le 2 ] 2>/dev/null; }
pick_page 4
wait_seconds 10 first_box_ticked ||
    fail "the Grid page does not open with \"Enable grid\" ticked ($(first_box_dark) dark pixels)"
click_first_box
wait_seconds 10 first_box_clear || fail "\"Enable grid\" did not clear ($(first_box_dark) dark pixels)"
cp "$work/dialog.png" "$work/grid-page.png"
xdotool mousemove $((bx + 786)) $((by + 400)) click 1
wait_seconds 20 caption_active || fail "OK did not close File Settings"
wait_seconds 20 grid_gone after-ok || fail "the grid is still on the plan after OK" "$work/pixels.log"

open_settings
ticked=$(first_box_dark)
[ "${ticked:-99}" -le 2 ] || fail "the dialog did not reopen on the Grid page with its box clear ($ticked)"
pick_page 0
wait_seconds 10 strict_chosen 272 ||
    fail "the 2D Display page no longer shows the strict questionable style ($(strict_dot 272) dark pixels)"
cp "$work/dialog.png" "$work/display2d-strict-kept.png"
pick_page 4
click_first_box
wait_seconds 10 first_box_ticked || fail "\"Enable grid\" was not ticked again ($(first_box_dark) dark pixels)"
xdotool key Escape
wait_seconds 20 caption_active || fail "Escape did not close File Settings"
wait_seconds 20 plan_area_still || fail "the plan does not settle after Cancel"
grid_gone after-cancel || fail "Cancel brought the grid back" "$work/pixels.log"
# Alt+Q is the plain questionable style: the 2D Display page, opened anew, has its dot on "Show
# Questionable Track" (one row, 15 pixels, above the strict one) and no longer on the strict one.
plain_chosen() {
    local plain strict
    plain=$(strict_dot 257)
    strict=$(strict_dot 272)
    [ "${plain:-0}" -ge 4 ] && [ "${strict:-99}" -le 2 ]
}
timeout 10 xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key alt+q
open_settings
pick_page 0
wait_seconds 20 plain_chosen || fail "after Alt+Q the 2D Display page does not show the plain questionable style"
cp "$work/dialog.png" "$work/display2d-plain.png"
xdotool key Escape
wait_seconds 20 caption_active || fail "Escape did not close File Settings after Alt+Q"

save_as "$plan"
"$object_list" --settings "$plan" >"$work/saved.txt" 2>&1 || fail "the saved plan cannot be read" "$work/saved.txt"
grep -q '^grid 0 ' "$work/saved.txt" || fail "the saved plan keeps its grid: $(cat "$work/saved.txt")"
grep -q '^comments Club layout$' "$work/saved.txt" || fail "the saved plan lacks the note: $(cat "$work/saved.txt")"
grep -q '^gauge Narrow gauge$' "$work/saved.txt" || fail "the saved plan lacks the gauge name: $(cat "$work/saved.txt")"
grep -q '^dimensions 0$' "$work/saved.txt" || fail "the saved plan shows dimensions: $(cat "$work/saved.txt")"
grep -q '^custom colours 22c80c ' "$work/saved.txt" ||
    fail "the saved plan lacks the custom colour: $(grep custom "$work/saved.txt")"
hash=$(sed -n 's/^frozen 1 //p' "$work/saved.txt")
[ -n "$hash" ] || fail "the saved plan is not frozen: $(cat "$work/saved.txt")"
/usr/bin/python3 -c 'import nacl.pwhash, sys; nacl.pwhash.verify(sys.argv[1].encode(), b"Ice")' "$hash" ||
    fail "libsodium's own check refuses the stored password $hash"

timeout 10 xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key alt+F4
wait_exit "after Alt+F4" || fail "the program did not end"

# The tools' demonstrations come from the picture folder: a two-frame one for Draw Line.
mkdir -p "$work/gif"
/usr/bin/convert -delay 40 -size 120x80 xc:red xc:blue -loop 0 "$work/gif/DrawLine.gif" ||
    fail "ImageMagick made no demonstration picture"
awk -v v="value \"GifPath\" REG_SZ str \"$work/gif/\"" '!/^value "GifPath" / { print }
    /^key .*"Quorvantis" "Preferences"$/ { print v }' "$work/registry" >"$work/registry.new" && mv "$work/registry.new" "$work/registry"
grep -q "^value \"GifPath\" REG_SZ str \"$work/gif/\"" "$work/registry" || fail "the picture folder could not be set"

start_qvx "$plan"
wait_seconds 60 caption_active || fail "the program did not come up with the plan" "$work/err.log"
# The plan opens after the splash: its white paper without a grid, standing still.
wait_seconds 60 grid_gone reopened || fail "the reopened plan shows a grid" "$work/pixels.log"
wait_seconds 20 plan_area_still || fail "the reopened plan does not settle"
grid_gone reopened || fail "the reopened plan shows a grid once settled" "$work/pixels.log"
open_settings
kept=$(first_box_dark)
[ "${kept:-99}" -le 2 ] || fail "after the restart \"Enable grid\" is ticked again ($kept dark pixels)"
cp "$work/dialog.png" "$work/reopened-grid-page.png"
# The frozen plan's Owner page: the title field white (editable), the author field greyed.
pick_page 6
white() { case "$(screen_pixel "$1" "$2")" in *255,255,255* | *FFFFFF* | *ffffff*) return 0 ;; esac; return 1; }
wait_seconds 10 white $((bx + 639)) $((by + 43)) || fail "the reopened Owner page shows no editable title"
white $((bx + 639)) $((by + 91)) && fail "the frozen plan's author field is editable"
find_dialog
cp "$work/dialog.png" "$work/reopened-owner-page.png"
# Layout page: "Use texture files" opens the folder field and its "..."; the chooser opens in the
# plan's folder, and OK there keeps the textures beside the plan.
pick_page 5
wait_seconds 20 option_check_shown 5 || fail "the Layout page shows no sixth check box"
# The "..." button is two rows below the box: the Folder row and its gaps, 30 dialog units. The tick
# enables it: its grey dots turn black.
dots="40x24+$((bx + 174))+$((check_y + 33))"
grab_region "$dots" "$work/dots-before.png" || fail "no screen to grab"
xdotool mousemove "$check_x" "$check_y" click 1
wait_seconds 20 changed_from "$work/dots-before.png" "$dots" 3 || fail "\"Use texture files\" did not enable \"...\""
xdotool mousemove $((bx + 194)) $((check_y + 45)) click 1
wait_seconds 20 prompt_up || fail "\"...\" opened no folder chooser"
import -window root "$work/chooser.png"
xdotool key Return
wait_seconds 20 find_dialog || fail "the folder chooser did not close"
cp "$work/dialog.png" "$work/layout-page.png"
[ -n "${QVX_JOURNEY_SHOTS:-}" ] && cp "$work"/*.png "$QVX_JOURNEY_SHOTS"/ 2>/dev/null
xdotool mousemove $((bx + 786)) $((by + 400)) click 1
wait_seconds 20 caption_active || fail "OK did not close File Settings"
xdotool key ctrl+s
textures_saved() {
    "$object_list" --settings "$plan" >"$work/resaved.txt" 2>&1 && grep -q '^textures 1 \.$' "$work/resaved.txt"
}
wait_seconds 30 textures_saved || fail "the saved plan lacks the textures folder: $(grep textures "$work/resaved.txt")"

# A right click on the Draw family button shows nothing; on Draw Line it plays the line's
# demonstration (red, then blue) until OK.
kit_right_click() { wait_seconds 20 kit_shape_is "4 14 9" && xdotool mousemove $(kit_icons | awk -v g="$1" '$1 == g { print $2, $3; exit }') click 3; }
# The picture in the active window (below its caption, the only one in the active colour).
picture_shown() {
    local colour="$1" caption box
    caption=$(colour_box 0A246A "1280x1024+0+0") || return 1
    set -- $caption
    box=$(colour_box "$colour" "${3}x400+${1}+$(($2 + $4))") || return 1
    set -- $box
    [ "$3" = 120 ] && [ "$4" = 80 ]
}
kit_right_click 1 || fail "the Tool Kit does not show the draw tools: \"$(kit_shape)\""
wait_seconds 3 dialog_up && fail "a right click on the Draw family button opened something"
kit_right_click 3
wait_seconds 20 picture_shown FF0000 || fail "Draw Line's demonstration shows no red first frame"
import -window root "$work/demonstration.png"
wait_seconds 20 picture_shown 0000FF || fail "Draw Line's demonstration does not go on to its blue frame"
[ -n "${QVX_JOURNEY_SHOTS:-}" ] && cp "$work"/*.png "$QVX_JOURNEY_SHOTS"/ 2>/dev/null
xdotool key Return
wait_seconds 20 caption_active || fail "OK did not close the demonstration"
echo "ok"
