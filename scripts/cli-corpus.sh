#!/usr/bin/env bash
# Runs viterbi-cli over a fixed corpus of cases (accepted and refused input,
# plain and JSON) and writes each case's standard output, standard error and
# exit status to OUTPUT_DIR, one file per case. Two such folders from two
# builds compare with `diff -r`:
#   scripts/cli-corpus.sh build/release/cli/viterbi-cli /tmp/corpus-after
set -uo pipefail
cli=$(realpath "$1")
out=$2
mkdir -p "$out"
cd "$out" || exit 1

n=0
# run_with INPUT ARGUMENT...: one case, standard input from INPUT.
run_with() {
  local input=$1
  shift
  n=$((n + 1))
  local name
  name=$(printf '%03d' "$n")
  printf '%s\n' "$*" >"$name.args"
  "$cli" "$@" >"$name.out" 2>"$name.err" <"$input"
  echo $? >"$name.rc"
}
run() { run_with /dev/null "$@"; }

default_received=110111100001100010010110000111101010011011011100110000011011110110101010000111111110101011001010111110011111110000011000010010110
for json in "" --json; do
  # table
  run table $json
  run table -g 111,101,011 $json
  run table -g 11,101,011 $json
  run table -g 1,1,1 $json
  run table -g 11111111111111111,1,1 $json
  run table -g 1111111111111111,1000000000000001,1010101010101011 $json
  run table -g 1x1,101,011 $json
  # encode
  run encode 10110 $json
  run encode -g 111,101,011 1011 $json
  run encode -p 11,10,01 10110 $json
  run encode -p 00,00,00 10110 $json
  run encode -p ,, 10110 $json
  run encode -p 11,1,1 10110 $json
  run encode -g 11,101,011 10110 $json
  run encode 10210 $json
  run encode "" $json
  run encode -g 11,10,01 -p 1,1,1 1 $json
  # decode
  run decode "$default_received" $json
  run decode -p 11,10,01 11011001100101011100 $json
  run decode -p 11,10,01 1101100110010101110 $json
  run decode -p 11,10,01 1121100110010101110 $json
  run decode -p 00,00,00 1101 $json
  run decode -p 00,00,00 "" $json
  run decode -p 1,, 1101 $json
  run decode -g 11,101,011 101 $json
  run decode "" $json
  run decode 11 $json
  run decode 1102 $json
  run decode -g 1111111111111111,1000000000000001,1010101010101011 "$(printf '1%.0s' $(seq 300))" $json
  head -c 300000 /dev/zero | tr '\0' 0 >long.txt
  run_with long.txt decode -g 1111111111111111,1000000000000001,1010101010101011 - $json
  run decode -g 11,10,01 111000111 $json
  # text
  run text2bits EXAMPLE $json
  run text2bits "HALLO WELT" $json
  run text2bits "klein" $json
  run bits2text 0010100110000010110100000100001100 $json
  run bits2text 10 $json
  # trial
  run trial --trials 20 $json
  run trial --trials 20 -p 11,10,01 $json
  run trial --trials 20 -p 00,00,00 $json
  run trial --trials 5 --from 3 --to 1 $json
  run trial --trials 0 $json
  run trial --trials 5 --to 100 $json
  run trial --word "a" $json
  run trial --trials 5 -g 111,101,011 --x 2 $json
  run trial --trials 5 -g 11,101,011 $json
  # search
  run search --period 2 $json
  run search --period 3 --threshold 6 -g 111,101,011 $json
  run search --period 11 $json
  # spectrum
  run spectrum $json
  run spectrum -p 11,10,01 $json
  run spectrum -p 00,00,00 $json
  run spectrum -g 11,10,01 $json
  run spectrum -g 110,011,000 $json
  run spectrum --terms 0 $json
  run spectrum --terms 51 $json
  run spectrum -g 11,101,011 $json
  run spectrum -g 1111111111111111,1000000000000001,1010101010101011 -p 1111111111111111111111111111111111111111111111111111111111111111111,1,1 $json
  run codes $json
  # ber
  run ber --ebn0 0:4:1 --max-bits 20000 --threads 2 $json
  run ber --ebn0 2:3:1 --max-bits 20000 -p 11,10,01 --decision uncoded,hard,soft3,soft --threads 1 $json
  run ber --ebn0 2:3:1 --max-bits 20000 -p 00,00,00 $json
  run ber --ebn0 2:3:1 --max-bits 20000 -g 11,101,011 $json
  run ber --ebn0 3:2:1 $json
  run ber --ebn0 2:3:1 --frame 0 $json
  run ber --ebn0 2:3:1 --frame 1000000 -g 1111111111111111,1000000000000001,1010101010101011 $json
done
run ber --ebn0 0:2:1 --max-bits 20000 --csv
run ber --ebn0 0:1:1 --max-bits 20000 --json
cp "$(printf '%03d' "$n").out" a.jsonl
run ber-merge a.jsonl a.jsonl
run ber-merge /dev/null
echo "$n cases in $out"
