#!/usr/bin/env bash
# The whole program: the real executable, started through scripts/run from
# the folder of the user's files, on an X server of its own, driven
# with real key events (xdotool) and closed as a window manager closes a
# window (WM_DELETE_WINDOW), with a temporary configuration folder, home and
# working directory. Screenshots go into the temporary folder, which is kept
# when a step fails.
#
# Usage: whole_program_test.sh VELKARO WM_CLOSE BAR_PICTURE CLIPBOARD_TEXT
#   VELKARO         the executable
#   WM_CLOSE        the helper that sends WM_DELETE_WINDOW to a window
#   BAR_PICTURE     the helper that draws the command bar saying a text
#   CLIPBOARD_TEXT  the helper that prints the clipboard's text
# What the program says is read as a user reads it: the command bar of a
# screenshot is compared with the bar drawn saying the expected words, and
# a message dialog's text is copied to the clipboard with the keys a user
# copies it with.
# With VELKARO_KEEP_TEMP=1 the temporary folder is kept after a pass too.
# With VELKARO_EDITOR_SCREENSHOT=<file>, the screenshot of the editor with
# its small diagram is copied there (scripts/doc-images uses it).
set -euo pipefail

exe=$(realpath "$1")
wm_close=$(realpath "$2")
bar_picture=$(realpath "$3")
clipboard_text=$(realpath "$4")
# The program is started as a user starts it: through scripts/run, from the
# folder of the user's files, with this build's executable.
run_script=$(realpath "$(dirname "$0")/../../scripts/run")
for tool in Xvfb xdotool import convert identify; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps installs it)"; exit 1; }
done

tmp=$(mktemp -d "${TMPDIR:-/tmp}/velkaro-whole-XXXXXX")
shots=$tmp/shots
work=$tmp/work
mkdir -p "$shots" "$work/sub" "$tmp/home" "$tmp/config" "$tmp/elsewhere" "$tmp/run" "$tmp/bin" "$tmp/tool-config"
chmod 700 "$tmp/run"
# The desktop's opener as it ends where no program can show a page (no
# browser is installed): the program runs this one, found first on PATH,
# so that no run opens a browser of the machine.
printf '#!/bin/sh\necho "xdg-open: no method available for opening '"'"'$1'"'"'" >&2\nexit 3\n' >"$tmp/bin/xdg-open"
chmod +x "$tmp/bin/xdg-open"
xvfb_pid=""
app_pid=""
# The helper holding the text of the clipboard (type_path()).
holder_pid=""
step="start"
passed=false

cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$holder_pid" ] && kill "$holder_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  if $passed && [ -z "${VELKARO_KEEP_TEMP:-}" ]; then
    rm -rf "$tmp"
  elif $passed; then
    echo "screenshots kept in $tmp/shots"
  else
    echo "whole program test FAILED at: $step (screenshots and logs kept in $tmp)"
  fi
}
trap cleanup EXIT

fail() {
  echo "FAIL [$step]: $*"
  [ -n "$app_pid" ] && import -display "$DISPLAY" -window root "$shots/failure.png" 2>/dev/null || true
  exit 1
}

# Waits up to 30 s for the command to succeed: the sanitized program on a
# loaded machine has taken more than 15 s to answer a key.
wait_until() {
  local what=$1
  shift
  within 30 "$@" || fail "timed out waiting for $what"
}
# Whether the command succeeds within the seconds given.
within() {
  local end=$((SECONDS + $1))
  shift
  until "$@"; do
    ((SECONDS < end)) || return 1
    sleep 0.1
  done
}

# --- The X server: its own, so that no other test takes the focus.
Xvfb -displayfd 5 -screen 0 1280x1024x24 -extension GLX -nolisten tcp 5>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb_pid=$!
wait_until "the X server" test -s "$tmp/display"
export DISPLAY=":$(head -1 "$tmp/display")"

unwritable=$tmp/locked
mkdir -p "$unwritable"
chmod 555 "$unwritable"
# Root may write into any folder but /proc.
[ "$(id -u)" -eq 0 ] && unwritable=/proc

main_wid=""
run_count=0

