#!/usr/bin/env bash
# Writes the alarm sound: half a second of a 1 kHz tone, 8 kHz 8-bit mono PCM (make-alarm.sh OUT).
set -euo pipefail
mkdir -p "$(dirname "$1")"
{
  printf 'RIFF\xc4\x0f\x00\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x01\x00\x40\x1f\x00\x00\x40\x1f\x00\x00\x01\x00\x08\x00'
  printf 'data\xa0\x0f\x00\x00'
  for _ in $(seq 500); do printf '\xd0\xd0\xd0\xd0\x30\x30\x30\x30'; done
} > "$1"
