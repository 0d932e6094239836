#!/bin/bash
# Help > System information and the page set-up's common scales, as a user reaches them on a real X
# display. The system report is measured, copied with "Copy to Clipboard" and read back from the X
# clipboard: five tagged lines, the two timer values in milliseconds. Then a plan with one 200 mm
# straight at full size is opened, Ctrl+P shows the page set-up, "Common..." offers the common
# scales and the second one (half size) is picked with the keys; the printed PDF must show the
# straight 100 mm long. Then the straight is selected and copied 20 times with Edit > Transform >
# Array... (the dialog with the typed values looks as kept beside this script), a line is typed by its coordinates, Ctrl+Alt+R opens and closes the reference point
# list, Help > Diagnostics... turns the star sky on, and the saved file must hold all three. Last a plan with
# one contour line is opened, Edit > Change > Height and color (Ctrl+H) shows its profile (the graph
# as kept); a typed
# height and the arrow keys move two vertices, and the saved line must hold the new heights. Last a
# plan with a line and a reference point: the reference point list shows the line's distances. Last
# a reference point alone: its Data page renames it and draws it as a dot.
# Arguments: qvx, the program that writes the plans, the object lister, the shape lister.
set -u
qvx="$1"
print_plan="$2"
list_objects="$3"
list_shapes="$4"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
plan="$work/straight.qvx"
pdf="$work/half.pdf"

shot() { [ -n "${QVX_JOURNEY_SHOTS:-}" ] && import -window root "$QVX_JOURNEY_SHOTS/dialogs-$1.png" 2>/dev/null; true; }


# The report on the clipboard once the timer has been measured: both placeholders replaced. A look
# that comes before the copy fails and copies again.
report_copied() {
    xdotool key alt+c 2>/dev/null
    timeout 5 xclip -o -selection clipboard >"$work/report.txt" 2>/dev/null || return 1
    grep -q '^\[qvy4\] .* [0-9.]*ms [0-9.]*ms' "$work/report.txt"
}

"$print_plan" "$plan" 200 || fail "the plan could not be written"
contour="$work/contour.qvx"
"$print_plan" "$contour" contour || fail "the contour plan could not be written"
reference="$work/reference.qvx"
"$print_plan" "$reference" reference || fail "the reference point plan could not be written"
point_plan="$work/point.qvx"
"$print_plan" "$point_plan" point || fail "the point plan could not be written"

start_new_plan

# Help > System information: the dialog measures the timer a moment after it opens.
timeout 10 xdotool windowfocus --sync "$win" 2>/dev/null
menu_keys alt+h s || fail "the Help menu did not open"
wait_seconds 20 dialog_up || fail "Help > System information showed no dialog"
shot system-information
wait_seconds 30 report_copied || fail "no measured report on the clipboard: $(cat "$work/report.txt" 2>/dev/null)"
tr -d '\r' <"$work/report.txt" >"$work/report.lf"
tags=$(grep -c '^\[qvy[1-5]\] ' "$work/report.lf")
[ "$tags" -eq 5 ] || fail "the report holds $tags tagged lines: $(cat "$work/report.lf")"
for n in 1 2 3 4 5; do
    [ "$(sed -n "${n}p" "$work/report.lf" | cut -c1-6)" = "[qvy$n]" ] || fail "line $n is not tagged [qvy$n]"
done
grep -q '^\[qvy1\] Quorvantis v[0-9]' "$work/report.lf" || fail "no version line: $(cat "$work/report.lf")"
grep -q 'N/A\|n/f' "$work/report.lf" && fail "placeholders left after the measurement: $(cat "$work/report.lf")"
shot system-information-measured
xdotool key Escape
wait_seconds 20 caption_active || fail "the System information dialog did not close"
echo "report: $(head -c 300 "$work/report.lf" | tr '\n' '|')"

# Ctrl+O: the plan with the 200 mm straight.
open_plan "$plan"

# Ctrl+P, then "Common..." (Alt+C): the chooser lists the scales; Home and Down pick the second, half
# size in both the metric and the imperial list.
xdotool key ctrl+p 2>/dev/null
wait_seconds 30 dialog_up || fail "Ctrl+P showed no page set-up"
shot page-setup
frame="${WIDTH}x${HEIGHT}+$X+$Y"
changes_region "$frame" 500 xdotool key alt+c || fail "\"Common...\" showed no chooser"
shot common-scales
changes_region "$frame" 500 xdotool key Home Down Return || fail "the chooser did not close"
shot page-setup-half
xdotool key Return
wait_seconds 20 dialog_up || fail "printing asked for no file name"
xdotool type --delay 20 "$pdf"
xdotool key Return
wait_for 60 test -s "$pdf" || fail "nothing was printed to $pdf" "$work/err.log"
wait_seconds 20 caption_active || fail "the save dialog did not close"
wait_seconds 20 /usr/bin/pdfinfo "$pdf" >/dev/null 2>&1 || fail "the printed file is no PDF"

