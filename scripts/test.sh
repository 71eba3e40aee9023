#!/usr/bin/env bash
# Installs what is needed, builds, and runs the whole test suite: every test on the SQLCipher
# file, and the server tests on a throwaway PostgreSQL cluster of its own (Unix socket only),
# stopped and removed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
bash scripts/deps.sh
bash scripts/build.sh
pgdir=$(mktemp -d /tmp/lanxing-pg.XXXXXX)
cleanup() {
  bash "$root/scripts/pgcluster.sh" stop "$pgdir" || true
  rm -rf "$pgdir"
}
trap cleanup EXIT
eval "$(bash scripts/pgcluster.sh start "$pgdir")"
cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