# Starts the program through scripts/run in the working directory with
# G_MESSAGES_DEBUG=all and the arguments given, and waits for its window;
# main_wid is its window. The files that ":w NAME" writes are looked for in
# the working directory: the program runs where it was started.
start_app() {
  run_count=$((run_count + 1))
  (
    cd "$work"
    # No session bus: every run is a program of its own, never a second
    # window of another instance.
    exec env -u DBUS_SESSION_BUS_ADDRESS PATH="$tmp/bin:$PATH" XDG_RUNTIME_DIR="$tmp/run" HOME="$tmp/home" \
      XDG_CONFIG_HOME="$tmp/config" \
      XDG_DATA_HOME="$tmp/home/data" XDG_CACHE_HOME="$tmp/home/cache" \
      G_MESSAGES_DEBUG=all NO_AT_BRIDGE=1 GDK_BACKEND=x11 GSETTINGS_BACKEND=memory LANG=C.UTF-8 \
      ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}" VELKARO_RUN_PROGRAM="$exe" bash "$run_script" "$@" \
      >"$tmp/stdout.$run_count" 2>"$tmp/stderr.$run_count"
  ) &
  app_pid=$!
  main_wid=$(timeout 20 xdotool search --sync --onlyvisible --pid "$app_pid" --name '^VelkaroSEQ' | head -1) ||
    fail "no window appeared"
  focus_main
}

focus_main() {
  xdotool windowfocus --sync "$main_wid"
}

title() { xdotool getwindowname "$main_wid"; }
title_is() { [ "$(title)" = "$1" ]; }
expect_title() { wait_until "the title \"$1\" (it is \"$(title)\")" title_is "$1"; }

# Presses Return in the file dialog wid until it goes: its entry may still
# be completing what was typed, and then takes the first Return for itself.
# With text, what the entry holds is replaced by text again after a Return
# the dialog did not take: an open dialog still loading the place it shows
# may replace the start of what was typed (a path's leading "/" was seen
# lost).
accept_file_dialog() {
  local wid=$1 text=${2-}
  dialog_gone() { ! windows | grep -qx "$wid"; }
  # The text again only while the dialog has the focus: a dialog that took
  # the Return may still be closing on a loaded machine, and what is typed
  # then goes to the editor.
  dialog_focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$wid" ]; }
  local end=$((SECONDS + 20))
  until dialog_gone; do
    ((SECONDS < end)) || fail "the file dialog took no Return"
    keys Return
    local settle=$((SECONDS + 4))
    until dialog_gone || ((SECONDS >= settle)); do sleep 0.1; done
    if [ -n "$text" ] && ! dialog_gone && dialog_focused; then
      keys ctrl+a
      type_path "$text"
    fi
  done
}

# Whether a question stands over the file dialog wid: a window of the
# program besides the main window and the dialog, taller than the name
# field's completion list (a row or two).
question_over() {
  local other
  for other in $(windows | grep -vx "$main_wid" | grep -vx "$1"); do
    xdotool getwindowgeometry "$other" | awk '/Geometry:/ { split($2, g, "x"); exit !(g[2] > 100) }' && return 0
  done
  return 1
}

# Presses Return in the file dialog wid until it goes, as accept_file_dialog
# does, failing as soon as a question comes up over it.
accept_file_dialog_unasked() {
  local wid=$1
  local end=$((SECONDS + 15))
  while windows | grep -qx "$wid"; do
    # A question keeps the file dialog open until it is answered; the
    # message of a refused save comes as the dialog goes, and for a moment
    # both may be listed.
    if question_over "$wid"; then
      sleep 1
      windows | grep -qx "$wid" && question_over "$wid" && fail "a question came up over the file dialog"
    fi
    ((SECONDS < end)) || fail "the file dialog took no Return"
    keys Return
    sleep 1
  done
}

# The visible windows of the program: the main window and its dialogs.
windows() { xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null || true; }
window_count_is() { [ "$(windows | wc -l)" -eq "$1" ]; }
# Waits for a second window (a dialog), focuses it and prints its id.
focus_dialog() {
  wait_until "a dialog" window_count_is 2
  local wid
  wid=$(windows | grep -vx "$main_wid" | head -1)
  xdotool windowfocus --sync "$wid"
  echo "$wid"
}

keys() { xdotool key --delay 40 "$@"; }
type_text() { xdotool type --delay 30 "$1"; }
# A path into a file dialog's name field, pasted whole: typed key by key,
# the completion of a folder the field offers, late on a loaded machine,
# lands among the keys typed after it ("/tmp//vvelkaro-whole-..." was
# seen).
type_path() {
  [ -n "$holder_pid" ] && kill "$holder_pid" 2>/dev/null || true
  "$clipboard_text" --hold "$1" >/dev/null 2>&1 &
  holder_pid=$!
  wait_until "the clipboard holding $1" clipboard_holds "$1"
  keys ctrl+v
}
clipboard_holds() { [ "$("$clipboard_text" 2>/dev/null)" = "$1" ]; }
# Runs an ex command through the command bar.
command_line() {
  type_text ":$1"
  keys Return
}

