#!/usr/bin/env bash
# Lays out the built-in demo in a new folder, then the English pack's demo over it, as
# "./run.sh --lang English" does, and checks that the catalogue, its category name and the welcome
# text are English while the groups' rights stay (check-demo-setup.sh KELVRA SOURCE_DIR).
set -euo pipefail
export LC_ALL=C
kelvra=$1
source=$(cd "$2" && pwd)
english=$source/Languages/English/demo

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
# A Cyrillic letter in UTF-8 begins with the byte D0 or D1.
cyrillic=$'[\xD0\xD1]'

# Every test of the built-in demo has its English counterpart, without a Russian word.
for json in "$source"/demo/Tests/*/*.json; do
  [ -e "$english/${json#"$source/demo/"}" ] || fail "the English demo lacks ${json#"$source/demo/"}"
done
if found=$(grep -rl "$cyrillic" "$english"); then
  fail "Russian text in the English demo: $found"
fi
# The welcome names the tester's button as the English pack calls it.
button=$(sed -n 's/^FMain\.BtnCheck\.Caption=\([^\r]*\)\r*$/\1/p' "$source/Languages/English/tester.lang")
[ -n "$button" ] && grep -qF "$button" "$english/intro.rtf" || fail "intro.rtf does not name the button \"$button\""

"$source/scripts/make-demo-data.sh" "$kelvra" "$source/demo" "$work"
printf '[9A]\r\nDemo=1\r\n' >> "$work/Tests/aliases.ini"
"$source/scripts/make-demo-data.sh" "$kelvra" "$english" "$work" --replace

for test in "$work"/Tests/*/*.test; do
  if "$kelvra" test export-json "$test" | grep -q "$cyrillic"; then
    fail "$(basename "$test") is still Russian after the English demo was laid over it"
  fi
done
aliases=$(iconv -f CP1251 -t UTF-8 "$work/Tests/aliases.ini")
[[ $aliases == *$'\r'* ]] || fail "aliases.ini lost its CR LF line ends"
aliases=$(tr -d '\r' <<<"$aliases")
[ "$(sed -n '/^\[Aliases\]/,/^\[/p' <<<"$aliases" | grep -c '^Demo=')" = 1 ] || fail "[Aliases] has not one Demo entry: $aliases"
grep -qx 'Demo=Demo tests' <<<"$aliases" || fail "the demo category is not \"Demo tests\": $aliases"
sed -n '/^\[9A\]/,$p' <<<"$aliases" | grep -qx 'Demo=1' || fail "the groups' rights were lost: $aliases"

# A new database gets the language's demo learner.
"$source/scripts/make-demo-data.sh" "$kelvra" "$english" "$work/fresh"
if ! "$kelvra" db dump "$work/fresh/DB" --csv | grep -q 'John Smith'; then
  fail "the English demo's learner is not in a new database"
fi

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
echo "the English demo lays over the built-in one"
