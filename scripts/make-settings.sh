#!/usr/bin/env bash
# Writes the settings a new installation starts with into FOLDER; what is already there is kept.
# Usage: make-settings.sh FOLDER
set -euo pipefail
folder=$1
mkdir -p "$folder"

# The word the tester and admin derive the settings hand-off token from: one per installation.
if [ ! -e "$folder/kelvra.ini" ]; then
  printf '[security]\r\nOptionsWord=%s\r\n' "$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')" > "$folder/kelvra.ini"
fi

# Admin's settings with the digest of the empty password (the administrator sets a real one);
# the program paths as the Windows edition names them, which find tester and workshop beside admin.
if [ ! -e "$folder/admin.ini" ]; then
  printf '[security]\r\nhash=D41D8CD98F00B204E9800998ECF8427E\r\n[dirs]\r\nTester=Tester.exe\r\nCreator=Workshop.exe\r\nTestDir=Tests\\\r\nDBDir=DB\\\r\n[misc]\r\nLanguage=\r\n' > "$folder/admin.ini"
fi
