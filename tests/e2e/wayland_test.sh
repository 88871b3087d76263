#!/usr/bin/env bash
# Natively on Wayland, in a headless sway session (which refuses to run as
# root: as root the test runs it, and SIVRA, as an ordinary user): the
# selection `wl-copy --primary` sets is read through the data-control
# protocol when `sivra trigger` asks, twice with different texts, and no
# selection looks nothing up. The popup is a window of the session.
source "$(dirname "$0")/lib.sh"

E2E_ROOT=$(mktemp -d)
chmod 755 "$E2E_ROOT"
mkdir -p "$SIVRA_ARTIFACTS"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    id sivra-e2e >/dev/null 2>&1 || useradd --create-home --shell /bin/sh sivra-e2e
    as_user=(runuser -u sivra-e2e --)
    owner=sivra-e2e
    # runuser does not pass a kill on to what it ran.
    trap 'pkill -u sivra-e2e 2>/dev/null || true; cleanup' EXIT
else
    owner=$(id -un)
fi
run_dir=$E2E_ROOT/run
home=$E2E_ROOT/home
mkdir -p "$run_dir" "$home/.local/share/SIVRA"
printf '{"autoSpeak":false,"hotkey":"CmdOrCtrl+Shift+D"}' >"$home/.local/share/SIVRA/sivra.settings.json"
chown -R "$owner" "$run_dir" "$home"
chmod 700 "$run_dir"
printf 'output HEADLESS-1 resolution 1280x800\n' >"$E2E_ROOT/sway.conf"
chmod 644 "$E2E_ROOT/sway.conf"

session=(env -i PATH="$PATH" HOME="$home" XDG_RUNTIME_DIR="$run_dir" LANG=C.UTF-8
    XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config")
in_session() { "${as_user[@]}" "${session[@]}" WAYLAND_DISPLAY="$WAYLAND_DISPLAY" "$@"; }

"${as_user[@]}" "${session[@]}" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 \
    WLR_RENDERER=pixman sway -c "$E2E_ROOT/sway.conf" >"$E2E_ROOT/sway.log" 2>&1 &
E2E_PIDS+=($!)
socket_ready() { ls "$run_dir" 2>/dev/null | grep -q '^wayland-[0-9]*$'; }
wait_for socket_ready || fail "sway did not start: $(tail -n3 "$E2E_ROOT/sway.log")"
WAYLAND_DISPLAY=$(ls "$run_dir" | grep '^wayland-[0-9]*$' | head -n1)
sway_tree() {
    "${as_user[@]}" "${session[@]}" SWAYSOCK="$(ls "$run_dir"/sway-ipc.*.sock)" swaymsg -t get_tree
}

export SIVRA_EVENT_LOG=$home/events.jsonl
in_session SIVRA_EVENT_LOG="$SIVRA_EVENT_LOG" "$SIVRA" 2>"$E2E_ROOT/err" &
E2E_PIDS+=($!)
window_mapped() { sway_tree | grep -q '"app_id": "com.kestrun.sivradesktop"'; }
wait_for window_mapped || fail "no SIVRA window in the session: $(tail -n3 "$E2E_ROOT/err")"
! grep -q XWayland "$E2E_ROOT/err" || fail "SIVRA took the XWayland road: $(cat "$E2E_ROOT/err")"
echo "SIVRA runs natively; it said: $(tr '\n' ' ' <"$E2E_ROOT/err")"

# Sets the primary selection, presses `sivra trigger`, and waits for the
# popup to receive that text.
look_up_primary() {
    local before
    before=$(count_events selection)
    in_session wl-copy --primary "$1"
    sleep 0.3
    in_session "$SIVRA" trigger || fail "sivra trigger failed"
    wait_for eval "[ \$(count_events selection) -gt $before ]" ||
        fail "nothing looked up for $1: $(tail -n3 "$E2E_ROOT/err")"
    last_event selection | grep -qF "\"payload\":\"$1\"" ||
        fail "looked up $(last_event selection), not $1"
    echo "looked up: $1"
}

look_up_primary "Good morning everyone"
look_up_primary "The lazy dog sleeps"
in_session grim "$home/screen.png" && cp "$home/screen.png" "$SIVRA_ARTIFACTS/wayland-popup.png"

# An owner that hangs, floods or dies: the capture ends within its limit,
# a flood is cut to what a lookup takes, and the next selection still
# works.
misbehaving_owner() {
    local before started
    before=$(count_events selection)
    in_session "$STAND_IN_SELECTION_OWNER" "$1" >"$home/owner-$1" 2>&1 &
    E2E_PIDS+=($!)
    wait_for grep -q owned "$home/owner-$1" || fail "the $1 owner did not take the selection"
    started=$(date +%s%N)
    in_session "$SIVRA" trigger
    if [ "$1" = flood ]; then
        wait_for eval "[ \$(count_events selection) -gt $before ]" || fail "the flood gave nothing"
        local size
        size=$(last_event selection | wc -c)
        [ "$size" -le $((1024 * 1024 + 8192)) ] || fail "a flood of $size bytes was taken whole"
        echo "flood: cut to $size bytes"
    else
        sleep 3
        [ "$(count_events selection)" -eq "$before" ] || fail "the $1 owner's nothing was looked up"
        echo "$1: nothing looked up"
    fi
    look_up_primary "After the $1 owner"
    echo "  the next selection $(( ($(date +%s%N) - started) / 1000000 )) ms after the trigger"
}
misbehaving_owner hang
misbehaving_owner dies
misbehaving_owner flood

echo "-- no selection, nothing looked up"
before=$(count_events selection)
in_session wl-copy --primary --clear
sleep 0.3
in_session "$SIVRA" trigger
sleep 2
[ "$(count_events selection)" -eq "$before" ] || fail "a cleared selection looked up $(last_event selection)"
echo "PASS"
