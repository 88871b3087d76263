#!/usr/bin/env bash
# Installs the Debian packages SIVRA needs to build, test and run. Safe to run
# again: packages already present are not fetched.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    libicu-dev libtesseract-dev tesseract-ocr-eng libpsl-dev publicsuffix
    qt6-base-dev qt6-qpa-plugins libssl3 qtkeychain-qt6-dev libqt6sql6-sqlite
    flite1-dev libpulse-dev libasound2-dev libspeechd-dev
    libx11-dev libx11-xcb-dev libxcb1-dev libxcb-xtest0-dev libxcb-xfixes0-dev libxcb-xinerama0-dev libxcb-damage0-dev
    fonts-dejavu-core fonts-wqy-microhei fonts-noto-color-emoji qt6-translations-l10n
    xvfb xauth xdotool xclip trayer x11-utils imagemagick picom openbox dbus-daemon
    # A terminal of known words to recognise, and a nested X server of two heads.
    xterm xserver-xephyr
    # Native Wayland: Qt's platform and client code, and a headless session to test in.
    qt6-wayland qt6-wayland-dev libwayland-dev sway wl-clipboard grim
    # A KDE Plasma session, headless: its compositor, the desktop portal and its KDE back end.
    kwin-wayland xdg-desktop-portal xdg-desktop-portal-kde qtwayland5
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev clang-format
    # The speech server the tests speak through for real.
    speech-dispatcher speech-dispatcher-espeak-ng
    # The keyring the tests keep translation keys in for real.
    gnome-keyring libsecret-tools
)

for option in "$@"; do
    case $option in
    # The voices' intelligibility bench: a recogniser, a resampler and espeak-ng.
    --bench) packages+=(pocketsphinx pocketsphinx-en-us sox espeak-ng) ;;
    # Building and checking the Debian package.
    --packaging) packages+=(help2man dpkg-dev lintian desktop-file-utils) ;;
    *) echo "setup-debian.sh: unknown option $option" >&2; exit 2 ;;
    esac
done

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
