#!/usr/bin/env bash
# A demo salon: a year of a mid-sized shop (members, employees, levels, schemes, goods, visits
# up to today, customers in the shop now) in build/demo, then the program started on it.
# The demo is made afresh at every run, so its "today" is always today.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
demo="$PWD/build/demo"
rm -rf "$demo"
build/tools/histgen/lanxing_histgen --home "$demo" --members 800 --years 1 --visits-per-day 45 \
  --employees 10 --goods 30 --in-shop 6 --password 1234
echo "演示店已建立：操作员 超级用户，密码 1234"
LANXING_HOME="$demo" exec build/lanxing
