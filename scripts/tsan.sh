#!/usr/bin/env bash
# ThreadSanitizer run: the engine tests, sivra-ipa on long mixed-script and
# invalid input, and the popup's tests, built with clang. Qt itself is not
# instrumented; tests/tsan.supp names the reports that lie wholly inside it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh
CXX=clang++ cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSIVRA_TSAN=ON \
    -DSIVRA_BUILD_BENCH=OFF -DSIVRA_WERROR=ON >/dev/null
cmake --build build-tsan --parallel --target engine_tests ui_tests sivra-ipa
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/tsan.supp"

echo "== engine tests under ThreadSanitizer"
build-tsan/tests/engine/engine_tests --gtest_brief=1

echo "== sivra-ipa under ThreadSanitizer: a long text of mixed scripts, then invalid UTF-8"
text=$(mktemp)
trap 'rm -f "$text"' EXIT
for i in $(seq 40000); do
    printf 'The quick brown fox %d jumps; 你好世界 Привет мир café naïve résumé\n' "$i"
done >"$text"
build-tsan/app/ipa/sivra-ipa --jsonl <"$text" >/dev/null
build-tsan/app/ipa/sivra-ipa --jsonl <"$text" | tail -n 1 >/dev/null
printf 'ok \xff\xfe bad\n' | build-tsan/app/ipa/sivra-ipa --jsonl >/dev/null && exit 1 || true
cat "$text" "$text" | build-tsan/app/ipa/sivra-ipa >/dev/null

echo "== popup tests under ThreadSanitizer"
QT_QPA_PLATFORM=offscreen build-tsan/tests/ui/ui_tests --gtest_brief=1
echo "ThreadSanitizer: no reports"
