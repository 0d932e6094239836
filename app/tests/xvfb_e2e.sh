#!/bin/bash
# qvx on a real X display: the main window appears, a screenshot shows the frame, Alt+F4 ends the
# program cleanly, keeping the window placement, and so does SIGTERM, the end of the session.
set -u
qvx="$1"
work=$(mktemp -d)
trap 'kill $xvfb_pid 2>/dev/null; kill $qvx_pid 2>/dev/null; rm -rf "$work"' EXIT

. "$(dirname "$0")/xvfb_lib.sh"
start_xvfb || exit 1

# The X, D-Bus and driver libraries keep allocations for the life of the process; leaks of our
# own code are the unit tests' business, so the sanitizer's leak report is off for this run.
export ASAN_OPTIONS="detect_leaks=0"
export QVX_REGISTRY="$work/registry" XDG_DOCUMENTS_DIR="$work/docs" QVX_SHIPPED_CONTENT=0
SDL_VIDEODRIVER=x11 "$qvx" >"$work/out.log" 2>"$work/err.log" &
qvx_pid=$!

find_frame 30 || { echo "no window"; cat "$work/err.log"; exit 1; }

# A first start asks the start-up wizard before any document: the frame's caption turns inactive
# while the wizard is up; Escape takes its Cancel (a new plan) and the frame is active again.
wait_seconds 30 dialog_up || { echo "no start-up wizard"; tail -3 "$work/pixels.log"; exit 1; }
xdotool windowfocus --sync "$win" 2>/dev/null
press_until_active Escape || { echo "caption colour not found: $pixel"; exit 1; }

# Help > About opens the About box over the frame (its caption turns inactive); Enter closes it.
menu_keys alt+h a || fail "the Help menu did not open"
wait_seconds 20 caption_inactive || { echo "no About box"; tail -3 "$work/pixels.log"; exit 1; }
press_until_active Return || { echo "the About box did not close"; exit 1; }

# The toolbars under the menu bar (the frame active) show their pictures: the
# File bar's Save button is a disk of its own blue.
import -window root "$work/shot.png" 2>/dev/null
blue=$(/usr/bin/convert "$work/shot.png" -crop "${WIDTH}x140+${X}+${Y}" +repage txt:- | grep -ci "#3F51B5")
[ "${blue:-0}" -ge 20 ] || { echo "no toolbar pictures in the frame ($blue pixels of the Save button)"; exit 1; }

# Alt+F4 closes the frame, which ends the program with exit code 0 and keeps its placement.
xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key --window "$win" alt+F4 2>/dev/null
wait_exit "after Alt+F4" || exit 1
grep -q '"WindowPos"' "$work/registry" || { echo "no WindowPos kept"; exit 1; }
grep -q '"Workspace" "v9.00.000" "Primary"' "$work/registry" || { echo "no workspace Primary kept"; exit 1; }

# SIGTERM, as a log-out or shut-down sends it, ends the session: the program saves and exits 0.
# The program log: named after the program, in a folder of that name under the documents.
log="$work/docs/qvx/qvx.log"
[ -f "$log" ] || { echo "no program log at $log"; ls -R "$work/docs"; exit 1; }
sed -i '/"WindowPos"/d' "$work/registry"
SDL_VIDEODRIVER=x11 "$qvx" >"$work/out.log" 2>"$work/err.log" &
qvx_pid=$!
find_frame 30 || { echo "no window at the second start"; exit 1; }
wait_seconds 30 dialog_up || { echo "no start-up wizard at the second start"; exit 1; }
xdotool windowfocus --sync "$win" 2>/dev/null
press_until_active Escape || { echo "the wizard did not close at the second start"; exit 1; }
kill -TERM $qvx_pid
wait_exit "after SIGTERM" || exit 1
grep -q '"WindowPos"' "$work/registry" || { echo "no WindowPos kept at the session end"; exit 1; }
# Each start begins a new log: the one line is the second start's.
[ "$(grep -c 'Normal shutdown' "$log")" -eq 1 ] || { echo "no normal shut-down after SIGTERM"; tail -5 "$log"; exit 1; }
echo "ok"