/usr/bin/pdftoppm -r 600 -gray -png -singlefile "$pdf" "$work/page" || fail "pdftoppm failed"
run=$(/usr/bin/convert "$work/page.png" -threshold 50% -negate -trim -format "%w %h" info:) ||
    fail "the page cannot be read"
set -- $run
length=$(awk -v px="$1" 'BEGIN { printf "%.3f", px * 25.4 / 600 }')
awk -v mm="$length" 'BEGIN { d = mm - 100; exit !(d <= 0.1 && d >= -0.1) }' ||
    fail "at the common scale 1:2 the 200 mm straight printed $length mm long"
echo "printed length at half size $length mm"

# Edit > Select All, then Edit > Transform > Array...: 20 copies 100 m apart. View > Zoom > Show all
# objects then shows them as a row of dots across the plan.
timeout 10 xdotool windowfocus --sync "$win" 2>/dev/null
plan_box="560x300+$((X + 80))+$((Y + 120))"
grab_region "$plan_box" "$work/before-array.png" || fail "no picture of the plan"
menu_keys alt+e a || fail "the Edit menu did not open"
menu_keys alt+e f a || fail "the Edit menu did not open"
wait_seconds 20 dialog_up || fail "Edit > Transform > Array... showed no dialog"
xdotool type --delay 20 "20"
xdotool key Tab
xdotool type --delay 20 "100m"
xdotool key Tab
# The dialog with the typed values as it shows them, in the plan's units.
read -r ax ay aw < <(dialog_corner) || fail "no active array dialog"
wait_seconds 10 matches_kept "${aw}x150+${ax}+${ay}" array-preview ||
    fail "the array dialog differs from $(kept_picture array-preview): $differing"
shot array-preview
xdotool key Return
wait_seconds 20 caption_active || fail "the array dialog did not close"
menu_keys alt+v z a || fail "the View menu did not open"
wait_seconds 20 changed_from "$work/before-array.png" "$plan_box" 500 ||
    fail "the array's copies did not show: Show all objects left the plan as it was"
dark_in() {  # dark_in <x offset>: dark pixels in a third of the plan box
    /usr/bin/convert "$work/region-now.png" -crop "180x300+$1+0" +repage -threshold 50% -negate \
        -format "%[fx:round(mean*w*h)]" info:
}
left=$(dark_in 0) right=$(dark_in 380)
[ "${left:-0}" -gt 0 ] && [ "${right:-0}" -gt 0 ] ||
    fail "the copies do not reach across the plan: $left dark pixels at the left, $right at the right"
echo "plan after the array: $left dark pixels at the left, $right at the right"
shot array-made

# Edit > Draw from coordinates > Line...: start (0.5 m, 0.25 m, 0), end (0.75 m, 0.25 m, 0), Add, Done.
menu_keys alt+e w l || fail "the Edit menu did not open"
wait_seconds 20 dialog_up || fail "Edit > Draw from coordinates > Line... showed no dialog"
xdotool type --delay 20 "0.5m"
xdotool key Tab
xdotool type --delay 20 "0.25m"
xdotool key Tab Tab
xdotool type --delay 20 "0.75m"
xdotool key Tab
xdotool type --delay 20 "0.25m"
shot line-by-coordinates
xdotool key Return Escape
wait_seconds 20 caption_active || fail "the line dialog did not close"

# View > Reference Point List (Ctrl+Alt+R) opens its window over the plan, which keeps the keys; the
# same keys close it and the screen is as it was.
screen_changed() {  # screen_changed <picture>: pixels of the frame that differ from it now
    grab_region "${WIDTH}x${HEIGHT}+${X}+${Y}" "$work/now-frame.png" || return 1
    local n
    n=$(/usr/bin/compare -metric AE -fuzz 5% "$1" "$work/now-frame.png" null: 2>&1)
    echo "${n%%[^0-9]*}"
}
ref_shown() { [ "$(screen_changed "$work/before-ref.png")" -ge 3000 ] 2>/dev/null; }
ref_gone() { [ "$(screen_changed "$work/before-ref.png")" -le 50 ] 2>/dev/null; }
timeout 10 xdotool windowfocus --sync "$win" 2>/dev/null
grab_region "${WIDTH}x${HEIGHT}+${X}+${Y}" "$work/before-ref.png"
xdotool key ctrl+alt+r 2>/dev/null
wait_seconds 20 ref_shown || fail "Ctrl+Alt+R showed no reference point window"
shot reference-points
wait_seconds 10 caption_active || fail "the plan lost the keys to the reference point window"
xdotool key ctrl+alt+r 2>/dev/null
wait_seconds 20 ref_gone || fail "Ctrl+Alt+R again left the reference point window open"

