#!/usr/bin/env bash
# Sets up, builds and starts SIVRA in the tray. With arguments, runs
# `sivra-ipa` on them instead (for example: scripts/run.sh "Hello, world").
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh
scripts/build.sh
if [ $# -gt 0 ]; then
    exec build/app/ipa/sivra-ipa "$@"
fi
exec build/app/sivra/sivra
