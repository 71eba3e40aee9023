#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the tests: initdb'd in a folder of its own, run as the
# `postgres` system user (the server refuses root), reachable only through a Unix socket in
# that folder. Nothing listens on the network.
#
#   scripts/pgcluster.sh start DIR   create (once) and start the cluster in DIR
#   scripts/pgcluster.sh env DIR     print the settings the tests read, as shell exports
#   scripts/pgcluster.sh stop DIR    stop it (the folder stays; remove it to start afresh)
#
# The tests' role `lanxing` may create databases; its password is in DIR/lanxing.pw (0600),
# read by the program through `password_file`, never given on a command line.
set -euo pipefail

cmd=${1:-}
dir=${2:-}
if [ -z "$cmd" ] || [ -z "$dir" ]; then
  echo "usage: $0 start|env|stop DIR" >&2
  exit 2
fi
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [ -z "$bin" ]; then
  echo "PostgreSQL server not installed (bash scripts/deps.sh)" >&2
  exit 1
fi
port=5432   # only names the socket file; listen_addresses is empty

as_server() {
  if [ "$(id -u)" = 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

env_lines() {
  echo "export LANXING_TEST_PGHOST='$dir/sock'"
  echo "export LANXING_TEST_PGPORT='$port'"
  echo "export LANXING_TEST_PGUSER='lanxing'"
  echo "export LANXING_TEST_PGPASSFILE='$dir/lanxing.pw'"
}

running() {
  as_server "$bin/pg_ctl" -D "$dir/data" status >/dev/null 2>&1
}

case "$cmd" in
start)
  exec 9>"$dir/.lock"
  flock 9
  if [ ! -f "$dir/data/PG_VERSION" ]; then
    rm -rf "$dir/data" "$dir/sock"
    mkdir -p "$dir/sock"
    if [ "$(id -u)" = 0 ]; then chown postgres: "$dir" "$dir/sock"; fi
    chmod 0700 "$dir"
    super=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
    user=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
    ( umask 077; printf '%s\n' "$super" > "$dir/super.pw"; printf '%s\n' "$user" > "$dir/lanxing.pw" )
    if [ "$(id -u)" = 0 ]; then chown postgres: "$dir/super.pw"; fi
    # C collation: text sorts by its bytes, as in the SQLCipher file.
    as_server "$bin/initdb" -D "$dir/data" -U postgres --pwfile="$dir/super.pw" -E UTF8 --no-locale \
      --auth-local=scram-sha-256 --auth-host=scram-sha-256 >"$dir/initdb.log"
    as_server "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w \
      -o "-c listen_addresses='' -k '$dir/sock' -p $port -c fsync=off -c full_page_writes=off -c max_connections=200" start >/dev/null 9>&-
    ( umask 077; printf '*:*:*:postgres:%s\n' "$super" > "$dir/super.pgpass" )
    if [ "$(id -u)" = 0 ]; then chown postgres: "$dir/super.pgpass"; fi
    # Passwords go through a pgpass file and standard input, never a command line.
    as_server env PGPASSFILE="$dir/super.pgpass" "$bin/psql" -X -q -h "$dir/sock" -p $port -U postgres -d postgres \
      -v ON_ERROR_STOP=1 >/dev/null <<SQL
create role lanxing login createdb password '$user';
create database lanxing owner lanxing;
SQL
  elif ! running; then
    as_server "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w \
      -o "-c listen_addresses='' -k '$dir/sock' -p $port -c fsync=off -c full_page_writes=off -c max_connections=200" start >/dev/null 9>&-
  fi
  env_lines
  ;;
env)
  env_lines
  ;;
stop)
  if [ -f "$dir/data/PG_VERSION" ] && running; then
    as_server "$bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null
  fi
  ;;
*)
  echo "usage: $0 start|env|stop DIR" >&2
  exit 2
  ;;
esac
