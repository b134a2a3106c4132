#!/usr/bin/env bash
# Builds the Debian package from the build tree and checks what it holds (check-package.sh
# BUILD_DIR SOURCE_DIR). Exit code 77: the packaging tools are missing, nothing was checked.
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)

for tool in cpack dpkg-deb dpkg-shlibdeps; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is missing (Debian packages cmake, dpkg-dev): the package is not built" >&2
    exit 77
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; exit 1; }
deb=$(ls "$work"/out/kelvra-tester_*.deb)
echo "built $(basename "$deb")"
dpkg-deb -c "$deb" > "$work/contents"
awk '{ print $6 }' "$work/contents" | sed 's|^\./|/|; s|/$||' | grep -v '^$' > "$work/list"

expect() { grep -qxF "$1" "$work/list" || fail "the package lacks $1"; }
expect_under() { grep -q "^$1/." "$work/list" || fail "the package has nothing under $1"; }

# The commands on the PATH carry the suite's name; the program folder keeps the portable names.
for pair in kelvra-tester:tester kelvra-workshop:workshop kelvra-admin:admin kelvra:kelvra; do
  command=${pair%%:*} program=${pair#*:}
  expect /usr/lib/kelvra-tester/$program
  grep -q "\./usr/bin/$command -> \.\./lib/kelvra-tester/$program$" "$work/contents" ||
    fail "/usr/bin/$command is not a link to the program $program"
done
for generic in tester workshop admin; do
  if grep -qxF /usr/bin/$generic "$work/list"; then
    fail "the package puts the generic name /usr/bin/$generic on the PATH"
  fi
done
expect /usr/lib/kelvra-tester/make-demo-data
expect /usr/lib/kelvra-tester/make-settings
for app in tester workshop admin; do
  expect /usr/share/applications/org.kelvra.$app.desktop
  expect /usr/share/metainfo/org.kelvra.$app.metainfo.xml
  expect /usr/bin/kelvra-$app
  expect /usr/share/icons/hicolor/scalable/apps/org.kelvra.$app.svg
  for size in 16 24 32 48 64 128 256; do
    expect /usr/share/icons/hicolor/${size}x${size}/apps/org.kelvra.$app.png
  done
done
expect /usr/share/mime/packages/kelvra-tester.xml
expect /usr/share/kelvra-tester/intro.rtf
expect /usr/share/kelvra-tester/Sounds/Alarm.wav
expect_under /usr/share/kelvra-tester/demo/Tests
expect /usr/share/kelvra-tester/demo/learner.txt
# What the source tree has, the package carries.
[ -d "$source/Languages" ] && expect_under /usr/share/kelvra-tester/Languages
if [ -d "$source/manual" ]; then
  for language in ru en; do
    expect /usr/share/kelvra-tester/Manual/$language/index.html
  done
  expect /usr/share/kelvra-tester/Manual/style.css
  expect /usr/share/man/man1/kelvra.1.gz
fi

# The installation's word is made when the package is installed; no settings are shipped.
grep -qi 'kelvra\.ini$' "$work/list" && fail "the package ships a kelvra.ini"
grep -q '^/etc' "$work/list" && fail "the package ships files in /etc"
grep -qv '^/usr' "$work/list" && fail "the package has files outside /usr: $(grep -v '^/usr' "$work/list" | head -3)"

# Dependencies come from the libraries the programs link.
depends=$(dpkg-deb -f "$deb" Depends)
[[ $depends == *libqt6widgets6* ]] || fail "Depends lacks the Qt libraries: $depends"
[[ $depends == *qt6-qpa-plugins* ]] || fail "Depends lacks qt6-qpa-plugins: $depends"
version=$(sed -n 's/^project(KelvraTester VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "version $(dpkg-deb -f "$deb" Version), the project's is $version"

dpkg-deb -e "$deb" "$work/control"
for script in postinst postrm; do
  [ -x "$work/control/$script" ] || fail "no executable $script"
  sh -n "$work/control/$script" || fail "$script is not valid sh"
done

dpkg-deb -x "$deb" "$work/root"
for app in tester workshop admin; do
  grep -qx "Exec=kelvra-$app\( %f\)\?" "$work/root/usr/share/applications/org.kelvra.$app.desktop" ||
    fail "org.kelvra.$app.desktop does not start kelvra-$app"
done

# Nothing points back into the build machine's folders.
while IFS= read -r -d '' file; do
  if grep -qaF -e "$build" -e "$source" "$file"; then
    fail "${file#"$work/root"} names the build folder: $(grep -aoF -e "$build" -e "$source" "$file" | head -1)"
  fi
done < <(find "$work/root" -type f -print0)
for program in tester workshop admin kelvra; do
  if command -v readelf >/dev/null && readelf -d "$work/root/usr/lib/kelvra-tester/$program" | grep -qE 'RPATH|RUNPATH'; then
    fail "$program has a run path: $(readelf -d "$work/root/usr/lib/kelvra-tester/$program" | grep -E 'RPATH|RUNPATH')"
  fi
done

if command -v desktop-file-validate >/dev/null; then
  for file in "$work"/root/usr/share/applications/*.desktop; do
    desktop-file-validate "$file" || fail "$(basename "$file") does not pass desktop-file-validate"
  done
else
  echo "desktop-file-validate is missing (desktop-file-utils): the desktop entries are not validated"
fi
if command -v appstreamcli >/dev/null; then
  for file in "$work"/root/usr/share/metainfo/*.xml; do
    appstreamcli validate --no-net "$file" || fail "$(basename "$file") does not pass appstreamcli validate"
  done
else
  echo "appstreamcli is missing (appstream): the metainfo is not validated"
fi

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
echo "the package holds what it should"