# Help > Diagnostics...: the focus starts on Close; twelve fields back lies "Show star chart", which
# Space ticks; Enter closes and the plan's sky is on.
timeout 10 xdotool windowfocus --sync "$win" 2>/dev/null
menu_keys alt+h period || fail "the Help menu did not open"
wait_seconds 20 dialog_up || fail "Help > Diagnostics... showed no dialog"
shot diagnostics
xdotool key shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab \
    shift+Tab shift+Tab space Return
wait_seconds 20 caption_active || fail "the Diagnostics dialog did not close"

# File > Save As, then leave.
saved="$work/array.qvx"
menu_keys alt+f a || fail "the File menu did not open"
wait_seconds 20 dialog_up || fail "no Save As dialog"
xdotool type --delay 20 "$saved"
xdotool key Return
wait_for 20 test -s "$saved" || fail "the plan was not saved as $saved"
wait_seconds 10 caption_active || fail "the Save As dialog did not close"

# Ctrl+O: the plan with one contour line; Select All (the Data bar shows the line), then Ctrl+H
# shows its profile.
open_plan "$contour"
wait_seconds 20 data_bar_box || fail "no Data bar on the right"
shoot_bar unselected
menu_keys alt+e a || fail "the Edit menu did not open"
wait_seconds 20 bar_differs_from unselected || fail "Select All showed no contour line in the Data bar"
import -window root "$work/before-profile.png" 2>/dev/null
xdotool key ctrl+h 2>/dev/null
wait_seconds 20 dialog_up || fail "Ctrl+H showed no profile of the contour line"
profile_differs_from() {  # profile_differs_from <picture> <pixels>
    import -window root "$work/profile-now.png" 2>/dev/null || return 1
    changed=$(/usr/bin/compare -metric AE -fuzz 5% "$1" "$work/profile-now.png" null: 2>&1)
    [ "${changed%%[^0-9]*}" -ge "$2" ] 2>/dev/null
}
wait_seconds 20 profile_differs_from "$work/before-profile.png" 2000 ||
    fail "Ctrl+H showed no profile graph ($changed pixels changed)"
shot contour-profile
cp "$work/profile-now.png" "$work/profile.png"
# The graph under the caption as kept.
read -r px py pw < <(dialog_corner) || fail "no active profile window"
graph="${pw}x150+${px}+$((py + 22))"
wait_seconds 10 matches_kept "$graph" contour-profile ||
    fail "the profile graph differs from $(kept_picture contour-profile): $differing"
# The first vertex's height typed (Enter applies it and moves to OK): Right picks the
# second vertex and Up raises it one grid step; Enter closes.
xdotool key ctrl+a
xdotool type --delay 20 "0.3m"
xdotool key Return Right Up
wait_seconds 10 profile_differs_from "$work/profile.png" 20 || fail "the profile did not change ($changed pixels)"
shot contour-profile-edited
xdotool key Return
wait_seconds 20 caption_active || fail "the profile dialog did not close"
edited="$work/contour-edited.qvx"
menu_keys alt+f a || fail "the File menu did not open"
wait_seconds 20 dialog_up || fail "no Save As dialog for the contour plan"
xdotool type --delay 20 "$edited"
xdotool key Return
wait_for 20 test -s "$edited" || fail "the contour plan was not saved as $edited"
wait_seconds 10 caption_active || fail "the Save As dialog did not close"