shot() { import -window "${2:-root}" "$shots/$1.png"; }

app_exited() { ! kill -0 "$app_pid" 2>/dev/null; }
# Waits for the program to end and checks its status and its log.
expect_exit() {
  wait_until "the program to end" app_exited
  local status=0
  wait "$app_pid" || status=$?
  app_pid=""
  [ "$status" -eq 0 ] || fail "the program ended with status $status"
  if grep -E 'DEBUG|main_window:[0-9]|cmdctrl:[0-9]' "$tmp/stderr.$run_count"; then
    fail "debug lines were printed although the program switches them off"
  fi
}

close_main() { "$wm_close" "$main_wid"; }

# The helpers run as the program does (its display, language and settings).
helper() {
  env -u DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR="$tmp/run" HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/tool-config" \
    NO_AT_BRIDGE=1 GDK_BACKEND=x11 GSETTINGS_BACKEND=memory LANG=C.UTF-8 \
    ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}" "$@"
}

# Whether the command bar of the main window shows the picture $1 (made by
# bar_picture_of): the bottom rows of a screenshot (named $2), as high as
# the picture, hold the same pixels.
bar_is() {
  local picture=$1 name=$2 size
  size=$(identify -format '%wx%h' "$picture")
  shot "$name" "$main_wid"
  convert "$shots/$name.png" -gravity South -crop "$size+0+0" +repage "$shots/$name-bar.png"
  [ "$(compare -metric AE "$shots/$name-bar.png" "$picture" null: 2>&1)" = "0" ]
}
# The command bar of the main window's width saying $1 ("": the mode's name
# alone), drawn into the picture $2.
bar_picture_of() {
  local width
  width=$(xdotool getwindowgeometry "$main_wid" | awk '/Geometry:/ { split($2, g, "x"); print g[1] }')
  helper "$bar_picture" "$width" "$1" "$2" || fail "the command bar could not be drawn"
}
# Waits until the command bar says $1 ("": shows the mode's name); $2 names
# the screenshots.
expect_bar() {
  bar_picture_of "$1" "$shots/$2-expected.png"
  wait_until "the command bar to say \"$1\"" bar_is "$shots/$2-expected.png" "$2"
}

clipboard_is() { [ "$(helper "$clipboard_text" 2>/dev/null)" = "$1" ]; }

# Whether the main view shows the diagram (dark) rather than the key setting
# (light): a pixel in the middle of the window; $1 names the screenshot.
diagram_shown() {
  shot "$1" "$main_wid"
  local grey
  grey=$(convert "$shots/$1.png" -crop 1x1+450+300 -colorspace Gray -format '%[fx:int(255*p{0,0})]' info:)
  ((grey < 64))
}

# The row of the first pixel of the tool bar's tint (a green) in the top-left
# corner of a window screenshot.
first_tint_row() {
  # awk stops reading early; convert's broken pipe is no failure.
  { convert "$1" -crop 80x140+0+0 +repage -depth 8 txt:- || true; } |
    awk -F'[ ,:()]+' 'NR > 1 && $3 < 180 && $4 > 150 && $5 < 80 { print $2; exit }'
}

# --- Run 1: a new diagram, saved; a change, then closing asks.
step="first window"
start_app
expect_title "VelkaroSEQ"

step="a life line and its name"
keys i a
type_text "Alice"
keys Escape Escape
keys l l l i a
type_text "Bob"
keys Escape Escape
step="two messages"
keys h h h j j space a l l l Return
keys j j i h h h Return

step=":w t.xml"
command_line "w t.xml"
expect_title "VelkaroSEQ - t.xml"
wait_until "t.xml" test -s "$work/t.xml"
for part in '<life_head' '>Alice<' '>Bob<' '<message' '<message_line'; do
  grep -q -- "$part" "$work/t.xml" || fail "t.xml lacks $part"
done
shot editor "$main_wid"
if [ -n "${VELKARO_EDITOR_SCREENSHOT:-}" ]; then
  cp "$shots/editor.png" "$VELKARO_EDITOR_SCREENSHOT"
