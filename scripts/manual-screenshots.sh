#!/usr/bin/env bash
# Makes the manual's screenshots from the real programs: lays out the suite, starts each program
# in a copy of it under a virtual X server, brings up the window with the keyboard (xdotool) and
# saves the window (xwd, converted to PNG by netpbm) into manual/<ru|en>/img/. The PNGs are
# committed; run this again after a window changes. English shots use the English language pack
# when the suite has one; without it the English manual gets the Russian shots.
# Usage: scripts/manual-screenshots.sh [DISPLAY]   (default :47)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
display=${1:-:47}

scripts/install-deps.sh xdotool x11-apps netpbm
cmake --build build -j2 --target tester workshop admin kelvra >/dev/null
scripts/make-suite.sh

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done

# The visible windows of a process, oldest first.
windows() { xdotool search --onlyvisible --pid "$1" 2>/dev/null || true; }

# Waits until the process shows at least N windows and prints the newest.
window() {
  local pid=$1 count=$2 found
  for _ in $(seq 150); do
    found=$(windows "$pid")
    if [ "$(printf '%s\n' "$found" | grep -c .)" -ge "$count" ]; then
      printf '%s\n' "$found" | tail -1
      return
    fi
    sleep 0.1
  done
  echo "no window $count of process $pid" >&2
  exit 1
}

start() {
  "$@" >/dev/null 2>&1 &
  pids+=($!)
  program=$!
}

stop() {
  kill "$program" 2>/dev/null || true
  wait "$program" 2>/dev/null || true
}

keys() {
  local id=$1
  shift
  xdotool windowfocus --sync "$id"
  xdotool key --delay 150 "$@"
  sleep 0.7
}

shot() {
  sleep 0.5
  xwd -silent -id "$1" | xwdtopnm 2>/dev/null | pnmtopng -compression 9 > "$2"
  echo "$2"
}

# A test of one question with a few seconds for it: the timer ends it and shows the results.
# Its texts are the test's own, so they follow the manual's language.
timed_test() {
  local name=Сложение caption="Ваша оценка:" marks='"Отлично (5)", "Хорошо (4)", "Удовлетворительно (3)", "Неудовлетворительно (2)"'
  if [ "$2" = en ]; then
    name=Addition caption="Your mark:" marks='"Excellent (5)", "Good (4)", "Satisfactory (3)", "Unsatisfactory (2)"'
  fi
  cat > "$1/timer.json" <<JSON
{
  "Name": "$name",
  "TimeLimit": 0.00004,
  "MarkCaption": "$caption",
  "Marks": [$marks],
  "Thresholds": [90, 75, 50],
  "Questions": [
    {"Kind": 3, "Text": {"text": "2 + 2 ="}, "Answers": ["4"]}
  ]
}
JSON
  "$1/kelvra" test import-json "$1/timer.json" "$1/timer.test" >/dev/null
}

shoot() {
  local language=$1 suite=$work/$1 out=$root/manual/$1/img
  mkdir -p "$out"
  cp -r build/suite "$suite"
  if [ "$language" = en ]; then
    printf '[show]\r\nTestDir=Tests\\\r\nDBDir=DB\\\r\nTheme=XP Blue\r\nLanguage=English\r\n' > "$suite/tester.ini"
    printf '[Paths]\r\nTestDir=Tests\\\r\n[Interface]\r\nLanguage=English\r\n' > "$suite/Creator.ini"
    sed -i 's/^Language=.*/Language=English\r/' "$suite/admin.ini"
  fi
  cd "$suite"

  # Without the school's welcome text the tester opens on the catalogue.
  rm intro.rtf
  start ./tester
  local catalogue
  catalogue=$(window "$program" 1)
  keys "$catalogue" Tab Down Down
  shot "$catalogue" "$out/tester-catalogue.png"
  stop

  # The attempt window with the test's own welcome text in front of it.
  start ./tester Tests/Demo/all-kinds.test /education
  local attempt welcome
  welcome=$(window "$program" 2)
  attempt=$(windows "$program" | head -1)
  keys "$welcome" Escape
  shot "$attempt" "$out/tester-attempt.png"
  stop

  timed_test "$suite" "$language"
  start ./tester timer.test /education
  window "$program" 1 >/dev/null
  shot "$(window "$program" 2)" "$out/tester-results.png"
  stop

  start ./workshop Tests/Demo/all-kinds.test
  local editor
  editor=$(window "$program" 1)
  shot "$editor" "$out/workshop-editor.png"
  # The fourth entry of the menu bar is "Категории".
  keys "$editor" alt Right Right Right Return
  shot "$(window "$program" 2)" "$out/workshop-categories.png"
  stop

  start ./admin
  local admin
  admin=$(window "$program" 1)
  keys "$admin" Tab
  shot "$admin" "$out/admin-register.png"
  keys "$admin" ctrl+Tab
  shot "$admin" "$out/admin-reports.png"
  keys "$admin" ctrl+Tab
  shot "$admin" "$out/admin-analysis.png"
  stop
  cd "$root"
}

shoot ru
if [ -d build/suite/Languages/English ]; then
  shoot en
else
  echo "no English language pack in build/suite: the English manual gets the Russian shots"
  mkdir -p manual/en/img
  cp manual/ru/img/*.png manual/en/img/
fi
