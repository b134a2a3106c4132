#!/usr/bin/env bash
# Fills CORPUS/<target> with seed inputs for the fuzz targets: the demo tests built from demo/
# by kelvra, a demo database, and small hand-made files. Seeds already there are kept.
#   scripts/fuzz-seeds.sh CORPUS [KELVRA]
# KELVRA defaults to build/cli/kelvra, built there when missing.
set -euo pipefail
cd "$(dirname "$0")/.."

corpus=$1
kelvra=${2:-build/cli/kelvra}
if [ ! -x "$kelvra" ]; then
  [ -e build/CMakeCache.txt ] || cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null
  cmake --build build -j2 --target kelvra >/dev/null
  kelvra=build/cli/kelvra
fi
# Every target of the table in fuzz/FuzzTargets.cpp gets its folder: libFuzzer refuses to start
# on a corpus folder that does not exist.
for t in $(sed -n 's/^ *{"\([a-z_]*\)", fuzz[A-Za-z]*},$/\1/p' fuzz/FuzzTargets.cpp); do
  mkdir -p "$corpus/$t"
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Tests: the demo sources, and one of them protected with the password the targets answer.
for json in demo/Tests/*/*.json; do
  name=$(basename "${json%.json}")
  cp "$json" "$corpus/test_json/$name.json"
  "$kelvra" test import-json "$json" "$corpus/test_load/$name.test" >/dev/null
  cp "$corpus/test_load/$name.test" "$corpus/test_header/"
done
sed '0,/{/s//{ "Password": "fuzz",/' demo/Tests/Demo/multiplication.json > "$work/protected.json"
"$kelvra" test import-json "$work/protected.json" "$corpus/test_load/protected.test" >/dev/null
cp "$corpus/test_load/protected.test" "$corpus/test_header/"

# Tables: a new database with a group and a learner.
"$kelvra" db init "$work/DB" >/dev/null
"$kelvra" db add-learner "$work/DB" "Демо-группа" "Иванов Иван" >/dev/null
cp "$work"/DB/*.d "$corpus/table/"
# Backups of it, made as admin makes them: the whole database, and its learners alone.
"$kelvra" db backup "$work/DB" "$corpus/restore_archive/database.zip" >/dev/null
mkdir "$work/DB-users"
cp "$work/DB/Users.d" "$work/DB-users/"
"$kelvra" db backup "$work/DB-users" "$corpus/restore_archive/users.zip" >/dev/null

# Details and offline result files, written byte by byte: little-endian numbers, texts as a
# 7-bit length and the Windows-1251 bytes.
python3 - "$corpus" <<'PY'
import struct, sys
corpus = sys.argv[1]
def text(s):
    b = s.encode('cp1251'); n = len(b); out = bytearray()
    while True:
        out.append((n & 0x7F) | (0x80 if n >= 128 else 0)); n >>= 7
        if n == 0: break
    return bytes(out) + b
def entry(q, balls, answered, question, answer):
    return struct.pack('<hiB', q, balls, answered) + text(question) + text(answer)
details = entry(0, 1, 1, 'Сколько будет 2*2?', '4') + entry(1, 0, 0, 'Столица Франции', '')
open(f'{corpus}/details/two.bin', 'wb').write(details)
open(f'{corpus}/details/long.bin', 'wb').write(entry(2, 5, 1, 'В' * 200, 'ответ' * 40))
head = lambda finished: struct.pack('<Bii', finished, 7, 3) + text('Иванов Иван') + struct.pack('<d', 46000.5) + text('Таблица умножения')
open(f'{corpus}/result_file/unfinished.dat', 'wb').write(head(0))
finished = head(1) + struct.pack('<diiii', 46000.4, 2, 1, 0, 1) + text('Хорошо (4)') + details
open(f'{corpus}/result_file/finished.dat', 'wb').write(finished)
PY

# The room's files: a running attempt's status as a tester writes it, and the teacher's commands
# to it written by kelvra live (which reads the status first, so a status it can't read fails
# here).
mkdir -p "$work/DB/Live"
cat > "$work/DB/Live/class-12-1.json" <<'JSON'
{"answered":3,"applied":[{"at":"2026-05-14T10:12:00","command":"add-time","id":"a1b2c3","minutes":5}],"attempt":1,"caption":"Таблица умножения","focusLosses":2,"group":"Демо-группа","learner":"Иванов Иван","question":4,"questions":10,"secondsAway":8,"secondsLeft":540,"sequence":17,"startedAt":"2026-05-14T10:00:00","state":"answering","station":"class-12","userId":1}
JSON
touch "$work/DB/Live/class-12-1.json"
"$kelvra" live "$work/DB" --add-time 1 10 >/dev/null
"$kelvra" live "$work/DB" --end 1 >/dev/null
cp "$work"/DB/Live/*.json "$work"/Commands/*.json "$corpus/live_json/"

# RTF: the demo introduction and small documents with tables, lists, pictures and links.
cp demo/intro.rtf "$corpus/rtf_document/"
printf '{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}\\f0\\fs24 \\b bold\\b0 \\cf1 red\\cf0 \\par \\u1058?\\u1077?\\u1089?\\u1090? \\'"'"'e0\\par}' > "$work/styles.rtf"
printf '{\\rtf1\\ansi\\trowd\\cellx2000\\cellx4000 \\intbl one\\cell two\\cell\\row\\pard after\\par}' > "$work/table.rtf"
printf '{\\rtf1\\ansi{\\pict\\pngblip\\picw1\\pich1\\picwgoal15\\pichgoal15 89504e470d0a1a0a0000000d4948445200000001000000010806000000}\\par}' > "$work/picture.rtf"
printf '{\\rtf1\\ansi{\\field{\\*\\fldinst HYPERLINK "http://example.org"}{\\fldrslt link}}\\par{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec}item\\par}' > "$work/fields.rtf"
cp "$work"/*.rtf "$corpus/rtf_document/"
cp "$corpus"/rtf_document/* "$corpus/rtf_plain/"

# Profiles, language files and the catalogue's aliases, in Windows-1251 with CR LF.
cp1251() { iconv -f UTF-8 -t CP1251 | sed 's/$/\r/'; }
cp1251 < demo/Tests/aliases.ini.utf8 > "$corpus/aliases/demo.ini"
printf '[Aliases]\nDemo=Демо\n[Demo]\nType=1\nData=Демо-группа, 9А\n[Математика]\nType=0\nData=9Б\n' | cp1251 > "$corpus/aliases/rights.ini"
printf '[security]\nOptionsWord=0123abcd\n[dirs]\nTestDir=Tests\\\n[misc]\nLanguage=\nCount=0x1F\nFlag=1\n; comment\n' | cp1251 > "$corpus/ini/profile.ini"
cp "$corpus"/aliases/* "$corpus/ini/"
printf '[Translations]\nFMain.BtnCheck.Caption=Проверить\nFMain.CbMode.Items=Один, Два, Три\nFMain.PcPages.TsFirst.Caption=Первая\nFMain.GbOptions.LblInside.Caption=Внутри\nFMain.ChkSound.Checked=1\nFMain.LbItems.Items=a,b\nFMain.Width=300\n[Messages]\nsCreateRecord=Создать?\n' | cp1251 > "$corpus/language/russian.lng"
cp "$corpus"/language/* "$corpus/ini/"

# Questions of other systems: the files Moodle and QTI tools wrote, and the demo tests written
# out by kelvra in every format.
cp tests/interchange/fixtures/*.gift.txt "$corpus/gift/"
cp tests/interchange/fixtures/*.aiken.txt "$corpus/aiken/"
cp tests/interchange/fixtures/moodle-*.xml "$corpus/moodle_xml/"
cp tests/interchange/fixtures/qtiworks-*.xml "$corpus/qti/"
for test in "$corpus"/test_load/*.test; do
  name=$(basename "${test%.test}")
  [ "$name" = protected ] && continue
  "$kelvra" test export "$test" --format gift --output "$corpus/gift/$name.txt" >/dev/null
  "$kelvra" test export "$test" --format moodle-xml --output "$corpus/moodle_xml/$name.xml" >/dev/null
  "$kelvra" test export "$test" --format qti --output "$corpus/qti/$name.zip" >/dev/null
done
