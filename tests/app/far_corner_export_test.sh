#!/usr/bin/env bash
# An element at the grid's far corner (cell 65535, 65535) beside one at the
# first cell, one document of each diagram kind, opened and exported whole
# (every cell that holds something) by a process of its own:
# each export is refused at once, within a bound, with a message that gives
# the image's size in pixels and the limits, and writes nothing. Runs on an
# X server of its own (the editors' contexts need GTK).
# Then a sequence life line whose cell nests execution specifications
# thirty thousand levels out on each side (its drawer went out one level per
# call and overflowed the stack): its image is refused in the same way; with
# a thousand levels it is exported within the bound.
#
# Usage: far_corner_export_test.sh EXPORT_DOCUMENT
#   EXPORT_DOCUMENT  app/tools/export_document.cpp
set -euo pipefail

tool=$(realpath "$1")
command -v Xvfb >/dev/null || { echo "missing Xvfb (scripts/install-deps installs it)"; exit 1; }
tmp=$(mktemp -d "${TMPDIR:-/tmp}/velkaro-far-XXXXXX")
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() {
  echo "FAIL [$kind]: $*"
  exit 1
}

Xvfb -displayfd 5 -screen 0 1280x1024x24 -extension GLX -nolisten tcp 5>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 300); do
  [ -s "$tmp/display" ] && break
  sleep 0.1
done
[ -s "$tmp/display" ] || { echo "the X server did not start"; exit 1; }
export DISPLAY=":$(head -1 "$tmp/display")"
export XDG_CONFIG_HOME="$tmp/config" NO_AT_BRIDGE=1 GDK_BACKEND=x11 GSETTINGS_BACKEND=memory
# GTK keeps caches it never frees.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

declare -A first_cell=(
  [seq]='<seq_text role="1">near</seq_text>'
  [cls]='<class><name>Near</name></class>'
  [stm]='<composite/><stm_text role="1">Near</stm_text>'
)
declare -A far_cell=(
  [seq]='<seq_text role="1">far</seq_text>'
  [cls]='<class><name>Far</name></class>'
  [stm]='<composite/><stm_text role="1">Far</stm_text>'
)
# Start-up of the sanitized program on a loaded machine included; drawing
# the whole grid takes hours.
bound=30
for kind in seq cls stm; do
  dir=$tmp/$kind
  mkdir -p "$dir"
  printf '<?xml version="1.0" encoding="UTF-8"?>\n<workspace>\n <element_cells>\n  <cell h="0" v="0">%s</cell>\n  <cell h="65535" v="65535">%s</cell>\n </element_cells>\n</workspace>\n' \
    "${first_cell[$kind]}" "${far_cell[$kind]}" >"$dir/far.xml"
  status=0
  start=$SECONDS
  timeout "$bound" "$tool" "$kind" "$dir/far.xml" "$dir/far.png" 2>"$dir/stderr" || status=$?
  took=$((SECONDS - start))
  [ "$status" -ne 124 ] || fail "the export did not end within $bound s"
  [ "$status" -eq 1 ] || fail "the export ended with status $status: $(cat "$dir/stderr")"
  message=$(grep -v '^$' "$dir/stderr" | tail -1)
  [[ $message =~ far\.png:\ the\ image\ would\ be\ ([0-9]+)\ by\ ([0-9]+)\ pixels,\ larger\ than\ an\ export\ makes\ \(at\ most\ 1000000000\ pixels,\ and\ at\ most\ 1000000\ on\ a\ side\)$ ]] ||
    fail "the message is: $message"
  # 65,536 columns and rows of at least the kind's narrowest line.
  ((BASH_REMATCH[1] > 1000000 && BASH_REMATCH[2] > 1000000)) || fail "the size is wrong: $message"
  [ "$(ls "$dir")" = "$(printf 'far.xml\nstderr')" ] || fail "files were left: $(ls "$dir")"
  echo "$kind: refused in $took s: $message"
done

# Boxes of the levels -n to n in the life line's first cell.
nested_boxes() {
  printf '<?xml version="1.0" encoding="UTF-8"?>\n<workspace><element_cells>\n'
  printf '<cell h="0" v="0"><life_head/><seq_text pi="0">deep</seq_text></cell>\n'
  printf '<cell h="0" v="1"><life_line pi="0" pv="0" has_stop="false"/>\n'
  awk -v n="$1" 'BEGIN { for (level = -n; level <= n; ++level) printf "<execution_specification role=\"%d\" top=\"true\"/>\n", level }'
  printf '</cell></element_cells></workspace>\n'
}
kind=seq
dir=$tmp/nested
mkdir -p "$dir"
for levels in 30000 1000; do
  nested_boxes "$levels" >"$dir/nested.xml"
  rm -f "$dir/nested.png"
  status=0
  start=$SECONDS
  timeout "$bound" "$tool" seq "$dir/nested.xml" "$dir/nested.png" 2>"$dir/stderr" || status=$?
  took=$((SECONDS - start))
  [ "$status" -ne 124 ] || fail "$levels nested levels: the export did not end within $bound s"
  message=$(grep -v '^$' "$dir/stderr" | tail -1 || true)
  if [ "$levels" -eq 30000 ]; then
    [ "$status" -eq 1 ] || fail "$levels nested levels: the export ended with status $status: $message"
    [[ $message =~ nested\.png:\ the\ image\ would\ be\ [0-9]+\ by\ [0-9]+\ pixels,\ larger\ than\ an\ export\ makes ]] ||
      fail "$levels nested levels: the message is: $message"
    [ ! -e "$dir/nested.png" ] || fail "$levels nested levels: a picture was left"
  else
    [ "$status" -eq 0 ] || fail "$levels nested levels: the export ended with status $status: $message"
    [ -s "$dir/nested.png" ] || fail "$levels nested levels: no picture"
  fi
  echo "$levels nested levels: ended in $took s${message:+: $message}"
done
echo "far corner exports refused; nested boxes exported or refused within the bound"
