#!/usr/bin/env bash
# The installed package as a user meets it: the programs on the PATH, the
# manual pages, text recognition through the helper in /usr/libexec, and
# one start of the tray application under Xvfb whose launch at login points
# at the installed program. Run after `apt-get install ./sivra_*.deb`.
export SIVRA=/usr/bin/sivra XHELPER=/bin/false
source "$(dirname "$0")/lib.sh"

echo "-- the programs and their manual pages"
"$SIVRA" --version | grep -qx 'sivra [0-9.]*' || fail "sivra --version"
[ "$(sivra-ipa --word hello)" = "/həˈloʊ/" ] || fail "sivra-ipa --word hello: $(sivra-ipa --word hello)"
for page in sivra sivra-ipa; do
    zcat "/usr/share/man/man1/$page.1.gz" | grep -q '^\.SH DESCRIPTION' || fail "manual page $page(1)"
done
[ -x /usr/libexec/sivra/sivra-ocr ] || fail "OCR helper not installed"

start_session
echo "-- the speaking helper speaks with the default voice"
[ -x /usr/libexec/sivra/sivra-speak ] || fail "speaking helper not installed"
printf 'Hello there.' | /usr/libexec/sivra/sivra-speak --wav "$E2E_ROOT/hello.wav" rms 0.95 ||
    fail "sivra-speak --wav"
[ "$(stat -c %s "$E2E_ROOT/hello.wav")" -gt 16000 ] || fail "the voice wrote almost nothing"
! ldd "$SIVRA" | grep -Eq 'flite|speechd|pulse|TextToSpeech' || fail "a speech library is linked into sivra"

echo "-- text recognition through the installed helper"
convert -size 520x120 xc:white -fill black -font DejaVu-Sans -pointsize 56 \
    -annotate +20+85 'hello world' "$E2E_ROOT/text.png"
[ "$(OCR_ENGINE=tesseract "$SIVRA" ocr "$E2E_ROOT/text.png")" = "hello world" ] ||
    fail "sivra ocr: $(OCR_ENGINE=tesseract "$SIVRA" ocr "$E2E_ROOT/text.png" 2>&1)"

echo "-- the tray application starts, and launch at login names /usr/bin/sivra"
start_tray
"$SIVRA" 2>"$E2E_ROOT/err" &
E2E_PIDS+=($!)
wait_for window_visible || fail "window not shown: $(cat "$E2E_ROOT/err")"
sleep 0.5
click_in_main 375 317 # ⋯ 更多
click_in_main 310 267 # 🔧 设置
click_in_main 395 177 # 开机自动启动
entry=$XDG_CONFIG_HOME/autostart/SIVRA.desktop
wait_for test -s "$entry" || fail "no autostart entry"
grep -Eqx 'Exec="?/usr/bin/sivra"?' "$entry" || fail "autostart entry: $(cat "$entry")"
echo "PASS"
