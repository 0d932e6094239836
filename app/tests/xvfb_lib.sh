# Helpers the Xvfb runs of qvx share; sourced, not run. A journey calls journey_begin, which makes
# a fresh folder `work` (removed at exit) and starts the display; start_xvfb sets DISPLAY and xvfb_pid.
# A journey never sleeps a fixed time between an action and its check: it waits for what the user
# would see, with the helpers below. Only a wait on the program's own clock (a train running for a
# while) sleeps, on a line ending in the comment "# the program's clock" (scripts/journey_sleep_check.py
# refuses any other sleep in a journey).

# OCR and the picture tools spread their work over OpenMP threads that spin while they wait: with
# more of them than free cores, as on a crowded machine running journeys side by side, one reading
# could take minutes. One thread each.
export OMP_THREAD_LIMIT=1 MAGICK_THREAD_LIMIT=1

# Starting a process is the dearest thing a journey does (tens of milliseconds of CPU on a small
# virtual machine), and journeys sleep between looks hundreds of times: sleep waits on a pipe that
# never speaks instead of starting the sleep program.
exec {qvx_sleep_fd}<> <(:)
sleep() {  # sleep <seconds>
    read -r -t "$1" -u "$qvx_sleep_fd" _ || true
}

# The grabber runs as a server beside the journey once the display is up (start_xvfb): a look at the
# screen is then a line written and its answer read, without starting a program. The answer is read
# whole before it is passed on, so that a reader stopping early (grep -m1) leaves none of it behind
# for the next look. Long pixel listings come from a grabber of their own: the shell reads a pipe a
# byte at a time.
qvx_grab() {  # qvx_grab <grabber's arguments...>
    if [ -n "${qvx_grab_pid:-}" ] && kill -0 "$qvx_grab_pid" 2>/dev/null; then
        qvx_ask "$@"
        local code=$?
        printf '%s' "$qvx_answer"
        return $code
    fi
    "$QVX_SCREEN_GRAB" "$@"
}
# The grabber's answer in qvx_answer, for a caller that would otherwise read it through a subshell
# (each costs a fork).
qvx_ask() {  # qvx_ask <grabber's arguments...>
    qvx_answer=""
    if [ -n "${qvx_grab_pid:-}" ] && kill -0 "$qvx_grab_pid" 2>/dev/null; then
        local IFS=$'\t' line
        printf '%s\n' "$*" >&"$qvx_grab_in"
        while IFS= read -r line <&"$qvx_grab_out"; do
            case $line in
            "@@end "*) return "${line#@@end }" ;;
            esac
            qvx_answer+="$line"$'\n'
        done
        qvx_grab_pid=""
    fi
    qvx_answer=$("$QVX_SCREEN_GRAB" "$@")
}

