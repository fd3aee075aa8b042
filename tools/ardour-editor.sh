#!/usr/bin/env bash
# The plug-in's editor in a real host's GUI: Ardour 7 on a private Xvfb opens a session with the
# plug-in on a track (made with Ardour's Lua session tool), shows its mixer, and the plug-in's
# window is opened with a double click on its processor entry, as a user does. The test finds
# the plug-in's 760 x 630 window in Ardour's window tree and checks in a screenshot (xwd) that
# it is not blank; then drags band 1's gain knob with XTest, saves the session with Ardour's
# own shortcut, and the Lua tool finds the new gain in the saved session.
# Installs what is missing (Ardour; Xvfb, xwd, xwininfo and xdotool come with tools/deps.sh);
# skips only when Ardour cannot be installed. The screenshots stay in <build-dir>/ardour-editor.
# Usage: tools/ardour-editor.sh [build-dir]   (default: build-ardour; the module is built there)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build-ardour}")
source "$root/tools/deps.sh"
solvanta_install_packages xvfb x11-apps x11-utils xdotool

source "$root/tools/ardour/prepare.sh"
solvanta_ardour_prepare_or_exit "$build" "editor test"
work=$ardour_work
shots=$build/ardour-editor
rm -rf "$shots"
mkdir -p "$shots"
start=$SECONDS

fail() {
    echo "FAIL: $1" >&2
    [ -n "${DISPLAY:-}" ] && xwd -root -silent >"$shots/failure.xwd" 2>/dev/null &&
        echo "screenshot: $shots/failure.xwd" >&2
    [ -f "$work/gui.log" ] && tail -n 30 "$work/gui.log" >&2
    exit 1
}

# ---- the session, made by the Lua tool
session=$work/session
run_lua() {
    local status=0
    timeout 180 "$ardour_lua" "$root/tools/ardour/editor-session.lua" "$1" "$session" \
        >"$work/$1.log" 2>&1 || status=$?
    grep -E '^(PASS|FAIL): ' "$work/$1.log" || true
    if [ "$status" -ne 0 ] || ! grep -q '^PASS: ' "$work/$1.log" ||
       grep -q '^FAIL: ' "$work/$1.log"; then
        cat "$work/$1.log"
        fail "the Ardour session ($1) ended with status $status"
    fi
}
echo "-- session"
run_lua create

# ---- Ardour's GUI configured like a user who chose the dummy backend before: no first-run
# wizard, the engine started without its dialog, the mixer as the window's first page.
config=$XDG_CONFIG_HOME/ardour7
mkdir -p "$config"
touch "$config/.a7"
cat >"$config/config" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<Ardour>
  <Config>
    <Option name="hide-dummy-backend" value="0"/>
  </Config>
  <Extra>
    <AudioMIDISetup>
      <EngineStates>
        <State backend="None (Dummy)" driver="Normal Speed" device="Silence" input-device="" output-device="" sample-rate="48000" buffer-size="1024" n-periods="0" input-latency="0" output-latency="0" lm-input="" lm-output="" active="1" use-buffered-io="0" midi-option="1 in, 1 out, Silence" lru="1">
          <MIDIDevices/>
        </State>
      </EngineStates>
    </AudioMIDISetup>
  </Extra>
</Ardour>
XML
cat >"$session/instant.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<instant>
  <Main x="0" y="0" w="1348" h="713" current-tab="mixer"/>
</instant>
XML

# ---- a private X server
xvfb_pid=
gui_pid=
stop() {
    set +e
    if [ -n "$gui_pid" ]; then
        kill "$gui_pid" 2>/dev/null
        wait "$gui_pid" 2>/dev/null
    fi
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
    fi
    rm -rf "$work"
}
trap stop EXIT
Xvfb -displayfd 9 -screen 0 1600x1200x24 -nolisten tcp -noreset 9>"$work/display" \
    >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 100); do
    [ -s "$work/display" ] && break
    sleep 0.05
done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=:$(head -n 1 "$work/display")

