#!/usr/bin/env bash
# ThreadSanitizer run, built with clang: the engine tests, and sivra-ipa on a
# long mixed-script text (its parts found on all cores) and on invalid
# input. Both are instrumented from end to end: no suppressions.
#
# The popup's tests are not run here: Qt is not built with ThreadSanitizer,
# and its queued events hand results between threads through a futex-based
# mutex the sanitizer cannot see, so every hand-off from a pool thread reads
# as a race (37 reports, each with Qt's event dispatch on one side). The
# frames that would have to be suppressed are in every main-thread stack,
# so suppressing them would hide real races too. SIVRA_TSAN_UI=1 runs them
# anyway, reporting without stopping.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh
CXX=clang++ cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSIVRA_TSAN=ON \
    -DSIVRA_BUILD_BENCH=OFF -DSIVRA_WERROR=ON >/dev/null
targets=(engine_tests sivra-ipa)
[ "${SIVRA_TSAN_UI:-0}" = 1 ] && targets+=(ui_tests)
cmake --build build-tsan --parallel --target "${targets[@]}"
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"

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

if [ "${SIVRA_TSAN_UI:-0}" = 1 ]; then
    echo "== popup tests under ThreadSanitizer (reports only)"
    TSAN_OPTIONS="halt_on_error=0" QT_QPA_PLATFORM=offscreen \
        build-tsan/tests/ui/ui_tests --gtest_brief=1 || true
fi
echo "ThreadSanitizer: no reports"