fi
shown_row=$(first_tint_row "$shots/editor.png")
[ -n "$shown_row" ] || fail "no tinted tool button in the screenshot"

step="a message started and cancelled"
# On Alice's life line, between the two messages: started, stretched
# towards Bob, then cancelled with one Esc.
keys k a l l
shot message-stretched "$main_wid"
keys Escape
shot message-cancelled "$main_wid"
command_line "w c.xml"
expect_title "VelkaroSEQ - c.xml"
wait_until "c.xml" test -s "$work/c.xml"
cmp -s "$work/t.xml" "$work/c.xml" || fail "the cancelled message left a trace: $(diff "$work/t.xml" "$work/c.xml" | head -5)"
# Nothing to redo: Ctrl+r must not bring the cancelled message back.
keys ctrl+r
command_line "w r.xml"
expect_title "VelkaroSEQ - r.xml"
wait_until "r.xml" test -s "$work/r.xml"
cmp -s "$work/t.xml" "$work/r.xml" || fail "Ctrl+r brought the cancelled message back: $(diff "$work/t.xml" "$work/r.xml" | head -5)"

step="a change, then closing"
saved_sum=$(md5sum <"$work/t.xml")
keys l l l l l l i
close_main
focus_dialog >/dev/null
shot question
step="_Don't save"
keys alt+d
expect_exit
[ "$(md5sum <"$work/t.xml")" = "$saved_sum" ] || fail "t.xml changed"

# --- Run 2: open the file, export it; a failed save keeps the document.
step="second window"
start_app
expect_title "VelkaroSEQ"
step="open t.xml"
# A dialog still loading the folder it shows may replace what was typed
# into its entry as the Return comes, and then opens the folder it shows,
# which the program refuses ("Cannot open /tmp: ... Is a directory", seen
# on a loaded machine): that refusal closes, and the open is tried again.
# So is an open after which the dialog closed and nothing came (seen once
# under a full load, the path typed presumably lost as the dialog closed).
opened_or_refused() { title_is "VelkaroSEQ - t.xml" || window_count_is 2; }
for attempt in 1 2 3; do
  keys alt+f o
  open_wid=$(focus_dialog)
  keys ctrl+l
  type_path "$work/t.xml"
  accept_file_dialog "$open_wid" "$work/t.xml"
  if ! within 30 opened_or_refused; then
    ((attempt < 3)) || fail "the open dialog closed three times without opening t.xml"
    shot "open-lost-$attempt"
    focus_main
    continue
  fi
  window_count_is 2 || break
  ((attempt < 3)) || fail "the open dialog opened another file three times"
  shot "open-refused-$attempt"
  focus_dialog >/dev/null
  keys Escape
  wait_until "the refusal to close" window_count_is 1
  focus_main
done
focus_main
expect_title "VelkaroSEQ - t.xml"
shot opened "$main_wid"

step=":xp out.png"
command_line "xp out.png"
wait_until "out.png" test -s "$work/out.png"
read -r png_w png_h < <(identify -format '%w %h\n' "$work/out.png")
# The occupied cells: columns 0 to 3 (two life lines with a message between
# them), rows 0 to 5; neither the whole canvas nor a single cell.
((png_w >= 140 && png_w <= 420)) || fail "out.png is $png_w wide"
((png_h >= 175 && png_h <= 330)) || fail "out.png is $png_h high"

step=":xp over an existing image asks first"
command_line "xp out.png"
focus_dialog >/dev/null
shot export-replace-question
png_sum=$(md5sum <"$work/out.png")
keys Escape
wait_until "the question to close" window_count_is 1
[ "$(md5sum <"$work/out.png")" = "$png_sum" ] || fail "out.png was replaced although the question was cancelled"
focus_main

step="the export dialog refuses the document's own file, asking nothing"
doc_sum=$(md5sum <"$work/t.xml")
keys alt+f e
export_wid=$(focus_dialog)
keys ctrl+a
type_text "t.xml"
accept_file_dialog_unasked "$export_wid"
focus_dialog >/dev/null
shot export-own-file-refused
[ "$(md5sum <"$work/t.xml")" = "$doc_sum" ] || fail "the export replaced the document's file"
keys Escape
wait_until "the message dialog to close" window_count_is 1
focus_main

