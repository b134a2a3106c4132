#!/usr/bin/env bash
# Writes the manual page kelvra(1) from the tool's own help: the command list of "kelvra --help"
# and each command's "kelvra GROUP COMMAND --help", so that the page never drifts from the program.
# Usage: scripts/kelvra-man.sh KELVRA VERSION > kelvra.1
set -euo pipefail
kelvra=$1
version=$2

# Text as roff: backslashes kept, no line taken for a request, minus signs as such.
roff() {
  sed -e 's/\\/\\e/g' -e 's/^\([.'"'"']\)/\\\&\1/' -e 's/-/\\-/g'
}

overview=$("$kelvra" --help)
summary=$(printf '%s\n' "$overview" | sed -n 3p)
mapfile -t commands < <(printf '%s\n' "$overview" | sed -n 's/^  \([a-z].*\)$/\1/p')

cat <<EOT
.TH KELVRA 1 "" "Kelvra Tester $version" "User Commands"
.SH NAME
kelvra \\- $(printf '%s\n' "$summary" | sed 's/\.$//' | roff)
.SH SYNOPSIS
.B kelvra
.I GROUP COMMAND
.RI [ ARGS ...]
.br
.B kelvra
.I GROUP COMMAND
.B \\-\\-help
.SH DESCRIPTION
$(printf '%s\n' "$summary" | roff)
Bad input gets one line on standard error naming the file and what is wrong, a non\\-zero exit
code, and no file is changed.
.SH COMMANDS
EOT
for command in "${commands[@]}"; do
  # shellcheck disable=SC2086 # the command's words are separate arguments
  help=$("$kelvra" $command --help)
  echo ".SS \"$command\""
  echo ".nf"
  printf '%s\n' "$help" | awk '/^$/{exit} {print}' | sed 's/^Usage: //; s/^       //' | roff
  echo ".fi"
  echo ".PP"
  # Paragraphs of the help; option lists (indented lines) keep their lines.
  printf '%s\n' "$help" | awk 'f{print} /^$/{f=1}' | roff | sed -e 's/^$/.PP/' -e 's/^  \(\\-\\-.*\)$/.br\n\1/'
done
cat <<'EOT'
.SH EXIT STATUS
0 when the command did its work; non\-zero when it failed or refused, with the reason on standard
error.
.SH FILES
.TP
.I DB/Groups.d DB/Users.d DB/Tests.d
the tables of a results database
.TP
.I tdata/*.dat
offline result files written by the tester
.SH SEE ALSO
The programs of the suite on an installed system:
.BR kelvra\-tester " (take a test), "
.BR kelvra\-workshop " (write tests), "
.BR kelvra\-admin " (the register; " "kelvra\-admin /Backup" " for a scheduled backup)."
.PP
The manual of the suite in HTML, in English and Russian, describes every program:
.I Manual/en/index.html
and
.I Manual/ru/index.html
in its data folder (/usr/share/kelvra\-tester on an installed system), or F1 in any of its
programs.
EOT
