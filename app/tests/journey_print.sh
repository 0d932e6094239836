#!/bin/bash
# Printing a plan to scale, as a user does it on a real X display: a plan with one 200 mm straight at
# full size is opened with Ctrl+O, File > Print Setup picks A4 landscape, Ctrl+P prints: the page set-up
# lays the page out, and its Print asks for the PDF's name through a save dialog. The PDF must be one
# A4 landscape page, and the straight on it, rastered at 600 dpi, 200 mm long within 0.1 mm.
# Arguments: qvx, the program that writes the plan.
set -u
qvx="$1"
print_plan="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
plan="$work/straight.qvx"
pdf="$work/printed.pdf"

shot() { [ -n "${QVX_JOURNEY_SHOTS:-}" ] && import -window root "$QVX_JOURNEY_SHOTS/print-$1.png" 2>/dev/null; true; }

"$print_plan" "$plan" 200 || fail "the plan could not be written"

start_new_plan

# Ctrl+O: the file dialog takes the typed name.
timeout 10 xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key ctrl+o 2>/dev/null
wait_seconds 20 dialog_up || fail "Ctrl+O showed no file dialog"
xdotool type --delay 20 "$plan"
xdotool key Return
wait_seconds 20 caption_active || fail "the file dialog did not close"
wait_seconds 30 region_settled "${WIDTH}x${HEIGHT}+$X+$Y" || fail "the opened plan kept changing"

# File > Print Setup: the fifth paper of the list is A4; Landscape by its mnemonic.
menu_keys alt+f u || fail "the File menu did not open"
wait_seconds 20 dialog_up || fail "no Print Setup dialog"
shot setup
xdotool key Down Down Down Down alt+a
wait_seconds 20 region_settled "${WIDTH}x${HEIGHT}+$X+$Y" || fail "the Print Setup dialog kept changing"
shot setup-chosen
xdotool key Return
wait_seconds 10 caption_active || fail "the Print Setup dialog did not close"

# Ctrl+P: the page set-up first; its Print button (the default) asks where the PDF goes.
xdotool key ctrl+p 2>/dev/null
wait_seconds 30 dialog_up || fail "Ctrl+P showed no page set-up"
shot page-setup
# The page set-up gives way to the file dialog.
changes_region "${WIDTH}x${HEIGHT}+$X+$Y" 200 xdotool key Return || fail "Print on the page set-up changed nothing"
wait_seconds 20 dialog_up || fail "printing asked for no file name"
shot save-pdf
xdotool type --delay 20 "$pdf"
xdotool key Return
wait_for 60 test -s "$pdf" || fail "nothing was printed to $pdf" "$work/err.log"
wait_seconds 20 caption_active || fail "the save dialog did not close"
# The file is complete once the program has let go of it.
wait_seconds 20 /usr/bin/pdfinfo "$pdf" >/dev/null 2>&1 || fail "the printed file is no PDF"

info=$(/usr/bin/pdfinfo "$pdf")
echo "$info" | grep -q '^Pages: *1$' || fail "the PDF does not hold one page: $info"
size=$(echo "$info" | awk '/^Page size:/ { printf "%.0f %.0f", $3, $5 }')
[ "$size" = "842 595" ] || fail "the page is not A4 landscape: $size pt"

# The straight: the longest run of dark pixels in one row of the page at 600 dpi.
/usr/bin/pdftoppm -r 600 -gray -png -singlefile "$pdf" "$work/page" || fail "pdftoppm failed"
run=$(/usr/bin/convert "$work/page.png" -threshold 50% -negate -trim -format "%w %h" info:) ||
    fail "the page cannot be read"
set -- $run
width=$1 height=$2
[ "$height" -le 12 ] || fail "more than the straight is printed: dark pixels span ${width}x${height}"
length=$(awk -v px="$width" 'BEGIN { printf "%.3f", px * 25.4 / 600 }')
awk -v mm="$length" 'BEGIN { d = mm - 200; exit !(d <= 0.1 && d >= -0.1) }' ||
    fail "the 200 mm straight printed $length mm long"
echo "printed length $length mm"

# The page set-up's OK is a change of the plan: leaving asks, and No leaves the plan as it was.
timeout 10 xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key --window "$win" alt+F4 2>/dev/null
wait_seconds 20 dialog_up || fail "leaving after the page set-up asked nothing"
xdotool key n
wait_exit "after No on Exit" || exit 1
echo "ok"