step="Save As onto a device is refused, asking nothing"
keys alt+f a
save_wid=$(focus_dialog)
keys ctrl+a
type_path "/dev/full"
accept_file_dialog_unasked "$save_wid"
focus_dialog >/dev/null
shot save-device-refused
title_is "VelkaroSEQ - t.xml" || fail "the title changed to $(title)"
keys Escape
wait_until "the message dialog to close" window_count_is 1
focus_main

step="a failed save into an unwritable folder"
keys l l l l l l i
keys alt+f a
wait_until "the save dialog" window_count_is 2
save_wid=$(windows | grep -vx "$main_wid" | head -1)
xdotool windowfocus --sync "$save_wid"
keys ctrl+a
type_path "$unwritable/u.xml"
accept_file_dialog "$save_wid"
# The save dialog goes, the message dialog comes.
message_shown() { windows | grep -vx "$main_wid" | grep -vqx "$save_wid"; }
wait_until "the message dialog" message_shown
focus_dialog >/dev/null
shot message
title_is "VelkaroSEQ - t.xml" || fail "the title changed to $(title)"
[ ! -e "$unwritable/u.xml" ] || fail "u.xml was written"
keys Escape
wait_until "the message dialog to close" window_count_is 1

step="a failure naming a long path fits on the screen"
focus_main
# 300 characters, with a folder name of 250 that has nowhere to break.
long_name=$(printf 'n%.0s' $(seq 250))
long_path="$work/$long_name/$(printf 'm%.0s' $(seq $((300 - ${#work} - 256)))).png"
[ ${#long_path} -eq 300 ] || fail "the long path has ${#long_path} characters"
command_line "xp $long_path"
wait_until "the message dialog" window_count_is 2
long_wid=$(focus_dialog)
shot long-path-message
long_width=$(xdotool getwindowgeometry "$long_wid" | awk '/Geometry:/ { split($2, g, "x"); print g[1] }')
((long_width > 0 && long_width < 1280)) || fail "the message is $long_width pixels wide"
keys Escape
wait_until "the message dialog to close" window_count_is 1
step="closing asks again"
focus_main
close_main
focus_dialog >/dev/null
keys Escape
wait_until "the question to close" window_count_is 1
app_exited && fail "the program ended although the question was cancelled"
focus_main

step=":q, its question cancelled, then the command line"
command_line "q"
focus_dialog >/dev/null
shot quit-question
keys Escape
wait_until "the question to close" window_count_is 1
app_exited && fail "the program ended although the question was cancelled"
focus_main
# The line closed: this j moves the cursor, and the next command is typed
# afresh (not appended to "q").
keys j
shot after-quit-cancelled "$main_wid"

step="titles of files below the working directory and elsewhere"
command_line "w sub/s.xml"
expect_title "VelkaroSEQ - sub/s.xml"
command_line "w $tmp/elsewhere/e.xml"
expect_title "VelkaroSEQ - $tmp/elsewhere/e.xml"
step="Enter in the save dialog"
keys alt+f a
wait_until "the save dialog" window_count_is 2
focus_dialog >/dev/null
keys ctrl+a
type_text "entered.xml"
shot save-dialog-named
# One Return, straight after the typing.
keys Return
wait_until "the save dialog to take the Return" window_count_is 1
expect_title "VelkaroSEQ - entered.xml"
wait_until "entered.xml" test -s "$work/entered.xml"
focus_main

step="closing a saved document asks nothing"
close_main
expect_exit

# --- Run 3: the menu bar hidden from the first showing; a file named on
# the command line, which the program does not open but says how to.
step="show-menubar=false, a file argument"
mkdir -p "$tmp/config/velkaro"
printf '[general]\nshow-menubar=false\n' >"$tmp/config/velkaro/velkaro_seq.conf"
start_app t.xml
expect_title "VelkaroSEQ"
notice_lines=$(grep -c 'Files named on the command line are not opened' "$tmp/stderr.$run_count" || true)
[ "$notice_lines" -eq 1 ] || fail "the notice about the file argument was printed $notice_lines times"
grep -q ':r FILE' "$tmp/stderr.$run_count" || fail "the notice does not say how files are opened"
hidden_tint() {
  shot hidden-menubar "$main_wid"
  hidden_row=$(first_tint_row "$shots/hidden-menubar.png")
  [ -n "$hidden_row" ] && ((hidden_row + 15 < shown_row))
}
wait_until "the tool bar at the top (menu bar hidden)" hidden_tint

step=":xp of texts at the first cell and at the grid's far corner"
printf '<?xml version="1.0" encoding="UTF-8"?>\n<workspace>\n <element_cells>\n  <cell h="0" v="0"><seq_text role="1">near</seq_text></cell>\n  <cell h="65535" v="65535"><seq_text role="1">far</seq_text></cell>\n </element_cells>\n</workspace>\n' >"$work/far.xml"
command_line "r far.xml"
expect_title "VelkaroSEQ - far.xml"
# Refused at once with a message (drawing the whole grid would take hours):
# the message dialog comes within wait_until's bound.
command_line "xp far.png"
wait_until "the message refusing the export" window_count_is 2
focus_dialog >/dev/null
shot far-corner-refused
keys Escape
wait_until "the message dialog to close" window_count_is 1
if ls -A "$work" | grep -F far.png; then fail "an image or a temporary file was left"; fi
focus_main
command_line "q"
expect_exit

# --- Run 4: a life line whose first cell nests thirty thousand boxes on
# each side, read with :r and drawn (a drawer that went out a level per
# call overflowed the stack here), then a normal end.
step=":r a document of deeply nested boxes"
{
  printf '<?xml version="1.0" encoding="UTF-8"?>\n<workspace><element_cells>\n'
  printf '<cell h="0" v="0"><life_head/><seq_text pi="0">deep</seq_text></cell>\n'
  printf '<cell h="0" v="1"><life_line pi="0" pv="0" has_stop="false"/>\n'
  awk 'BEGIN { for (n = -30000; n <= 30000; ++n) printf "<execution_specification role=\"%d\" top=\"true\"/>\n", n }'
  printf '</cell></element_cells></workspace>\n'
} >"$work/deep.xml"
rm -f "$tmp/config/velkaro/velkaro_seq.conf"
start_app
expect_title "VelkaroSEQ"

step="a refused key is said in the command bar, with no dialog"
# A life line in column 0; M on its second cell refuses: a new message
# starts only on an empty cell.
keys i j M
expect_bar "Nothing is inserted: a new message starts only on an empty cell." refused
window_count_is 1 || fail "a dialog came up for a refused key"
step="the next key takes the refusal away"
keys k
expect_bar "" refusal-gone

step="F1 where no program can show the manual"
keys F1
focus_dialog >/dev/null
shot manual-not-shown
# The focus on the message's text selects it all; Ctrl+c copies it.
keys shift+Tab ctrl+c
manual_page=$(realpath "$(dirname "$exe")/manual/en.html")
told=$'No program could show the manual.\nOpen this page in a web browser:\n'"$manual_page"
wait_until "the message's text on the clipboard (it is \"$(helper "$clipboard_text" 2>/dev/null)\")" \
  clipboard_is "$told"
keys Escape
wait_until "the message dialog to close" window_count_is 1
focus_main

step="the key setting, a key added, then Esc back to the diagram"
command_line "set"
wait_until "the key setting" eval '! diagram_shown key-setting'
# The third button of the list: the editor of a key to add, where F8 is
# typed and OK (which then has the focus) pressed.
keys l l l Return F8 Return
sleep 1
shot key-added "$main_wid"
keys Escape
wait_until "the diagram" diagram_shown key-setting-left
# The keys are the diagram's again: a second life line, saved.
keys l l i
step=":r over unsaved changes is refused in the command bar, with no dialog"
command_line "r deep.xml"
expect_bar 'Nothing is read: the document has unsaved changes; write them with ":w" first.' read-refused
window_count_is 1 || fail "a dialog came up for :r over unsaved changes"
expect_title "VelkaroSEQ"
command_line "w keys.xml"
expect_title "VelkaroSEQ - keys.xml"
wait_until "keys.xml" test -s "$work/keys.xml"
[ "$(grep -c '<life_head' "$work/keys.xml")" -eq 2 ] || fail "keys.xml does not hold two life lines"
grep -q 'F8' "$tmp/config/velkaro/velkaro_seq.conf" || fail "the added key F8 was not stored"

step=":r deep.xml, drawn"
command_line "r deep.xml"
expect_title "VelkaroSEQ - deep.xml"
# Drawn again after a move, with the program still there.
keys j
shot deep "$main_wid"
app_exited && fail "the program ended after drawing the nested boxes"
command_line "q"
expect_exit

passed=true
echo "whole program test passed ($run_count runs; menu bar shown: tool bar at row $shown_row, hidden: row $hidden_row)"
