#!/usr/bin/env bash
# Sets up, builds and runs SIVRA. Arguments go to sivra-ipa; without any it
# annotates the sample text.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh
scripts/build.sh
if [ $# -eq 0 ]; then
    exec build/app/ipa/sivra-ipa <data/sample.txt
fi
exec build/app/ipa/sivra-ipa "$@"
