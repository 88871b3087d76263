#!/usr/bin/env bash
# A KDE Plasma 5.27 session, headless (kwin_wayland --virtual, QPainter
# rendering, no GPU) on a private session bus with the desktop portal and
# its KDE back end: SIVRA binds its hotkey through the global-shortcuts
# portal, the shortcut is fired through kglobalaccel as a key press would,
# and the popup looks up what the data-control protocol gives it.
source "$(dirname "$0")/lib.sh"

kwin=/usr/bin/kwin_wayland
portal=/usr/libexec/xdg-desktop-portal
portal_kde=/usr/lib/x86_64-linux-gnu/libexec/xdg-desktop-portal-kde
for program in "$kwin" "$portal" "$portal_kde"; do
    [ -x "$program" ] || fail "$program is missing (scripts/setup-debian.sh installs it)"
done

E2E_ROOT=$(mktemp -d)
export HOME=$E2E_ROOT/home XDG_RUNTIME_DIR=$E2E_ROOT/run
export XDG_DATA_HOME=$HOME/.local/share XDG_CONFIG_HOME=$HOME/.config
export XDG_CURRENT_DESKTOP=KDE XDG_SESSION_TYPE=wayland
unset DISPLAY QT_QPA_PLATFORM WAYLAND_DISPLAY
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$XDG_DATA_HOME/SIVRA"
chmod 700 "$XDG_RUNTIME_DIR"
printf '{"autoSpeak":false,"hotkey":"CmdOrCtrl+Shift+D"}' >"$XDG_DATA_HOME/SIVRA/sivra.settings.json"

dbus-daemon --session --fork --print-address=3 --print-pid=4 3>"$E2E_ROOT/bus" 4>"$E2E_ROOT/bus.pid"
E2E_PIDS+=("$(cat "$E2E_ROOT/bus.pid")")
DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$E2E_ROOT/bus")
export DBUS_SESSION_BUS_ADDRESS

# The packaged kwin_wayland carries a file capability (cap_sys_resource)
# that a sandbox without it refuses to execute; a copy carries none. KWin's
# own Qt platform plugin starts only in a program named kwin_wayland, so
# the copy keeps the name.
mkdir -p "$E2E_ROOT/kwin"
cp "$kwin" "$E2E_ROOT/kwin/kwin_wayland"
"$E2E_ROOT/kwin/kwin_wayland" --virtual --socket wayland-sivra --width 1280 --height 800 \
    >"$E2E_ROOT/kwin.log" 2>&1 &
E2E_PIDS+=($!)
wait_for test -S "$XDG_RUNTIME_DIR/wayland-sivra" || fail "KWin did not start: $(tail -n3 "$E2E_ROOT/kwin.log")"
export WAYLAND_DISPLAY=wayland-sivra

"$portal_kde" >"$E2E_ROOT/portal-kde.log" 2>&1 &
E2E_PIDS+=($!)
"$portal" >"$E2E_ROOT/portal.log" 2>&1 &
E2E_PIDS+=($!)
portal_has_shortcuts() {
    dbus-send --session --print-reply --dest=org.freedesktop.portal.Desktop \
        /org/freedesktop/portal/desktop org.freedesktop.DBus.Properties.Get \
        string:org.freedesktop.portal.GlobalShortcuts string:version >/dev/null 2>&1
}
wait_for portal_has_shortcuts || fail "no global-shortcuts portal: $(tail -n3 "$E2E_ROOT/portal.log")"
echo "KDE session: KWin --virtual, the portal with GlobalShortcuts"

dbus-monitor --session "interface='org.freedesktop.portal.GlobalShortcuts'" \
    >"$E2E_ROOT/monitor.log" 2>&1 &
E2E_PIDS+=($!)
export SIVRA_EVENT_LOG=$E2E_ROOT/events.jsonl
"$SIVRA" 2>"$E2E_ROOT/err" &
E2E_PIDS+=($!)
bound() { grep -q 'member=BindShortcuts' "$E2E_ROOT/monitor.log"; }
wait_for bound || fail "SIVRA bound no shortcut: $(tail -n3 "$E2E_ROOT/err")"
sleep 1
! grep -q "注册失败\|refused" "$E2E_ROOT/err" || fail "the portal refused: $(cat "$E2E_ROOT/err")"
echo "SIVRA bound sivra-lookup through the portal; it said: $(tr '\n' ' ' <"$E2E_ROOT/err")"

# Plasma 5.27's portal assigns no key itself: it opens System Settings for
# the user to choose one. What System Settings does when the user accepts
# is to register the action with kglobalaccel under the session's name.
dbus-send --session --print-reply --dest=org.kde.kglobalaccel /kglobalaccel \
    org.kde.KGlobalAccel.doRegister \
    array:string:"sivra","sivra-lookup","sivra","Look up the selected text in SIVRA" >/dev/null ||
    fail "kglobalaccel did not take the action"

# KWin 5.27 offers data-control version 2 but never tells the primary
# selection (wl-paste --primary says the compositor does not support it),
# so SIVRA reads the clipboard there, and says so.
if wl-paste --primary >/dev/null 2>"$E2E_ROOT/paste"; then
    echo "note: this KWin tells the primary selection"
else
    echo "KWin: $(cat "$E2E_ROOT/paste")"
fi
grep -q "gives no primary selection" "$E2E_ROOT/err" || fail "SIVRA did not say the clipboard stands in"

press_shortcut() {
    local before
    before=$(count_events selection)
    wl-copy "$1"
    sleep 0.3
    dbus-send --session --print-reply --dest=org.kde.kglobalaccel /component/sivra \
        org.kde.kglobalaccel.Component.invokeShortcut string:"sivra-lookup" >/dev/null ||
        fail "kglobalaccel could not fire the shortcut"
    wait_for eval "[ \$(count_events selection) -gt $before ]" ||
        fail "the shortcut looked nothing up: $(grep -c 'member=Activated' "$E2E_ROOT/monitor.log") Activated signals; $(tail -n3 "$E2E_ROOT/err")"
    last_event selection | grep -qF "\"payload\":\"$1\"" || fail "looked up $(last_event selection), not $1"
    echo "the shortcut looked up: $1"
}
press_shortcut "Hello from the KDE session"
press_shortcut "A second text, read again"
echo "PASS"
