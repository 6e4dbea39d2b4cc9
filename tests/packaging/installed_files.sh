#!/usr/bin/env bash
# Prints the files an installation holds, relative to its prefix, sorted:
#   installed_files.sh APP_ID
set -euo pipefail
id=$1
{
  echo bin/viterbi
  echo bin/viterbi-cli
  echo "share/applications/$id.desktop"
  echo "share/metainfo/$id.metainfo.xml"
  echo "share/icons/hicolor/scalable/apps/$id.svg"
  for size in 16 24 32 48 64 128 256; do
    echo "share/icons/hicolor/${size}x${size}/apps/$id.png"
  done
  echo share/man/man1/viterbi.1
  echo share/man/man1/viterbi-cli.1
} | LC_ALL=C sort