# Polls `condition` (a command) every half second for up to $1 seconds.
wait_for() {
    local seconds=$1
    shift
    for _ in $(seq 1 $((seconds * 2))); do
        "$@" && return 0
        kill -0 "$gui_pid" 2>/dev/null || fail "Ardour ended (status of the GUI in gui.log)"
        sleep 0.5
    done
    return 1
}
# The id of the first window of the tree whose line matches the pattern.
window_matching() {
    xwininfo -root -tree 2>/dev/null | awk -v pattern="$1" '$0 ~ pattern {print $1; exit}'
}
has_window() { [ -n "$(window_matching "$1")" ]; }
# Ardour's message boxes have no title: a Return over one presses its default button.
dismiss_messages() {
    local id geometry
    for id in $(xwininfo -root -children 2>/dev/null |
                awk '/has no name\): \("ardour/ {print $1}'); do
        geometry=$(xwininfo -id "$id" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
                    /Width/ {w=$2} /Height/ {h=$2} /Map State: IsViewable/ {v=1}
                    END {if (v && w > 100 && h > 50) print x + w / 2, y + h / 2}')
        [ -n "$geometry" ] || continue
        echo "   a message box of Ardour's closed with Return"
        xdotool mousemove $geometry sleep 0.3 key Return
        sleep 1
    done
}
main_shown() {
    dismiss_messages
    has_window '"editor - Ardour"'
}
# Distinct colours of a window, from its xwd image (header, then the colour map, then pixels).
colours_of() {
    local file=$1 header
    read -r -a header < <(od -An -tu4 --endian=big -N100 -v -w100 "$file")
    local offset=$((header[0] + header[19] * 12))
    tail -c +$((offset + 1)) "$file" | od -An -tx4 -v -w4 | sort -u | wc -l
}

echo "-- Ardour's GUI on $DISPLAY"
gui=$(dpkg -L ardour | grep -E '^/usr/bin/ardour[0-9]*$' | head -n 1)
(cd "$work" && exec timeout 600 "${gui:-ardour}" "$session/editor.ardour") >"$work/gui.log" 2>&1 &
gui_pid=$!
wait_for 90 main_shown || fail "Ardour's main window did not open"
has_window '"Audio/MIDI Setup"' && fail "Ardour asks for an audio setup instead of starting the dummy engine"
sleep 2
xwd -root -silent >"$shots/mixer.xwd"

# The processor entry of the track's strip: the mixer's first strip, below its name, its
# input button and its polarity buttons (Ardour 7.3's layout of a 1348 x 713 window).
plugin_window() { window_matching '"EQ: Solvanta'; }
for attempt in 1 2 3; do
    xdotool mousemove 330 207 sleep 0.2 click --repeat 2 --delay 80 1
    wait_for 10 has_window '"EQ: Solvanta' && break
    dismiss_messages
done
host_window=$(plugin_window)
[ -n "$host_window" ] || fail "no plug-in window after a double click on the plug-in in the mixer"
editor_window=$(xwininfo -tree -id "$host_window" | awk '/ 760x630\+/ {id=$1} END {print id}')
[ -n "$editor_window" ] || fail "Ardour's plug-in window holds no 760 x 630 window: $(xwininfo -tree -id "$host_window")"
sleep 2
xwd -root -silent >"$shots/editor-in-ardour.xwd"
xwd -id "$editor_window" -silent >"$shots/editor-window.xwd"
colours=$(colours_of "$shots/editor-window.xwd")
[ "$colours" -ge 16 ] || fail "the plug-in's 760 x 630 window is blank ($colours colours)"
echo "PASS: the plug-in's editor shows in Ardour: a 760 x 630 window of $colours colours"

# ---- a drag in the editor, saved by Ardour: band 1's gain knob (page 0: its sheet at x 177
# in the band row at y 365, the knob at 15, 8 in the sheet, 30 x 30) dragged 40 pixels up.
read -r x0 y0 < <(xwininfo -id "$editor_window" |
                  awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}')
xdotool mousemove $((x0 + 207)) $((y0 + 388)) sleep 0.3 mousedown 1
for step in $(seq 1 8); do
    xdotool mousemove $((x0 + 207)) $((y0 + 388 - 5 * step)) sleep 0.05
done
xdotool sleep 0.3 mouseup 1 sleep 1
xwd -id "$editor_window" -silent >"$shots/editor-after-drag.xwd"
saved_before=$(stat -c %Y "$session/editor.ardour")
sleep 1
# Ardour's "Save" (Primary-s) with the pointer over its main window.
xdotool mousemove 1200 400 sleep 0.3 key ctrl+s
wait_for 20 test "$(stat -c %Y "$session/editor.ardour")" -gt "$saved_before" ||
    fail "Ardour did not save the session"
sleep 1
kill "$gui_pid" 2>/dev/null || true
wait "$gui_pid" 2>/dev/null || true
gui_pid=
echo "-- the saved session"
run_lua check
echo "Editor tests in Ardour passed in $((SECONDS - start)) s (screenshots in $shots)."
