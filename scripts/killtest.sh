#!/usr/bin/env bash
# Kills the workload of money operations N times (default 500) at random moments and checks the
# database after every kill. LANXING_KILL_SEED=S replays the kills of seed S.
set -euo pipefail
cd "$(dirname "$0")/.."
kills="${1:-500}"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
bash scripts/build.sh
LANXING_KILLS="$kills" QT_QPA_PLATFORM=offscreen build/tests/crash/test_kill
