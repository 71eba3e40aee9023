#!/usr/bin/env bash
# Installs what is needed, builds, creates the database if there is none, and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
if [ ! -f build/data/zelva.mvd ]; then
  echo "新建数据库：请设置超级用户的初始密码。"
  build/lanxing --create-database
fi
exec build/lanxing