# Ctrl+O: a line from (3, 4, 12) m to the origin and the reference point "Corner" at the origin.
# Ctrl+Alt+R lists "Corner" with empty distances; Select All puts the line's three distances beside it.
open_plan "$reference"
# The dark pixels of the window's rows, below its list's header (the window opens centred).
ref_ink() {
    grab_region "300x120+366+375" "$work/refrows.png" 2>/dev/null || return 1
    /usr/bin/convert "$work/refrows.png" -colorspace gray -threshold 50% -negate \
        -format "%[fx:int(mean*w*h+0.5)]" info: 2>/dev/null
}
ref_ink_above() { [ "$(ref_ink)" -gt "$1" ] 2>/dev/null; }
xdotool key ctrl+alt+r 2>/dev/null
wait_seconds 20 ref_ink_above 20 || fail "the reference point window listed no point"
named=$(ref_ink)
timeout 10 xdotool windowfocus --sync "$win" 2>/dev/null
menu_keys alt+e a || fail "the Edit menu did not open"
wait_seconds 20 ref_ink_above $((named + 40)) || fail "selecting the line showed no distances ($named dark pixels, then $(ref_ink))"
echo "reference rows: $named dark pixels for the name, $(ref_ink) with the distances"
shot reference-distances

# Ctrl+O: the reference point "Corner" alone. Select All and Enter open its sheet on the "Data" page,
# where the name has the keys: "Bench" is typed over it, Alt+S shows the point as a single dot, and OK
# keeps both.
open_plan "$point_plan"
menu_keys alt+e a || fail "the Edit menu did not open"
xdotool key Return
wait_seconds 20 dialog_up || fail "Enter opened no sheet for the reference point"
xdotool key End shift+Home
xdotool type --delay 50 'Bench'
xdotool key alt+s Return
wait_seconds 20 caption_active || fail "the reference point's sheet did not close on OK"
named_plan="$work/reference-named.qvx"
save_as "$named_plan"

timeout 10 xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key --window "$win" alt+F4 2>/dev/null
wait_exit "after Alt+F4" || exit 1
"$list_objects" "$named_plan" >"$work/named.txt" 2>&1 || fail "the named plan cannot be read" "$work/named.txt"
grep -q '^10 WZReferencePoint .* "Bench"$' "$work/named.txt" ||
    fail "the Data page's name did not reach the file: $(cat "$work/named.txt")"
"$list_objects" --styles "$named_plan" >"$work/named-styles.txt" 2>&1 || fail "the named plan cannot be read"
number=$(awk '$2 == "WZReferencePoint" { print $7 }' "$work/named.txt")
grep -q "^$number style 1 " "$work/named-styles.txt" ||
    fail "the single-dot switch did not reach the file: $(cat "$work/named-styles.txt")"

# The contour line: the first vertex at the typed 0.3 m, the second one grid step up (a quarter
# metre, or half a foot in feet units), the third untouched.
"$list_shapes" "$edited" --heights >"$work/contour.txt" 2>&1 || fail "the contour plan cannot be read" "$work/contour.txt"
read -r kind _ count _ _ z0 _ _ z1 _ _ z2 < <(grep '^11 ' "$work/contour.txt")
[ "${kind:-} ${count:-}" = "11 3" ] || fail "no three-vertex contour line saved: $(cat "$work/contour.txt")"
awk -v a="$z0" -v b="$z1" -v c="$z2" 'BEGIN {
    ok = (a > 0.2995 && a < 0.3005) && ((b > 0.2495 && b < 0.2505) || (b > 0.1519 && b < 0.1529)) && c == 0
    exit !ok }' || fail "the contour line's heights are $z0 $z1 $z2"
echo "contour heights: $z0 $z1 $z2"

# The file: the straight, its 20 copies 100 m apart, then the typed line.
"$list_objects" "$saved" >"$work/objects.txt" 2>&1 || fail "the saved plan cannot be read" "$work/objects.txt"
[ "$(wc -l <"$work/objects.txt")" -eq 22 ] || fail "the saved plan holds: $(cat "$work/objects.txt")"
awk 'NR <= 21 { e = $3 - 0.02 - (NR - 1) * 100; if (e > 0.002 || e < -0.002 || $4 != 0.054) exit 1 }' \
    "$work/objects.txt" || fail "the copies are not 100 m apart: $(cat "$work/objects.txt")"
read -r _ _ lsx lsy lex ley _ < <(sed -n 22p "$work/objects.txt")
[ "$lsx $lsy $lex $ley" = "0.500 0.250 0.750 0.250" ] || fail "the typed line lies at $lsx $lsy $lex $ley"
echo "array and typed line: $(sed -n '1p;21p;22p' "$work/objects.txt" | tr '\n' '|')"
"$list_objects" --settings "$saved" >"$work/settings.txt" 2>&1 || fail "the saved settings cannot be read"
grep -q '^stars 1 6$' "$work/settings.txt" || fail "the star sky is not on in the saved plan: $(cat "$work/settings.txt")"
echo "ok"
