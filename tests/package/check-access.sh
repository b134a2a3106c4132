#!/usr/bin/env bash
# Checks who may do what in an installed suite, as a learner (group kelvra) and as a teacher
# (kelvra and kelvra-admin): what each may read and change among the settings, the catalogue,
# the results and the backups, and that each one's kelvra can do its own work. Run as root on a
# machine, or in a Debian root (a chroot) where the package is installed:
#   check-access.sh [ROOT]
# It makes the users kelvra-learner and kelvra-teacher when they are missing, and leaves a learner
# of its own in the results database, which it names at the end.
set -euo pipefail
trap 'echo "check-access.sh: stopped at line $LINENO" >&2' ERR
root=${1:-/}
settings=/etc/kelvra-tester
data=/var/lib/kelvra-tester
learner=kelvra-learner
registered="Проверка доступа $(date +%Y%m%d%H%M%S)"
teacher=kelvra-teacher

inside() { if [ "$root" = / ]; then "$@"; else chroot "$root" "$@"; fi; }
# Runs a shell command line as the user.
as() { inside su -s /bin/sh "$1" -c "$2" >/dev/null 2>&1; }

[ "$(id -u)" -eq 0 ] || { echo "run as root" >&2; exit 2; }
inside test -x /usr/lib/kelvra-tester/kelvra || { echo "the package is not installed in $root" >&2; exit 2; }

inside id "$learner" >/dev/null 2>&1 || inside useradd --create-home "$learner"
inside id "$teacher" >/dev/null 2>&1 || inside useradd --create-home "$teacher"
inside usermod -a -G kelvra "$learner"
inside usermod -a -G kelvra,kelvra-admin "$teacher"

failures=0
may() {
  as "$1" "$3" || { echo "FAIL: $1 can't $2" >&2; failures=$((failures + 1)); }
}
may_not() {
  ! as "$1" "$3" || { echo "FAIL: $1 can $2" >&2; failures=$((failures + 1)); }
}

# A file changed as the programs change it: a new one written beside it and renamed over it.
replace() { echo "cp '$1' '$1.new' && mv '$1.new' '$1'"; }

# First of all a teacher rewrites tester.ini, Creator.ini and admin.ini with kelvra, as the
# programs write them (a new installation has no tester.ini before a teacher's first start); the
# language stays.
language=$(sed -n 's/^Language=\([^\r]*\).*/\1/p' "$root$settings/tester.ini" 2>/dev/null | head -1 || true)
may "$teacher" "rewrite the settings" "kelvra lang use '${language:-Русский}'"

for user in "$learner" "$teacher"; do
  may "$user" "read tester.ini" "cat $settings/tester.ini"
  may "$user" "read the catalogue" "ls $data/Tests/Demo && cat $data/Tests/aliases.ini"
  may "$user" "dump the results" "kelvra db dump $data/DB"
  may "$user" "write offline results" "touch $data/tdata/access-check-$user && rm $data/tdata/access-check-$user"
done
may "$learner" "register in the results database" "kelvra db add-learner $data/DB 'Демо-группа' '$registered'"

may_not "$learner" "read admin.ini" "cat $settings/admin.ini"
may_not "$learner" "read kelvra.ini" "cat $settings/kelvra.ini"
may_not "$learner" "change admin.ini" "$(replace "$settings/admin.ini")"
may_not "$learner" "change admin.ini in place" "echo >> $settings/admin.ini"
may_not "$learner" "change tester.ini" "$(replace "$settings/tester.ini")"
may_not "$learner" "change tester.ini in place" "echo >> $settings/tester.ini"
may_not "$learner" "set the language of the installation" "kelvra lang use English"
may_not "$learner" "add a test" "cp $data/Tests/Demo/multiplication.test $data/Tests/Demo/access-check.test"
may_not "$learner" "change aliases.ini" "$(replace "$data/Tests/aliases.ini")"
may_not "$learner" "read the backups" "ls $data/backup"
may_not "$learner" "give a running attempt more time" "touch $data/Commands/access-check.json"
may_not "$learner" "give himself extra time" "kelvra db learner-time $data/DB 1 --percent 200"

may "$teacher" "read admin.ini" "cat $settings/admin.ini"
may "$teacher" "read kelvra.ini" "cat $settings/kelvra.ini"
may "$teacher" "add a test" "cp $data/Tests/Demo/multiplication.test $data/Tests/Demo/access-check.test"
may "$teacher" "change aliases.ini" "$(replace "$data/Tests/aliases.ini")"
may "$teacher" "back the results up" "kelvra db backup $data/DB $data/backup/access-check.zip"
may "$teacher" "give a running attempt more time" "touch $data/Commands/access-check.json"
may "$teacher" "set a learner's extra time" "kelvra db learner-time $data/DB 1 --minutes 5"
# What a teacher added is readable for the learners.
may "$learner" "read a test a teacher added" "cat $data/Tests/Demo/access-check.test"
may "$learner" "read a teacher's command" "cat $data/Commands/access-check.json"
may "$learner" "read the learners' extra time" "kelvra db learner-time $data/DB 1"
may "$teacher" "take a learner's extra time away" "kelvra db learner-time $data/DB 1 --none"

rm -f "$root$data/backup/access-check.zip" "$root$data/Tests/Demo/access-check.test" "$root$data/Commands/access-check.json"
[ "$failures" -eq 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
echo "learners and teachers may do what they should, and no more"
echo "left behind: the learner \"$registered\" of \"Демо-группа\""