# Whole-screen shots come from the program's own grabber (QVX_SCREEN_GRAB, set by the test) where
# it is given: journeys poll the screen, and ImageMagick's import costs most of a CPU-second a shot.
import() {
    if [ -n "${QVX_SCREEN_GRAB:-}" ] && [ $# -eq 3 ] && [ "$1" = "-window" ] && [ "$2" = "root" ]; then
        qvx_grab "$3"
        return
    fi
    command import "$@"
}
# A part of the screen (WxH+X+Y) as a PNG, as ImageMagick's text listing of its pixels, or the box
# around its pixels of one colour ("X Y W H" from the part's corner; none found fails).
grab_region() {  # grab_region <region> <file.png>
    if [ -n "${QVX_SCREEN_GRAB:-}" ]; then
        qvx_grab --region "$1" "$2"
        return
    fi
    command import -window root "$2" 2>/dev/null && /usr/bin/convert "$2" -crop "$1" +repage "$2"
}
grab_txt() {  # grab_txt <region>
    if [ -n "${QVX_SCREEN_GRAB:-}" ]; then
        "$QVX_SCREEN_GRAB" --txt "$1"
        return
    fi
    command import -window root "$work/txt.png" 2>/dev/null &&
        /usr/bin/convert "$work/txt.png" -crop "$1" +repage txt:- 2>/dev/null
}
# The number of pixels of a part of the screen that pass a test written as ImageMagick's -fx takes it
# ("(r + g + b < 0.4) ? 1 : 0"); with a file, the whole screen is kept there too.
count_pixels() {  # count_pixels <fx> <region> [<file.png>]
    if [ -n "${QVX_SCREEN_GRAB:-}" ]; then
        qvx_grab --count "$1" "$2" ${3:+"$3"}
        return
    fi
    local shot=${3:-$work/count.png}
    command import -window root "$shot" 2>/dev/null &&
        /usr/bin/convert "$shot" -crop "$2" +repage -fx "$1" -format "%[fx:round(mean*w*h)]" info: 2>/dev/null
}
colour_box() {  # colour_box <RRGGBB> <region>
    if [ -n "${QVX_SCREEN_GRAB:-}" ]; then
        qvx_grab --bbox "$1" "$2"
        return
    fi
    command import -window root "$work/box.png" 2>/dev/null || return 1
    local box
    box=$(/usr/bin/convert "$work/box.png" -crop "$2" +repage -fill black +opaque "#$1" -fill white -opaque "#$1" \
        -trim -format "%X %Y %w %h" info: 2>/dev/null) || return 1
    set -- $box
    [ "$3" -gt 1 ] || [ "$4" -gt 1 ] || return 1
    echo "${1#+} ${2#+} $3 $4"
}
screen_pixel() {  # screen_pixel x y: "R,G,B #RRGGBB" or ImageMagick's form of it
    if [ -n "${QVX_SCREEN_GRAB:-}" ]; then
        qvx_grab --pixel "$1" "$2"
        return
    fi
    command import -window root "$work/pixel.png" 2>/dev/null || return 1
    /usr/bin/convert "$work/pixel.png" -format "%[pixel:p{$1,$2}]" info:
}

# The Options dialog: its caption bar found (sets bx, by: its top left corner), the first screen row
# with more than 800 pixels of the active caption's blue while the dialog is up, and opened through
# the Tools menu.
find_dialog() {
    import -window root "$work/dialog.png" 2>/dev/null || return 1
    local width
    width=$(/usr/bin/identify -format %w "$work/dialog.png" 2>/dev/null) || return 1
    by=$(/usr/bin/convert "$work/dialog.png" -fill black +opaque "#0A246A" -fill white -opaque "#0A246A" \
        -colorspace gray -scale "1x!" txt:- 2>/dev/null |
        awk -F'[,:( ]+' -v w="$width" 'NR > 1 && $3 * w / 255 > 800 { print $2; exit }')
    [ -n "$by" ] || return 1
    bx=$(/usr/bin/convert "$work/dialog.png" -crop "${width}x4+0+$by" +repage -fill black +opaque "#0A246A" -trim \
        -format "%X" info: 2>/dev/null)
    bx=${bx#+}
    [ -n "$bx" ]
}
open_options() {
    menu_keys alt+t o || fail "the Tools menu did not open" "$work/err.log"
    # The frame's own caption is of that blue too until the dialog takes the focus from it.
    wait_seconds 30 dialog_up || fail "Tools > Options opened no dialog" "$work/err.log"
    wait_seconds 30 find_dialog || fail "Tools > Options opened no dialog" "$work/err.log"
}
# Clicks the n-th page (from 0) in the Options dialog's list and waits until the dialog's caption,
# which names the page, changes: a click on a field of the page before it shows would miss it.
options_page() {  # options_page <n>
    local region="400x14+$((bx + 150))+$((by + 3))"
    grab_region "$region" "$work/caption-before.png" || return 1
    xdotool mousemove $((bx + 62)) $((by + 48 + 29 * $1)) click 1
    wait_seconds 20 changed_from "$work/caption-before.png" "$region" 20
}
# The check boxes of the Options page in the last picture find_dialog took, as the user sees them:
# a box's sunken edge, 12 pixels of dark grey over a darker row, in the page's left column; top to
# bottom, one "x y" (its 9 x 9 inside's corner) a line. Rows are as high as their captions need, so a
# box is found, not counted off in units.
option_checks() {
    local left=$((bx + 120)) top=$((by + 28))
    /usr/bin/convert "$work/dialog.png" -crop "30x420+$left+$top" +repage txt:- 2>/dev/null |
        awk -F'[ ,:]+' -v left="$left" -v top="$top" '
        NR > 1 { c = $0; sub(/.*#/, "", c); p[$1, $2] = substr(c, 1, 6) }
        END { for (y = 0; y < 420; y++)
                  for (x = 0; x < 18; x++) {
                      if (p[x, y] != "808080" || p[x - 1, y] == "808080" || p[x + 1, y + 1] != "404040") continue
                      for (n = 0; p[x + n, y] == "808080"; n++) {}
                      if (n == 12) print left + x + 2, top + y + 2 } }'
}
# The n-th box of the page shown, once it is drawn: the caption names the page before its controls show,
# and the page before may still stand there, so the boxes must stand in the same places twice running.
option_check_shown() {  # option_check_shown <n>
    find_dialog || return 1
    local now
    now=$(option_checks | tr '\n' ' ')
    [ "$now" = "${option_checks_before:-}" ] || { option_checks_before=$now; return 1; }
    option_check_at "$1"
}
# The box found last shows its tick: dark pixels in its middle.
option_ticked() {
    local n
    n=$(count_pixels "(r + g + b < 0.6) ? 1 : 0" "7x7+$((check_x - 3))+$((check_y - 3))")
    [ "${n:-0}" -ge 5 ]
}
option_check_at() {  # option_check_at <n>: sets check_x, check_y, the middle of the n-th box (from 0)
    local found
    found=$(option_checks | sed -n "$(($1 + 1))p")
    [ -n "$found" ] || return 1
    read -r check_x check_y <<<"$found"
    check_x=$((check_x + 4)) check_y=$((check_y + 4))
}

# Xvfb picks a free display number itself, so runs side by side never share one.
start_xvfb() {
    local i
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for ((i = 0; i < 100; i++)); do [ -s "$work/display" ] && break; sleep 0.1; done
    [ -s "$work/display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; return 1; }
    export DISPLAY=":$(head -n1 "$work/display")"
    for ((i = 0; i < 100; i++)); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
    xdpyinfo >/dev/null 2>&1 || { echo "Xvfb did not start"; cat "$work/xvfb.log"; return 1; }
    if [ -n "${QVX_SCREEN_GRAB:-}" ]; then
        coproc qvx_grab_fds { exec "$QVX_SCREEN_GRAB" --serve; }
        qvx_grab_pid=$qvx_grab_fds_PID
        # The shell closes a coprocess's own descriptors in pipelines; copies stay open there.
        exec {qvx_grab_in}>&"${qvx_grab_fds[1]}" {qvx_grab_out}<&"${qvx_grab_fds[0]}"
    fi
}

wait_for() {  # wait_for <seconds> <command...>
    local limit=$1 tries; shift
    for ((tries = 0; tries < limit * 10; tries++)); do "$@" && return 0; sleep 0.1; done
    return 1
}

# A fifth of a second between the first ten tries, which most waits need no more than, then half a
# second: a long wait is for a slow program, which its watcher's looks would slow further.
# The command runs anew on each try; a "$(...)" among its arguments is counted once, before waiting.
wait_seconds() {  # wait_seconds <seconds> <command...>: by the clock, for slow commands
    local until=$((SECONDS + $1)) tries=0; shift
    while [ $SECONDS -lt $until ]; do
        "$@" && return 0
        tries=$((tries + 1))
        if [ $tries -le 10 ]; then sleep 0.2; else sleep 0.5; fi
    done
    return 1
}

# Waits for the program's frame and sets win, X, Y, WIDTH and HEIGHT from it.
find_frame() {  # find_frame <seconds>
    wait_for "$1" xdotool search --name '^Quorvantis' >/dev/null 2>&1 || return 1
    win=$(xdotool search --name '^Quorvantis' | head -1)
    eval "$(xdotool getwindowgeometry --shell "$win")"
}

# The frame's caption colour (placed at 40,30 on a first start) is one of the given ones.
caption_colour_is() {  # caption_colour_is <colour...>
    pixel=$(screen_pixel $((X + 240)) $((Y + 40))) || return 1
    echo "caption pixel: $pixel" >>"$work/pixels.log"
    local colour
    for colour in "$@"; do
        case "$pixel" in *"$colour"*) return 0 ;; esac
    done
    return 1
}
caption_active() { caption_colour_is "10,36,106" "0A246A" "0a246a"; }
# The inactive colour, while a window of the program's own has the focus; before the frame is first
# painted its caption shows neither colour.
caption_inactive() { caption_colour_is "128,128,128" "808080"; }
# A dialog that has come up and stays up: the inactive caption twice, half a second apart.
dialog_up() { caption_inactive && sleep 0.5 && caption_inactive; }
# The top row of the active caption in the screen's middle column, where dialogs open; another window
# opened over it moves it.
active_caption_top() { grab_txt "1x1024+640+0" | grep -i -m1 "#0A246A" | sed 's/^0,\([0-9]*\):.*/\1/'; }
caption_moved() { local t; t=$(active_caption_top); [ -n "$t" ] && [ "$t" != "$1" ]; }
caption_top_is() { [ "$(active_caption_top)" = "$1" ]; }

# A key that arrives while the display window is still taking the focus can be lost: press again.
press_until_active() {  # press_until_active <key>
    for _ in 1 2 3 4 5; do
        xdotool key "$1" 2>/dev/null
        wait_seconds 4 caption_active && return 0
    done
    return 1
}

# A file's inode, time and size: a save renames a new file over the old one, so once the stamp
# differs from one taken before the save, the file is whole.
file_stamp() { stat -c '%i %y %s' "$1" 2>/dev/null; }
file_changed_from() {  # file_changed_from <file> <stamp taken before>
    local now
    now=$(file_stamp "$1") && [ -n "$now" ] && [ "$now" != "$2" ]
}
# In a train plan's listing (the train plan program's --list): where its locomotive stands, "x y".
loco_at() { sed -n 's/^group .* rolling 1 loco 1 at \([^ ]* [^ ]*\) .*/\1/p' "$1"; }
# Ctrl+S over a plan saved before: waits for the new file.
save_again() {  # save_again <file>
    local before
    before=$(file_stamp "$1")
    key ctrl+s
    wait_seconds 30 file_changed_from "$1" "$before" || fail "Ctrl+S did not save $1 again"
}

# In the hill sample's saved plan, listed in <objects>: a portal (a group of six boxes) on the north
# straight (y 1.16, x below 1.5), turned across it.
portal_across_north_straight() {  # portal_across_north_straight <objects>
    local portal x0 y0 x1 y1
    portal=$(awk '$2 == "WZGroup" && / members 6 / && ($4 + $6) / 2 > 1.1 && ($3 + $5) / 2 < 1.5 { print $3, $4, $5, $6 }' \
        "$1")
    echo "portal on the straight: $portal" >>"$work/pixels.log"
    [ -n "$portal" ] || fail "no portal lies on the north straight in the saved plan" "$1"
    read -r x0 y0 x1 y1 <<<"$portal"
    awk -v x0="$x0" -v y0="$y0" -v x1="$x1" -v y1="$y1" 'BEGIN {
        across = (x1 - x0 < 0.09) && (y1 - y0 > 0.1)
        on = ((y0 + y1) / 2 > 1.15) && ((y0 + y1) / 2 < 1.17)
        exit !(across && on) }' || fail "the portal is not turned across the straight, on it: $portal"
}

# The plan saved as $work/<name>.qvx and its objects listed (list_objects) into $work/<name>.txt.
save_listed() {  # save_listed <name>
    save_as "$work/$1.qvx"
    "$list_objects" "$work/$1.qvx" >"$work/$1.txt" 2>&1 || fail "the saved plan cannot be read" "$work/$1.txt"
}
# The drag changes at least <pixels> of the region, and the plan settles after it.
drawn() {  # drawn <what> <region> <pixels> <drag points...>
    local what=$1 region=$2 pixels=$3
    shift 3
    grab_region "$region" "$work/before.png" || fail "no picture of the plan"
    drag "$@"
    wait_seconds 10 changed_from "$work/before.png" "$region" "$pixels" || fail "$what is not on the plan"
    wait_seconds 10 plan_still || fail "the plan did not settle after $what"
}
# A value typed into a row of a template on the Data bar: the row chosen by a click, F2, the value,
# Enter; the row shows it.
type_into_template_row() {  # type_into_template_row <row> <value>
    shoot_bar before_row || fail "no picture of the Data bar"
    local bar="170x$((14 * 14))+$((box_x - 180))+$((box_y + 23))"
    changes_region "$bar" 20 xdotool mousemove $((box_x - 100)) "$(row_y "$1")" click 1 ||
        fail "a click on the template's row $1 did not choose it"
    changes_region "$bar" 20 xdotool key F2 || fail "F2 opened no editor on the template's row $1"
    xdotool type --delay 30 "$2"
    xdotool key Return
    wait_seconds 10 bar_differs_from before_row || fail "the template's row $1 did not take $2"
}
# The screenshots kept where the run asks for them.
keep_shots() { [ -n "${QVX_JOURNEY_SHOTS:-}" ] && cp "$work"/*.png "$QVX_JOURNEY_SHOTS"/ 2>/dev/null; true; }

# Waits until qvx (qvx_pid) has ended and checks it ended with exit code 0.
wait_exit() {  # wait_exit <what>
    local until=$((SECONDS + 60))
    while [ $SECONDS -lt $until ] && kill -0 "$qvx_pid" 2>/dev/null; do sleep 0.1; done
    if kill -0 "$qvx_pid" 2>/dev/null; then echo "qvx did not exit $1"; return 1; fi
    wait "$qvx_pid"
    local code=$?
    [ $code -eq 0 ] || { echo "qvx exit code $code $1"; cat "$work/err.log"; return 1; }
}

# The Tool Kit docked on the left, looked for in the frame's left 90 pixels: one "group x y checked"
# line a button, top to bottom (x, y its centre on the screen): group 1 the four tool families, 2 the
# current tool's entries, 3 the current entry's methods; checked is 1 for a sunken button. Fails where
# no kit shows. The grabber reads the buttons (e2e/ToolKitButtons.h).
kit_buttons() {
    [ -n "${QVX_SCREEN_GRAB:-}" ] || { echo "the Tool Kit is read by QVX_SCREEN_GRAB, which is not set" >&2; return 2; }
    qvx_grab --kit "60x$((HEIGHT - 80))+$((X + 30))+$((Y + 60))"
}
kit_icons() { kit_buttons | awk '{ print $1, $2, $3 }'; }
# The number of buttons in each group, as "4 14 9".
kit_shape() { kit_icons | awk '{ n[$1]++; g = $1 } END { for (i = 1; i <= g; i++) printf "%s%d", (i > 1 ? " " : ""), n[i] }'; }
kit_shape_is() { [ "$(kit_shape)" = "$1" ]; }

# Clicks the n-th button of a group once the kit has the given shape.
kit_click() {  # kit_click <group> <n> <shape>
    wait_seconds 20 kit_shape_is "$3" || { echo "the Tool Kit shows buttons \"$(kit_shape)\", not \"$3\""; return 1; }
    local at
    at=$(kit_icons | awk -v g="$1" -v n="$2" '$1 == g && ++i == n { print $2, $3 }')
    [ -n "$at" ] || return 1
    xdotool mousemove $at click 1
}
# True when the n-th button of a group is checked.
kit_checked() {  # kit_checked <group> <n>
    kit_buttons | awk -v g="$1" -v n="$2" '$1 == g && ++i == n { found = $4 } END { exit found != 1 }'
}

# The plan window's caption (the active caption colour below the frame's own caption and bars):
# sets cx, cy (its top left) and cw (its width).
plan_caption() {
    local found
    found=$(colour_box 0A246A "${WIDTH}x$((HEIGHT - 100))+${X}+$((Y + 100))") || return 1
    set -- $found
    [ "${4:-0}" -ge 10 ] || return 1
    cx=$((X + $1)) cy=$((Y + 100 + $2)) cw=$3
}
# Waits until the plan window stands still (the same place twice running).
plan_settled() {
    plan_caption || return 1
    local before="$cx $cy $cw"
    sleep 0.3
    plan_caption && [ "$before" = "$cx $cy $cw" ]
}

# A press, a drag through the given points (the tools take a move at most every 200 ms) and a release.
drag() {  # drag x0 y0 x1 y1 ...
    press_and_move "$@"
    sleep 0.25
    xdotool mouseup 1
}
# The press and the moves of a drag, the button still held (for what shows only while it is).
press_and_move() {  # press_and_move x0 y0 x1 y1 ...
    xdotool mousemove "$1" "$2" mousedown 1
    shift 2
    while [ $# -ge 2 ]; do
        sleep 0.25
        xdotool mousemove "$1" "$2"
        shift 2
    done
}

# A press and a carry through the given points at the same pace, the region watched to change at
# each (the select tool holds a picked object still for a moment after the press, so that a click
# does not move it); the button stays held. carry_step is the step that changed nothing.
carry_through() {  # carry_through <region> x0 y0 x1 y1 ...
    local region=$1
    xdotool mousemove "$2" "$3" mousedown 1
    shift 3
    carry_step=0
    while [ $# -ge 2 ]; do
        carry_step=$((carry_step + 1))
        sleep 0.25
        changes_region "$region" 10 xdotool mousemove "$1" "$2" || return 1
        shift 2
    done
}

# Keys typed into the frame, which is given the focus first.
key() {  # key <key...>
    xdotool windowfocus --sync "$win" 2>/dev/null
    xdotool key --window "$win" "$@" 2>/dev/null
}

# The start every journey shares: a fresh folder as home and registry, its own X display, and no
# leak report (the X, D-Bus and driver libraries keep allocations for the life of the process; leaks
# of our own code are the unit tests' business). The caller sets qvx. The shipped libraries and plans
# are not copied into the bare documents folder unless the journey sets QVX_SHIPPED_CONTENT=1.
journey_begin() {
    work=$(mktemp -d)
    xvfb_pid=""
    qvx_pid=""
    watchdog_pid=""
    trap 'kill $watchdog_pid $qvx_pid $xvfb_pid 2>/dev/null; rm -rf "$work"' EXIT
    start_xvfb || exit 1
    watch_journey
    export ASAN_OPTIONS="detect_leaks=0"
    export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" QVX_REGISTRY="$work/registry" \
        XDG_DOCUMENTS_DIR="$work/docs" QVX_SHIPPED_CONTENT="${QVX_SHIPPED_CONTENT:-0}"
    mkdir -p "$HOME"
}

# A journey that hangs is stopped before the test's time runs out, with the steps it took last (each
# traced into a file) and the screen, instead of being killed without a word. QVX_JOURNEY_TIMEOUT is
# the test's time.
watch_journey() {
    [ -n "${QVX_JOURNEY_TIMEOUT:-}" ] || return 0
    exec {qvx_trace_fd}>"$work/trace.log"
    BASH_XTRACEFD=$qvx_trace_fd
    PS4='+ ${SECONDS}s ${BASH_SOURCE[0]##*/}:${LINENO}: '
    set -x
    trap 'exit 1' TERM
    local journey=$$
    (
        set +x
        sleep $((QVX_JOURNEY_TIMEOUT > 40 ? QVX_JOURNEY_TIMEOUT - 20 : QVX_JOURNEY_TIMEOUT / 2))
        echo "the journey hung; its last steps, then what they did last:"
        grep -E "^\++ [0-9]+s $(basename "$0"):" "$work/trace.log" | tail -n 6
        echo "..."
        grep -v -E ': (sleep|read -r -t|true)( |$)' "$work/trace.log" | tail -n 12
        if [ -n "${QVX_JOURNEY_SHOTS:-}" ]; then
            command import -window root "$QVX_JOURNEY_SHOTS/$(basename "$0" .sh)-hung.png" 2>/dev/null
        fi
        pkill -TERM -P "$journey" -x 'xdotool|tesseract|convert|compare|import|timeout' 2>/dev/null
        kill -TERM "$journey"
    ) &
    watchdog_pid=$!
}

# Ends the journey as failed: why, the end of a log, and with QVX_JOURNEY_SHOTS set to a folder the
# screen and the pictures and logs taken so far, to look at.
fail() {  # fail <why> [<log>]
    echo "$1"
    [ -n "${2:-}" ] && tail -3 "$2"
    if [ -n "${QVX_JOURNEY_SHOTS:-}" ]; then
        import -window root "$QVX_JOURNEY_SHOTS/$(basename "$0" .sh)-failed.png" 2>/dev/null
        cp "$work"/*.png "$work"/*.log "$QVX_JOURNEY_SHOTS"/ 2>/dev/null
        # The program's own log, in the documents folder the journey gave it.
        find "$work" -name qvx.log -exec cp {} "$QVX_JOURNEY_SHOTS/program.log" \; 2>/dev/null
    fi
    exit 1
}

# The Data bar is the upper docking bar on the right; its close box (a 3 x 3 cross of black pixels)
# is the highest one there. Sets box_x and box_y.
data_bar_box() {
    import -window root "$work/root.png" 2>/dev/null || return 1
    local found
    found=$(/usr/bin/convert "$work/root.png" -crop "300x560+$((X + 700))+$((Y + 100))" +repage txt:- 2>/dev/null |
        awk -F'[ ,:]+' -v left=$((X + 700)) -v top=$((Y + 100)) '
        NR > 1 && $0 ~ /#000000/ { black[$1, $2] = 1 }
        END { for (k in black) { split(k, p, SUBSEP); x = p[1]; y = p[2]
                  if (black[x + 2, y] && black[x + 1, y + 1] && black[x, y + 2] && black[x + 2, y + 2] &&
                      !black[x + 1, y] && !black[x, y + 1]) print top + y + 1, left + x + 1 } }' | sort -n | head -1)
    [ -n "$found" ] || return 1
    read -r box_y box_x <<<"$found"
}
# The tree's rows below the close box, 14 pixels apart from the heading row.
row_y() { echo $((box_y + 16 + 14 * $1)); }
# A picture of the tree's first 14 rows under the heading (which the tree marks once it has the focus).
shoot_bar() {  # shoot_bar <name>
    grab_region "170x$((14 * 14))+$((box_x - 180))+$((box_y + 23))" "$work/$1.png"
}
bar_differs_from() {  # bar_differs_from <name>
    pixels_changed "$work/$1.png" "170x$((14 * 14))+$((box_x - 180))+$((box_y + 23))" 10% "$work/barnow.png" &&
        [ "$changed_count" -ge 20 ]
}
# The text tesseract reads in a row of the tree (row_y; not the chosen row, white on blue), in row.txt;
# and whether it holds a text.
read_data_row() {  # read_data_row <row>
    grab_region "170x14+$((box_x - 180))+$(($(row_y "$1") - 7))" "$work/row.png" || return 1
    /usr/bin/convert "$work/row.png" -colorspace gray -resize 400% "$work/row-big.png" 2>/dev/null
    tesseract "$work/row-big.png" - --psm 7 2>/dev/null | tr -s ' \n' ' ' >"$work/row.txt"
    echo "row $1: $(cat "$work/row.txt")" >>"$work/ocr.log"
}
data_row_reads() { read_data_row "$1" && grep -q -- "$2" "$work/row.txt"; }  # data_row_reads <row> <text>

# With QVX_MANUAL_SHOTS set to a folder (`make manual`), a part of the screen is kept there as
# <name>.png for the manual's pictures.
# Without a region, the program's window as it is now.
manual_shot() {  # manual_shot <name> [<region>]
    [ -n "${QVX_MANUAL_SHOTS:-}" ] || return 0
    local region=${2:-}
    if [ -z "$region" ]; then
        local WIDTH HEIGHT X Y WINDOW SCREEN
        eval "$(xdotool getwindowgeometry --shell "$win")"
        region="${WIDTH}x${HEIGHT}+$X+$Y"
    fi
    grab_region "$region" "$QVX_MANUAL_SHOTS/$1.png"
}

# A stand-in for xdg-open records each page or file the program opens, one a line in $OPENED.
record_opened() {
    mkdir -p "$work/bin"
    cat >"$work/bin/xdg-open" <<'OPENER'
#!/bin/sh
printf '%s\n' "$*" >>"$OPENED"
OPENER
    chmod +x "$work/bin/xdg-open"
    export OPENED="$work/opened.txt" PATH="$work/bin:$PATH"
}
opened_count() { [ -f "$OPENED" ] && wc -l <"$OPENED" || echo 0; }
opened_at_least() { [ "$(opened_count)" -ge "$1" ]; }
last_opened() { tail -n 1 "$OPENED"; }

# Starts qvx with the given arguments and waits for its frame (sets qvx_pid and what find_frame sets).
start_qvx() {
    SDL_VIDEODRIVER=x11 "$qvx" "$@" >"$work/out.log" 2>"$work/err.log" &
    qvx_pid=$!
    find_frame 120 || fail "no window" "$work/err.log"
}
# A first start asks the start-up wizard; Escape takes its Cancel, a new plan, which opens with the
# draw tools on the Tool Kit. A sanitizer build on a busy machine can take a minute to get there.
start_new_plan() {
    start_qvx "$@"
    wait_seconds 90 dialog_up || fail "no start-up wizard" "$work/pixels.log"
    timeout 10 xdotool windowfocus --sync "$win" 2>/dev/null
    press_until_active Escape || fail "the start-up wizard did not close"
    wait_seconds 20 kit_shape_is "4 14 9" || fail "the plan did not open with the draw tools: \"$(kit_shape)\""
}

# Waits of the library journeys: the library bar's tree below the data bar on the frame's right.
library_tree() { echo "175x195+$((X + 800))+$((Y + 386))"; }
# The status bar's "Loading ..." texts of the libraries have ended in "Ready": a short word at the
# pane's left and nothing after it.
ready_shown() {
    local word rest
    word=$(count_pixels "(r + g + b < 1.2) ? 1 : 0" "60x16+$((X + 44))+$((Y + 610))") &&
        rest=$(count_pixels "(r + g + b < 1.2) ? 1 : 0" "240x16+$((X + 104))+$((Y + 610))") &&
        [ "$word" -gt 10 ] && [ "$rest" -eq 0 ]
}
# The library bar has listed every shipped library: its tree's rows, the status bar's "Ready" after
# their "Loading" texts, and the tree standing still; tx, ty, tw, th are then its text (library_text).
# Until then the tree grows, and a scroll stops at the end of the rows listed so far.
wait_libraries_listed() {
    wait_seconds 60 library_rows_at_least 12 ||
        fail "the library bar does not list the shipped libraries" "$work/pixels.log"
    wait_seconds 60 ready_shown || fail "the status bar did not end the libraries' loading with \"Ready\""
    wait_seconds 20 region_settled "$(library_tree)" 1 || fail "the library bar does not stand still"
    library_text || fail "the library bar's rows are gone"
}
# The text tesseract reads in a region, in <name>.txt.
read_region() {  # read_region <region> <name>
    grab_region "$1" "$work/$2.png" || return 1
    /usr/bin/convert "$work/$2.png" -colorspace gray -resize 300% "$work/$2-big.png" 2>/dev/null
    tesseract "$work/$2-big.png" - 2>/dev/null | tr -s ' \n' ' ' >"$work/$2.txt"
    echo "$2: $(cat "$work/$2.txt")" >>"$work/ocr.log"
}
# Its text rows, as the box of their dark pixels: tx, ty (top left on the screen), tw, th.
library_text() {
    grab_region "$(library_tree)" "$work/tree.png" 2>/dev/null || return 1
    local box
    box=$(/usr/bin/convert "$work/tree.png" -threshold 40% -negate -trim -format "%w %h %X %Y" info: 2>/dev/null)
    read -r tw th tx ty <<<"$box"
    tx=$((${tx#+} + X + 800)) ty=$((${ty#+} + Y + 386))
    [ "${tw:-0}" -gt 5 ] && [ "${th:-0}" -gt 5 ]
}
# The red pictures of the vehicles a rolling-stock library lists in the library bar's tree ($tree): the
# corner of their box, when three rows at least show.
car_icons() {
    local found
    found=$(colour_box 961E1E "$tree") || return 1
    set -- $found
    [ "${4:-0}" -ge 35 ] || return 1
    echo "$((X + 800 + $1)) $((Y + 386 + $2))"
}
# The pictures in the same place twice running: icon_x and icon_y are their corner.
cars_listed() {
    local now
    now=$(car_icons) || return 1
    [ "$now" = "${cars_before:-}" ] || { cars_before=$now; return 1; }
    read -r icon_x icon_y <<<"$now"
}
library_rows_at_least() {  # library_rows_at_least <n>: rows of 16 pixels, the height of the tree's pictures
    library_text && echo "tree text $tw x $th at $tx,$ty" >>"$work/pixels.log" && [ $(((th + 8) / 16)) -ge "$1" ]
}
# The marked picture (red track on a yellow tile) of a remembered turnout, on one row only: the middle
# of that row on the screen is within a few pixels of y.
library_marked_row_is() {  # library_marked_row_is <y>
    local box at
    box=$(colour_box FFDC00 "$(library_tree)") || return 1
    set -- "$1" $box
    echo "marked box $box" >>"$work/pixels.log"
    [ "$5" -le 16 ] || return 1
    at=$((Y + 386 + $3 + $5 / 2))
    [ $((at - $1)) -le 6 ] && [ $(($1 - at)) -le 6 ]
}
# A part dragged from its row of the tree (tx from library_text) and let go in the plan at x, y: it
# follows the pointer there before the button is let go.
drag_part_to() {  # drag_part_to <row y> <x> <y> <what>
    xdotool mousemove $((tx + 70)) "$1" mousedown 1 mousemove $((tx + 60)) "$1"
    xdotool mousemove "$2" "$3"
    wait_seconds 10 inked_at_least 20 $(($2 - 5)) $(($3 - 25)) 40 50 ||
        { xdotool mouseup 1; fail "the $4 does not follow the pointer into the plan" "$work/pixels.log"; }
    xdotool mousemove $(($2 + 2)) "$3" mouseup 1
}
# A click of the Draw Turnout tool at x, y lays a turnout there.
lay_turnout_at() {  # lay_turnout_at <x> <y>
    local free="120x60+$(($1 - 30))+$(($2 - 30))"
    grab_region "$free" "$work/free.png"
    xdotool mousemove $(($1 - 2)) $(($2 - 10)) mousemove "$1" "$2" click 1
    wait_seconds 10 changed_from "$work/free.png" "$free" 20 || fail "the Draw Turnout tool laid no turnout"
}

# A new plan's window, the Draw family's freehand lines, the plan zoomed in by three wheel notches, and
# a straight 200 pixels long from x0 at each height given below top (x0 and top are set).
draw_zoomed_straights() {  # draw_zoomed_straights <dy...>
    start_new_plan
    cascade_plan
    pick_freehand_lines
    xdotool mousemove $((cx + 150)) $((cy + 150))
    wheel_zoom 4 3 || fail "three wheel notches did not zoom the plan in"
    x0=$((cx + 60)) top=$((cy + 110))
    local dy y
    for dy in "$@"; do
        y=$((top + dy))
        drag $x0 $y $((x0 + 60)) $y $((x0 + 140)) $y $((x0 + 200)) $y
    done
}

# A first start into the Layout Wizard: the start-up wizard's second choice (Down, then Enter). The
# start-up wizard closes first and the plan opens before the Layout Wizard comes over it, its caption
# elsewhere. Sets wizard_region, where the wizard's pages show.
start_layout_wizard() {
    start_qvx "$@"
    wait_seconds 90 dialog_up || fail "no start-up wizard"
    timeout 10 xdotool windowfocus --sync "$win" 2>/dev/null
    local startup_top
    startup_top=$(active_caption_top)
    changes_region "${WIDTH}x${HEIGHT}+$X+$Y" 20 xdotool key Down ||
        fail "Down did not choose the start-up wizard's second choice"
    xdotool key Return
    wait_seconds 60 layout_wizard_up "$startup_top" ||
        fail "the start-up wizard's second choice opened no Layout Wizard"
    wizard_region="500x300+$((X + 260))+$((Y + 150))"
}
# The active caption elsewhere first: the start-up wizard still up reads as a dialog, and once it has
# gone the frame's own caption is the active one until the Layout Wizard comes.
layout_wizard_up() { caption_moved "$1" && dialog_up && caption_moved "$1"; }
# Enter takes the Layout Wizard page's default and turns to the next page; on the last one it finishes.
wizard_turn_page() {  # wizard_turn_page <what>
    grab_region "$wizard_region" "$work/page-before.png" || fail "no screen to grab"
    xdotool key Return
    wait_seconds 20 wizard_page_turned || fail "Enter on $1 of the Layout Wizard changed nothing"
    # A page half drawn already differs from the last one: the next Enter waits for the whole page.
    caption_active || wait_seconds 20 region_settled "$wizard_region" ||
        fail "the Layout Wizard's page after $1 did not settle"
}
wizard_page_turned() { caption_active || changed_from "$work/page-before.png" "$wizard_region" 200; }
# Enter on every page to Finish: the plan the wizard's defaults make.
wizard_defaults() {
    local page
    for page in 1 2 3 4 5 6 7 8; do
        caption_active && break
        wizard_turn_page "page $page"
    done
    wait_seconds 20 caption_active || fail "the Layout Wizard did not finish"
}

# File > Save As with the typed name; the file must appear and the dialog close.
# The File menu must show before its key: one typed sooner can be lost on a busy machine.
# A command still at work when Save As is chosen (its progress wait handles the keys) drops it, so a
# user who sees no dialog chooses it once more.
save_as() {  # save_as <file>
    local region="320x400+$X+$((Y + 40))" try
    for try in 1 2; do
        grab_region "$region" "$work/menu-before.png" || fail "no screen to grab"
        xdotool key alt+f 2>/dev/null
        wait_seconds 20 menu_shown "$region" || fail "Alt+F opened no File menu"
        xdotool key a 2>/dev/null
        wait_seconds 20 caption_inactive && break
    done
    caption_inactive || fail "no Save As dialog"
    save_dialog_takes "$1"
}
# The Save As dialog up: the typed name, Return, and the file must appear and the dialog close.
save_dialog_takes() {  # save_dialog_takes <file>
    rm -f "$1"
    xdotool type --delay 8 "$1"
    xdotool key Return
    wait_for 20 test -s "$1" || fail "the plan was not saved as $1"
    wait_seconds 10 caption_active || fail "the Save As dialog did not close"
}

# A key whose command changes a plan that had no changes: the command is done once the caption is
# active again and shows the plan's changed mark, which the program adds when idle. A command that
# takes a while shows "Just a moment" meanwhile, and keys typed then go to that dialog and are lost.
key_changing_plan() {  # key_changing_plan <key>
    local caption="600x20+$X+$((Y + 30))"
    grab_region "$caption" "$work/caption-before.png" || fail "no screen to grab"
    key "$1"
    wait_seconds 60 caption_changed "$caption" || fail "$1 did not mark the plan changed"
}
caption_changed() { caption_active && changed_from "$work/caption-before.png" "$1" 20; }

# A menu command by keys: the first key opens a menu, and each next key is typed once the screen
# under the menu bar has changed (the menu or submenu it opened is up); a key typed before the menu
# shows can be lost on a busy machine. The pointer is moved off the menus first.
menu_keys() {  # menu_keys <key...>
    local region="640x560+$X+$((Y + 40))"
    xdotool mousemove $((X + WIDTH - 5)) $((Y + HEIGHT - 5))
    while [ $# -gt 1 ]; do
        grab_region "$region" "$work/menu-before.png" || return 1
        key "$1"
        shift
        wait_seconds 30 menu_shown "$region" || return 1
    done
    key "$1"
}
menu_shown() {  # menu_shown <region>: the region differs from menu-before.png
    changed_from "$work/menu-before.png" "$1" 200
}
# The region now differs from the picture taken of it before in at least that many pixels (with a
# fuzz, pixels that differ by less do not count); the region is kept as region-now.png.
changed_from() {  # changed_from <picture> <region> <pixels> [<fuzz>]
    pixels_changed "$1" "$2" "${4:-0%}" "$work/region-now.png" && [ "$changed_count" -ge "$3" ]
}
# The number of the region's pixels that differ from the picture's, in changed_count; the region is
# kept as the file.
pixels_changed() {  # pixels_changed <picture> <region> <fuzz> <file.png>
    local n
    if [ -n "${QVX_SCREEN_GRAB:-}" ]; then
        qvx_ask --differs "$1" "$2" "$3" "$4" || return 1
        n=$qvx_answer
    else
        grab_region "$2" "$4" || return 1
        n=$(/usr/bin/compare -metric AE -fuzz "$3" "$1" "$4" null: 2>&1)
    fi
    changed_count=${n%%[^0-9]*}
    [ -n "$changed_count" ]
}

# A right click that opens a pop-up menu, and waits until the menu shows: the menu's face colour
# covers more of the screen around the pointer than before the click. A key typed before the menu is
# up goes to the window under it on a busy machine.
menu_face_around() {  # menu_face_around <x> <y>: pixels of the menu face within 200 pixels of x, y
    local left=$(($1 > 200 ? $1 - 200 : 0)) top=$(($2 > 200 ? $2 - 200 : 0))
    count_pixels "(abs(r * 255 - 212) < 0.5 && abs(g * 255 - 208) < 0.5 && abs(b * 255 - 200) < 0.5) ? 1 : 0" \
        "400x400+$left+$top"
}
popup_face_grew() {  # popup_face_grew <x> <y> <pixels before>; keeps the count in popup_open_face
    local now
    now=$(menu_face_around "$1" "$2") || return 1
    popup_open_face=$now
    [ "$now" -ge $(($3 + 2000)) ]
}
popup_at() {  # popup_at <x> <y>; popup_closed then tells when the menu has gone
    xdotool mousemove "$1" "$2"
    popup_x=$1 popup_y=$2
    popup_face=$(menu_face_around "$1" "$2") || return 1
    xdotool click 3
    wait_seconds 20 popup_face_grew "$1" "$2" "$popup_face"
}
# The menu has gone: less than half of its face is left (the click may have changed other bars).
popup_closed() {
    local now
    now=$(menu_face_around "$popup_x" "$popup_y") || return 1
    [ "$now" -le $(((popup_face + popup_open_face) / 2)) ]
}

# Window > Cascade gives the plan (maximised on a first start) a caption of its own to find it by.
cascade_plan() {
    menu_keys alt+w c || fail "the Window menu did not open"
}

# The line entry's freehand method picked on the Tool Kit; then the plan window is found (cx, cy, cw).
pick_freehand_lines() {
    kit_click 2 1 "4 14 9" || fail "no line entry on the Tool Kit"
    kit_click 3 1 "4 14 9" || fail "no methods for lines"
    wait_seconds 10 kit_checked 3 1 || fail "freehand lines were not picked"
    wait_seconds 20 plan_settled || fail "no plan window"
}

# A picture of the plan's corner (260 x 120 pixels near the plan window's top left, cx and cy), saved
# as <name>.png in the journey's folder, to compare with later ones.
shoot() {  # shoot <name>
    grab_region "260x120+$((cx + 30))+$((cy + 90))" "$work/$1.png"
}
# The number of pixels in which the plan differs from a picture taken before.
differs_from() {  # differs_from <name>
    local n
    n=$(/usr/bin/compare -metric AE -fuzz 10% "$work/$1.png" "$work/now.png" null: 2>&1)
    echo "${n%%[^0-9]*}"
}
# The plan differs from a picture taken before in at least that many pixels (100 unless given).
differs_much_from() {  # differs_much_from <name> [<pixels>]
    shoot now || return 1
    local n
    n=$(differs_from "$1")
    [ -n "$n" ] && [ "$n" -ge "${2:-100}" ]
}
# Waits until the plan looks like a picture taken before (at most a few pixels apart).
looks_like() {  # looks_like <name>
    shoot now || return 1
    local n
    n=$(differs_from "$1")
    [ -n "$n" ] && [ "$n" -le 4 ]
}
# The plan has stopped changing: a picture a moment after the last one looks like it.
plan_still() {
    cp "$work/now.png" "$work/still.png" 2>/dev/null || { shoot still || return 1; }
    sleep 0.3
    looks_like still
}

# A part of the screen against the picture kept beside the journey as <journey>_<name>.png, a few
# pixels apart at most (QVX_KEEP_PICTURES=1 writes the kept picture anew, to be looked at before it is
# committed); differing holds ImageMagick's count.
kept_picture() { echo "$(dirname "$0")/$(basename "$0" .sh)_$1.png"; }
matches_kept() {  # matches_kept <region> <name>
    if [ -n "${QVX_KEEP_PICTURES:-}" ]; then
        grab_region "$1" "$work/$2.png" || return 1
        cp "$work/$2.png" "$(kept_picture "$2")"
    fi
    pixels_changed "$(kept_picture "$2")" "$1" 10% "$work/$2.png" || return 1
    differing=$changed_count
    [ "$differing" -le 40 ]
}

# The active dialog's top left corner and width on the screen, from its caption's blue (which a
# selected text below shares: the height is not the caption's).
dialog_corner() {
    local box
    box=$(colour_box 0A246A "${WIDTH}x${HEIGHT}+${X}+${Y}") || return 1
    set -- $box
    echo "$((X + $1)) $((Y + $2)) $3"
}

# The number of dark pixels (track; not the light grey grid) in a box of the last plan screenshot.
inked() {  # inked <x> <y> <width> <height>
    /usr/bin/convert "$work/plan.png" -crop "${3}x${4}+${1}+${2}" +repage -colorspace gray -threshold 50% \
        -negate -format "%[fx:round(mean*w*h)]" info:
}
# Whether a box of a new plan screenshot holds at least <count> dark pixels (logged to pixels.log).
inked_at_least() {  # inked_at_least <count> <x> <y> <width> <height>
    import -window root "$work/plan.png" 2>/dev/null || return 1
    local n
    n=$(inked "$2" "$3" "$4" "$5")
    echo "inked $2,$3 ${4}x$5: $n" >>"$work/pixels.log"
    [ "${n:-0}" -ge "$1" ]
}
# The top dialog's caption (the first row of more than 250 pixels of the active caption's blue): its
# top left corner (dlg_x, dlg_y).
top_dialog() {
    grab_region "${WIDTH}x${HEIGHT}+$X+$Y" "$work/dialogs.png" || return 1
    local row left
    row=$(/usr/bin/convert "$work/dialogs.png" -fill black +opaque "#0A246A" -fill white -opaque "#0A246A" \
        -colorspace gray -scale "1x!" txt:- 2>/dev/null |
        awk -F'[,:( ]+' -v w="$WIDTH" 'NR > 1 && $3 * w / 255 > 250 { print $2; exit }')
    [ -n "$row" ] || return 1
    left=$(/usr/bin/convert "$work/dialogs.png" -crop "${WIDTH}x1+0+$row" +repage txt:- 2>/dev/null |
        awk -F'[,:]' '/#0A246A/ { print $1; exit }')
    [ -n "$left" ] || return 1
    dlg_x=$((X + left)) dlg_y=$((Y + row))
}
# Waits until the topmost dialog stands still (the same place twice running): one still being placed
# takes clicks elsewhere.
top_dialog_settled() {
    top_dialog || return 1
    local before="$dlg_x $dlg_y"
    sleep 0.3
    top_dialog && [ "$before" = "$dlg_x $dlg_y" ]
}

# The throttle: a window of the button-face colour over the 3D view, below the plan window's caption
# (cx, cy, cw); sets throttle_left and throttle_top. find_throttle waits for it to stand in the same
# place twice running: a window still being placed would put every later look at its needle off.
throttle_box() {
    local found
    found=$(colour_box D4D0C8 "${cw}x200+${cx}+$((cy + 20))") || return 1
    set -- $found
    # The throttle's own width (the region may cut it; grey scenery below may add to its height): a 3D
    # view not yet drawn is grey all over too.
    [ "${3:-0}" -ge 250 ] && [ "${3:-0}" -le 330 ] && [ "${4:-0}" -ge 90 ] || return 1
    throttle_left=$((cx + $1)) throttle_top=$((cy + 20 + $2))
}
find_throttle() {
    throttle_box || return 1
    local was="$throttle_left $throttle_top"
    sleep 0.3
    throttle_box && [ "$throttle_left $throttle_top" = "$was" ]
}

# The throttle's Follow box: the white square in its bottom right corner (sets follow_x, follow_y).
follow_box() {
    local found
    found=$(colour_box FFFFFF "60x30+$((throttle_left + 230))+$((throttle_top + 72))") || return 1
    set -- $found
    [ "${3:-0}" -ge 8 ] && [ "${3:-0}" -le 14 ] || return 1
    follow_x=$((throttle_left + 230 + $1 + $3 / 2)) follow_y=$((throttle_top + 72 + $2 + $4 / 2))
}
# Clicks on the speed slider's groove at its far end (full) or its start (zero): each click pages the
# thumb ten steps towards the pointer, so a dozen bring it there. (The throttle's keys are the 3D view's.)
throttle_to() {  # throttle_to full|zero
    local x=$((throttle_left + 42))
    [ "$1" = full ] && x=$((throttle_left + 222))
    xdotool mousemove "$x" $((throttle_top + 40)) click --repeat 12 --delay 120 1
}
# At least the given number of green (grass) pixels in a region; the count goes to pixels.log.
green_at_least() {  # green_at_least <region> <pixels>
    local n
    n=$(count_pixels "(g > r + 0.15 && g > b + 0.15) ? 1 : 0" "$1")
    echo "green $1: $n" >>"$work/pixels.log"
    [ "${n:-0}" -ge "$2" ]
}
# Stone: grey, neither the beige hillside, the green ground nor the brown track.
stone_at_least() {  # stone_at_least <region> <pixels>
    local n
    n=$(count_pixels "(abs(r - g) < 0.05 && abs(g - b) < 0.06 && r > 0.3 && r < 0.8) ? 1 : 0" "$1")
    echo "stone $1: $n" >>"$work/pixels.log"
    [ "${n:-0}" -ge "$2" ]
}
# Starts qvx on the hill sample copied to $work/hill.qvx and waits for its green ground in the plan;
# with "3d", then clicks the 3D View button until the plan is in 3D (a click lost while the plan still
# opens shows the plan's own ground) and waits for the ground in the 3D view, whose region it leaves
# in $view.
open_hill_sample() {  # open_hill_sample [3d]
    start_qvx "$work/hill.qvx"
    echo "frame at $X,$Y" >>"$work/pixels.log"
    wait_seconds 60 green_at_least "600x380+$((X + 100))+$((Y + 130))" 30000 ||
        fail "the terrain sample opened showing nothing of itself" "$work/pixels.log"
    [ "${1:-}" = 3d ] || return 0
    enter_3d_by_button || fail "the terrain sample did not go to 3D" "$work/pixels.log"
    view="900x440+$((X + 50))+$((Y + 130))"
    wait_seconds 90 green_at_least "$view" 60000 || fail "the terrain sample's 3D view shows no ground" "$work/pixels.log"
}
# Where a lit colour shows in a region: "left top width height" of its pixels (within 15% unless
# told), the screen kept in the file.
lit_box() {  # lit_box <RRGGBB> <region> <file.png> [<fuzz %>]
    import -window root "$3" 2>/dev/null || return 1
    /usr/bin/convert "$3" -crop "$2" +repage -fuzz "${4:-15}%" -fill black +opaque "#$1" \
        -fill white -opaque "#$1" -trim -format "%X %Y %w %h" info: 2>/dev/null
}
# The colour's middle within the middle half of the region across and its middle third down.
lit_in_middle() {  # lit_in_middle <RRGGBB> <region> <file.png> [<fuzz %>]
    local b w h
    read -r w h _ <<<"${2//[x+]/ }"
    b=$(lit_box "$@") || return 1
    set -- $b
    [ "${3:-0}" -ge 4 ] || return 1
    local mx=$((${1#+} + $3 / 2)) my=$((${2#+} + $4 / 2))
    echo "lit at $mx $my in ${w}x$h" >>"$work/pixels.log"
    [ $((mx - w / 2)) -le $((w / 4)) ] && [ $((w / 2 - mx)) -le $((w / 4)) ] &&
        [ $((my - h / 2)) -le $((h / 3)) ] && [ $((h / 2 - my)) -le $((h / 3)) ]
}

# Waits of the properties, mesh, settings, commands and shapes journeys

# The whole screen, kept before keys or clicks to see what they change.
whole_screen="1280x1024+0+0"
keep_screen() { grab_region "$whole_screen" "$work/screen-before.png"; }
# The screen differs from the kept picture in at least that many pixels and has stopped changing: a
# second look a moment later differs from the first in fewer than 20 (a caret blinks).
screen_changed() {  # screen_changed <pixels>
    changed_from "$work/screen-before.png" "$whole_screen" "$1" || return 1
    cp "$work/region-now.png" "$work/screen-changed.png"
    sleep 0.2
    pixels_changed "$work/screen-changed.png" "$whole_screen" 0% "$work/region-now.png" && [ "$changed_count" -lt 20 ]
}
# A command (keys, clicks), then a wait until the screen shows what it changes (at least that many
# pixels).
shown_after() {  # shown_after <pixels> <command...>
    local pixels=$1
    shift
    keep_screen || return 1
    "$@"
    wait_seconds 20 screen_changed "$pixels"
}
keys_shown() {  # keys_shown <pixels> <key...>
    local pixels=$1
    shift
    shown_after "$pixels" xdotool key "$@"
}
# Text typed into the focused field.
typed_shown() {  # typed_shown <pixels> <text>
    shown_after "$1" xdotool type --delay 50 "$2"
}
# Wheel notches up where the pointer stands, each waited for in the plan's ruler (cx, cy, cw from
# plan_caption): a notch zooms from where the one before left the plan.
wheel_zoom_in() {  # wheel_zoom_in <notches>
    local ruler="$((cw - 40))x14+$((cx + 20))+$((cy + 18))" notch
    for ((notch = 1; notch <= $1; notch++)); do
        grab_region "$ruler" "$work/ruler.png" || return 1
        xdotool click 4
        wait_seconds 10 changed_from "$work/ruler.png" "$ruler" 20 || return 1
    done
}
# Keys one at a time, each once the one before shows in the region (at least that many of its pixels
# changed): a key typed while a wizard still turns its page is lost on a busy machine.
keys_each_shown() {  # keys_each_shown <region> <pixels> <key...>
    local region=$1 pixels=$2 k
    shift 2
    for k in "$@"; do
        changes_region "$region" "$pixels" xdotool key "$k" || { echo "$k changed nothing on the screen"; return 1; }
    done
}
# A key n times over, as arguments of xdotool key: xdotool key $(repeat_key 8 Tab).
repeat_key() {  # repeat_key <n> <key>
    local i
    for ((i = 0; i < $1; i++)); do printf '%s ' "$2"; done
}
# A command's output, the same at two looks a moment apart, is kept in steady: a count taken while
# the program still paints is off.
steady_output() {  # steady_output <command...>
    local before
    before=$("$@") || return 1
    sleep 0.3
    steady=$("$@") || return 1
    [ -n "$steady" ] && [ "$steady" = "$before" ]
}

# Waits of the trains, dialogs, 3D, options, layers, scenery, data bar, select and models journeys
# Runs a command (a click, keys) and waits until a region of the screen differs from its picture
# taken before in at least that many pixels: the program has handled what the command did.
changes_region() {  # changes_region <region> <pixels> <command...>
    local region=$1 pixels=$2
    shift 2
    grab_region "$region" "$work/change-before.png" || return 1
    "$@"
    wait_seconds 20 changed_from "$work/change-before.png" "$region" "$pixels"
}
# A region shows the same picture twice running, the given seconds apart: at most that many of its
# pixels differ by more than the fuzz. The later picture is kept in the file.
region_still() {  # region_still <seconds> <region> <pixels> <fuzz> <file.png>
    grab_region "$2" "$work/still-before.png" || return 1
    sleep "$1"
    pixels_changed "$work/still-before.png" "$2" "$4" "$5" && [ "$changed_count" -le "$3" ]
}
# A command holds at every look for the given seconds: what must not come (a message box) has had
# that long to show.
holds_for() {  # holds_for <seconds> <command...>
    local until=$((SECONDS + $1))
    shift
    "$@" || return 1
    while [ $SECONDS -lt $until ]; do
        sleep 0.5
        "$@" || return 1
    done
}
# The message at the left of the status line, on a frame where a first start places it.
status_region() { echo "300x14+$((X + 44))+$((Y + 608))"; }
# Ctrl+O with the file's name typed: waits until the frame's caption, which names the plan shown,
# has changed.
open_plan() {  # open_plan <file>
    local caption="600x20+$X+$((Y + 30))"
    timeout 10 xdotool windowfocus --sync "$win" 2>/dev/null
    grab_region "$caption" "$work/caption-before.png" || fail "no screen to grab"
    xdotool key ctrl+o 2>/dev/null
    wait_seconds 20 dialog_up || fail "Ctrl+O showed no file dialog"
    xdotool type --delay 20 "$1"
    xdotool key Return
    wait_seconds 30 caption_changed "$caption" || fail "Ctrl+O did not open $1"
}
# Another dialog than the one whose caption's corner and width dialog_corner gave before is up.
other_dialog_up() {  # other_dialog_up <dialog_corner's answer taken before>
    local now
    now=$(dialog_corner) && [ "$now" != "$1" ] && dialog_up
}

# Waits of the track, edit, view, terrain and exchange journeys

# The part of the screen of w x h pixels around a point.
region_around() {  # region_around <x> <y> <w> <h>
    echo "${3}x${4}+$(($1 - $3 / 2))+$(($2 - $4 / 2))"
}
# Wheel notches over the plan window plan_caption found (button 4 zooms in, 5 out): waits until its top
# ruler shows the new scale and the plan stands still.
wheel_zoom() {  # wheel_zoom <button> <notches>
    changes_region "$((cw - 60))x12+$((cx + 30))+$((cy + 20))" 20 xdotool click --repeat "$2" --delay 50 "$1" &&
        wait_seconds 20 plan_still
}
# A part of the screen stands still: two looks a moment apart differ in fewer pixels than given (5
# unless told; with a fuzz, pixels that differ by less do not count).
region_settled() {  # region_settled <region> [<pixels> [<fuzz>]]
    region_still 0.3 "$1" $((${2:-5} - 1)) "${3:-0%}" "$work/still-now.png"
}

# The text entry's box method picked on the Tool Kit and a box dragged across the plan window
# (plan_caption's cx, cy; tx, ty the box's first corner): waits for the text editor it opens.
drag_text_box() {
    kit_click 2 4 "4 14 9" || fail "no text entry on the Tool Kit"
    wait_seconds 10 kit_shape_is "4 14 5" || fail "the text entry shows no methods: \"$(kit_shape)\""
    kit_click 3 1 "4 14 5" || fail "no box text method"
    wait_seconds 10 kit_checked 3 1 || fail "box texts were not picked"
    wait_seconds 20 plan_settled || fail "no plan window"
    tx=$((cx + 60)) ty=$((cy + 70))
    drag $tx $ty $((tx + 100)) $((ty + 30)) $((tx + 240)) $((ty + 50))
    wait_seconds 20 dialog_up || fail "no text editor after the box was dragged"
}

# File > Export > Screen to file with the typed name: waits until the picture is written and the
# dialog has gone.
screen_to_file() {  # screen_to_file <file.bmp>
    menu_keys alt+f r s || fail "File > Export did not open"
    wait_seconds 60 dialog_up || fail "Screen to file asked for no file"
    xdotool type --delay 20 "$1"
    xdotool key Return
    wait_for 30 test -s "$1" || fail "Screen to file wrote no picture"
    wait_seconds 10 caption_active || fail "the screen picture export did not end"
}

# The status bar's 3D button shows a red picture while the plan is in 3D and a blue one in 2D (the
# message pane beside it names commands the pointer passes over, so it cannot tell).
status_shows_3d() {
    local n
    n=$(count_pixels "(r > 0.8 && g < 0.2 && b < 0.2) ? 1 : 0" "16x12+$((X + 600))+$((Y + 608))") || return 1
    [ "${n:-0}" -ge 60 ]
}
# The 3D View button, the first of the View bar, shows its orange cube once the plan can go to 3D.
view_bar_offers_3d() {
    local n
    n=$(count_pixels "(r > 0.7 && g > 0.35 && g < 0.75 && b < 0.35) ? 1 : 0" "24x24+$((X + 278))+$((Y + 56))") ||
        return 1
    [ "${n:-0}" -ge 30 ]
}
# Clicks the 3D View button until the status bar shows the plan in 3D. A click that came while the
# plan was still opening is lost, as a user's would be, and is given again once the button is offered;
# a click taken late is never given twice.
enter_3d_by_button() {
    local try
    for try in 1 2 3; do
        wait_seconds 60 view_bar_offers_3d || return 1
        xdotool mousemove $((X + 289)) $((Y + 67)) click 1
        wait_seconds 40 status_shows_3d && return 0
        view_bar_offers_3d || { wait_seconds 60 status_shows_3d; return; }
    done
    return 1
}

# The Mesh Editor window opens in the middle of the screen; its Undo button's caption is greyed until a
# drag changes the terrain (undo_x, undo_y: the button's middle).
undo_x=750 undo_y=518
undo_darkest() {  # the darkest red of the button's caption; 255 where no button face shows there
    local darkest=255 hex face=0
    for hex in $(grab_txt "30x8+$((undo_x - 15))+$((undo_y - 4))" | grep -o '#[0-9A-Fa-f]\{6\}'); do
        [ "$hex" = "#D4D0C8" ] && face=$((face + 1))
        [ $((16#${hex:1:2})) -lt "$darkest" ] && darkest=$((16#${hex:1:2}))
    done
    [ "$face" -ge 60 ] && echo "$darkest" || echo 255
}
undo_greyed() { local d; d=$(undo_darkest); [ "$d" -ge 96 ] && [ "$d" -le 192 ]; }
undo_enabled() { [ "$(undo_darkest)" -lt 64 ]; }

# A straight typed by its coordinates in metres (Edit > Draw from coordinates > Line...): start x, y,
# end x, y; Add, and the dialog closes.
type_line() {  # type_line <x0> <y0> <x1> <y1>
    menu_keys alt+e w l || fail "the Edit menu did not open"
    wait_seconds 20 dialog_up || fail "Edit > Draw from coordinates > Line... showed no dialog"
    xdotool type --delay 20 "$1m"
    xdotool key Tab
    xdotool type --delay 20 "$2m"
    xdotool key Tab Tab
    xdotool type --delay 20 "$3m"
    xdotool key Tab
    xdotool type --delay 20 "$4m"
    xdotool key Return Escape
    wait_seconds 20 caption_active || fail "the line dialog did not close"
}

# Brick red, as the shipped Brick texture's bricks show in the dialogs and in 3D.
brick_red() {  # brick_red <region>
    count_pixels "(r > 0.2 && r > 1.5 * g && r > 1.5 * b) ? 1 : 0" "$1"
}
brick_in_dialogs() {
    local n
    n=$(brick_red "700x400+$((X + 250))+$((Y + 140))")
    echo "brick in the dialogs: $n" >>"$work/pixels.log"
    [ "${n:-0}" -ge 3000 ]
}

# On an object's open sheet, three pages back from its first is the Texture page: Space ticks "Use a
# texture", which opens the plan's texture list (empty); Alt+I imports the Brick picture, Enter takes it
# and the sheet is back on top. Keeps the list as texture-list.png.
brick_from_sheet() {  # brick_from_sheet <Brick picture>
    local sheet_top list_top
    sheet_top=$(active_caption_top)
    xdotool key ctrl+shift+Tab ctrl+shift+Tab ctrl+shift+Tab space
    wait_seconds 20 caption_moved "$sheet_top" || fail "Use a texture opened no texture list"
    list_top=$(active_caption_top)
    xdotool key alt+i
    wait_seconds 20 caption_moved "$list_top" || fail "Import opened no file dialog"
    xdotool type --delay 20 "$1"
    xdotool key Return
    wait_seconds 20 caption_top_is "$list_top" || fail "the file dialog did not close"
    wait_seconds 20 brick_in_dialogs || fail "the imported Brick texture does not show in the list" "$work/pixels.log"
    import -window root "$work/texture-list.png"
    xdotool key Return
    wait_seconds 20 caption_top_is "$sheet_top" || fail "the texture list did not close on Enter"
}
