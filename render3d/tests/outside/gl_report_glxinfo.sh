#!/bin/bash
# The GL report against an outside reader of the same GL: glxinfo -B on an X display names the same
# vendor, renderer and compatibility-profile version as the report read from our off-screen context,
# and the report's head line gives that version's numbers. Skips (77) when the tools are missing.
set -u
probe="$1"
for tool in Xvfb glxinfo xdpyinfo; do
    command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
xvfb_pid=""
trap 'kill $xvfb_pid 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; echo "--- report"; cat "$work/report.txt"; echo "--- glxinfo"; cat "$work/glxinfo.txt"; exit 1; }

Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { cat "$work/xvfb.log"; echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
for _ in $(seq 1 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

export ASAN_OPTIONS="detect_leaks=0"
: >"$work/glxinfo.txt"
"$probe" >"$work/report.txt" 2>&1 || fail "the probe read no report"
glxinfo -B >"$work/glxinfo.txt" 2>&1 || fail "glxinfo failed"

value() {  # value <file> <label>: the text after "<label>: " on its first line
    sed -n "s/^[[:space:]]*$2: //p" "$1" | head -n1
}
for label in "OpenGL vendor string" "OpenGL renderer string"; do
    ours=$(value "$work/report.txt" "$label")
    theirs=$(value "$work/glxinfo.txt" "$label")
    [ -n "$ours" ] && [ "$ours" = "$theirs" ] || fail "$label: report \"$ours\", glxinfo \"$theirs\""
done
ours=$(value "$work/report.txt" "OpenGL version string")
theirs=$(value "$work/glxinfo.txt" "OpenGL version string")
[ -n "$theirs" ] || theirs=$(value "$work/glxinfo.txt" "OpenGL core profile version string")
[ -n "$ours" ] && [ "$ours" = "$theirs" ] || fail "version: report \"$ours\", glxinfo \"$theirs\""
numbers=$(echo "$ours" | grep -o '^[0-9]*\.[0-9]*')
grep -q "^OpenGL version $numbers, [0-9]* extensions$" "$work/report.txt" ||
    fail "the report's head line does not give version $numbers"

# The report's table against eglinfo's list of the same display's configurations: every
# configuration eglinfo says renders OpenGL has its line, with the same colour, depth and stencil
# bits; the format in use is starred once.
if command -v eglinfo >/dev/null 2>&1; then
    eglinfo 2>/dev/null | sed -n '/^Surfaceless platform/,/^[A-Z][a-z]* platform/p' |
        awk 'function hex(s,   i, n) { n = 0; for (i = 3; i <= length(s); i++) n = n * 16 + index("0123456789abcdef", tolower(substr(s, i, 1))) - 1; return n }
             $1 ~ /^0x/ && substr($0, 50, 1) == "y" { printf "%d %d %d %d %d %d %d\n", hex($1), $4, $5, $6, $7, $8, $9 }' \
        >"$work/egl.txt"
    [ -s "$work/egl.txt" ] || fail "eglinfo lists no OpenGL configuration of the surfaceless platform"
    # eglinfo's "gl" column is the 50th. Table lines by column: index 2-4, red 37-38, green 43-44, blue 49-50, alpha 55-56, depth 70-71,
    # stencil 73-74 (a count shown as "." is 0).
    grep -E '^[ *][ 0-9]{3}: ' "$work/report.txt" |
        awk '{ n = split("2 3 37 2 43 2 49 2 55 2 70 2 73 2", c, " "); line = ""
               for (i = 1; i < n; i += 2) { v = substr($0, c[i], c[i + 1]); gsub(/[ .]/, "", v); line = line (v == "" ? 0 : v) " " }
               print substr(line, 1, length(line) - 1) }' >"$work/ours.txt"
    diff "$work/egl.txt" "$work/ours.txt" >"$work/table.diff" || { cat "$work/table.diff"; fail "the report's table differs from eglinfo's configurations"; }
    [ "$(grep -c '^\*' "$work/report.txt")" = 1 ] || fail "the report stars no format, or more than one"
fi
echo "ok: $ours, $(wc -l <"$work/ours.txt" 2>/dev/null || echo 0) formats"
