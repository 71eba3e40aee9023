#!/usr/bin/env bash
# The front-desk benchmark: generates the ten-year history of a busy salon once (cached in
# out/bench), then times every action through the program's windows, each in a process of its
# own. Not part of the test suite's timing; `--tiny` runs everything once on a small history
# so the benchmark cannot rot. An action that writes (a booking, compaction, backup) works on
# a copy of the history; the cached one stays as generated.
# Columns (medians of the repetitions):
#   program ms   the program's time: from the user's click until the window or result is
#                ready, without the time a message box or receipt preview waits for the user
#                (show_customer: a customer in the shop clicked in the main window's list
#                until the panel, the lines and their total are shown and painted).
#   raw ms       the engine time of the same statements, replayed on a connection of their
#                own, opened and set up as the program's session is, every column of every
#                row read, as any client of them must:
#                - a statistic or look: the statements of the measured part inside one
#                  transaction, rolled back, on the history itself;
#                - a booking (open_visit, add_items, checkout_card, recharge): every statement
#                  of each repetition, in order and with the program's own begin, commit and
#                  savepoints (pragmas left out), on a twin copy of the database taken with
#                  the program's copy; only the statements of the measured stage count. A
#                  statement that fails there, or a twin that ends unlike the program's copy,
#                  fails the action;
#                - member_search and member_join_filter_*, which the program answers from the
#                  member list it has already read: the statement a client would run for the
#                  same rows (the list's own select, with "card or name like %text%" for the
#                  search and "join date between the day bounds" for the filter); the action
#                  fails when it gives another number of rows than the program shows.
#   ratio        program / raw.
#   raw 1 tx ms  bookings only: the measured statements inside one transaction rolled back,
#                begin, commit and savepoints left out (no commit paid), on the twin where
#                the measured stage begins, undone before the replay above.
#   peak MB      the peak resident memory of the process.
# `--postgresql` copies the history (lanxing --copy-database, once) into a database of a
# throwaway cluster in out/bench/pgcluster and times the program there (raw columns 0: the
# replay is SQLCipher's).
#   bash scripts/bench.sh [--help] [--tiny] [--postgresql] [--reps N] [action...]
set -euo pipefail
trap 'rm -f "${errors:-}"; [ -z "${tiny_home:-}" ] || rm -rf "$tiny_home" "$tiny_home.pg"' EXIT
cd "$(dirname "$0")/.."
root="$PWD"
bin="${BENCH_BIN:-$root/build}"
reps=3
sizes=(--members 20000 --years 10 --visits-per-day 150 --employees 24 --goods 60 --last-day 2026-12-20 --seed 16)
home=""
pg=0
while [ $# -gt 0 ]; do
  case "$1" in
    --tiny) sizes=(--members 60 --years 10 --visits-per-day 2 --employees 4 --goods 6 --seed 16)
            home="$(mktemp -d)"; tiny_home="$home"; reps=1; shift ;;
    --reps) reps="$2"; shift 2 ;;
    --postgresql) pg=1; shift ;;
    --help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    *) break ;;
  esac
done
# Raised whenever the generator writes something more (2: the journal 资金流水), so that a
# history cached by an older generator is made again.
generation=2
if [ -z "$home" ]; then
  home="$root/out/bench/g${generation}_$(echo "${sizes[*]}" | tr -c 'a-z0-9-' '_')"
fi
if [ ! -f "$home/data/zelva.mvd" ]; then
  rm -rf "$home.new"
  "$bin/tools/histgen/lanxing_histgen" --home "$home.new" "${sizes[@]}" >&2
  rm -rf "$home"
  mv "$home.new" "$home"
fi
if [ "$pg" = 1 ]; then
  cluster="$root/out/bench/pgcluster"
  eval "$(bash scripts/pgcluster.sh start "$cluster")"
  pghome="$home.pg"
  if [ ! -f "$pghome/copied" ]; then
    rm -rf "$pghome"
    mkdir -p "$pghome"
    name="lx_bench_$(basename "$home" | md5sum | cut -c1-12)"
    ( umask 077
      cp "$LANXING_TEST_PGPASSFILE" "$pghome/pg.pw"
      printf '*:*:*:%s:%s\n' "$LANXING_TEST_PGUSER" "$(cat "$LANXING_TEST_PGPASSFILE")" > "$pghome/pgpass"
      printf '[database]\nengine=postgresql\nhost=%s\nport=%s\nname=%s\nuser=%s\npassword_file=pg.pw\n' \
        "$LANXING_TEST_PGHOST" "$LANXING_TEST_PGPORT" "$name" "$LANXING_TEST_PGUSER" > "$pghome/lanxing.conf" )
    for sql in "drop database if exists $name" "create database $name"; do
      PGPASSFILE="$pghome/pgpass" psql -X -q -h "$LANXING_TEST_PGHOST" -p "$LANXING_TEST_PGPORT" \
        -U "$LANXING_TEST_PGUSER" -d lanxing -v ON_ERROR_STOP=1 -c "$sql" >&2
    done
    start=$(date +%s.%N)
    "$bin/lanxing" --copy-database "$home/lanxing.conf" "$pghome/lanxing.conf" >&2
    echo "copied in $(echo "$(date +%s.%N) - $start" | bc) s" >&2
    touch "$pghome/copied"
  fi
  home="$pghome"
fi
actions=("$@")
if [ ${#actions[@]} -eq 0 ]; then
  mapfile -t actions < <("$bin/tools/bench/lanxing_bench" --list)
fi
printf '%-28s %10s %10s %7s %12s %9s\n' action "program ms" "raw ms" ratio "raw 1 tx ms" "peak MB"
status=0
errors="$(mktemp)"
for a in "${actions[@]}"; do
  if line=$(LANXING_HOME="$home" QT_QPA_PLATFORM=offscreen "$bin/tools/bench/lanxing_bench" "$a" "$reps" 2>"$errors"); then
    echo "$line" | awk -F'\t' '{ r = ($3 > 0) ? sprintf("%.2f", $2 / $3) : "-";
      printf "%-28s %10.1f %10.1f %7s %12s %9.0f\n", $1, $2, $3, r, $5, $4 / 1024 }'
  else
    # The last words of a failed action say why (Qt's own notices come before them).
    printf '%-28s failed: %s\n' "$a" "$(grep -v '^QStandardPaths\|propagateSizeHints' "$errors" | tail -n 1)"
    status=1
  fi
done
exit $status
